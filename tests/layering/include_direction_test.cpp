// The folders of src/ are layers: a file may include its own folder and the
// folders below it, never one above. This reads every include line of src/
// and checks it against the table of what each folder may use, so a new
// include that points up fails here rather than in a later redesign.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself. The same table is the code map of
// docs/DEVELOPING.md; change both together.
const std::map<std::string, std::set<std::string>>& allowed_uses() {
    static const std::map<std::string, std::set<std::string>> table = {
        // The computing layers.
        {"core", {}},
        {"text", {"core"}},
        {"solver", {"core"}},
        {"screen", {"core"}},
        {"plots", {"core", "text", "solver", "screen"}},
        // What the dialogue may call: the console, the clock, the files.
        {"ports", {"core"}},
        {"output", {"core", "text", "solver", "screen", "ports"}},
        {"results", {"core", "text", "solver", "output", "ports"}},
        {"dialogue", {"core", "text", "solver", "screen", "ports", "plots", "output", "results"}},
        // Pure picture code beside the screen; the operating system's services.
        {"pictures", {"core", "text", "screen"}},
        {"services", {"core", "text", "screen", "ports", "pictures"}},
        // The consoles: adapters of the console port, above the dialogue.
        {"consoles", {"core", "text", "screen", "ports", "pictures", "services"}},
        {"consoles/stream", {"core", "text", "screen", "ports", "pictures", "services", "consoles"}},
        {"consoles/window", {"core", "text", "screen", "ports", "pictures", "services", "consoles"}},
        {"consoles/terminal", {"core", "text", "screen", "ports", "pictures", "services", "consoles"}},
        {"consoles/web", {"core", "text", "screen", "ports", "pictures", "services", "consoles"}},
        {"cli", {"core", "text", "solver", "levels"}},
        {"levels", {"core", "text", "solver"}},
        // The library behind include/numerov/: the computing layers, no console.
        {"library", {"core", "text", "solver", "screen", "ports", "plots", "output", "results", "dialogue",
                     "pictures", "services", "levels"}},
        // The programs, one folder each, and what the dialogue's three share.
        {"programs/start", {"core", "text", "solver", "screen", "ports", "plots", "output", "results", "dialogue",
                            "pictures", "services", "consoles", "cli"}},
        {"programs/numerov", {"core", "screen", "ports", "dialogue", "services", "consoles/stream", "cli",
                              "programs/start"}},
        {"programs/numerov-window", {"core", "screen", "ports", "consoles/window", "cli", "programs/start"}},
        {"programs/numerov-terminal", {"core", "screen", "ports", "consoles/terminal", "cli", "programs/start"}},
        {"programs/numerov-levels", {"core", "text", "solver", "screen", "ports", "output", "results", "services",
                                     "cli", "levels"}},
        {"programs/numerov-web", {"core", "text", "solver", "screen", "ports", "plots", "output", "results",
                                  "dialogue", "services", "consoles", "consoles/web"}},
        {"programs/numerov-stream-web", {"core", "text", "solver", "screen", "ports", "plots", "output", "results",
                                         "dialogue", "services", "consoles", "consoles/stream"}},
    };
    return table;
}

// The folder of a path relative to src/: "platform/window" for
// "platform/window/window_console.h", "" for "main.cpp".
std::string folder_of(const fs::path& relative) { return relative.parent_path().generic_string(); }

struct Include {
    std::string file;
    std::string target;
};

std::vector<Include> project_includes(const fs::path& source_root) {
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include_line)) {
                includes.push_back({fs::relative(entry.path(), source_root).generic_string(),
                                    match[1].str()});
            }
        }
    }
    return includes;
}

TEST(IncludeDirection, EveryIncludeOfSrcPointsDownTheLayers) {
    const fs::path source_root = fs::path(NUMEROV_SOURCE_DIR) / "src";
    const auto includes = project_includes(source_root);
    ASSERT_GT(includes.size(), 50u) << "the include lines of src/ were not found";

    for (const auto& include : includes) {
        const std::string from = folder_of(include.file);
        const std::string to = folder_of(include.target);
        ASSERT_TRUE(allowed_uses().contains(from))
            << include.file << ": the folder '" << from << "' is not in the layer table";
        EXPECT_TRUE(fs::exists(source_root / include.target))
            << include.file << " includes \"" << include.target
            << "\", which is not a path under src/";
        if (from == to) continue;
        EXPECT_TRUE(allowed_uses().at(from).contains(to))
            << include.file << " includes \"" << include.target << "\": '" << from
            << "' may not use '" << to << "'";
    }
}

}  // namespace
