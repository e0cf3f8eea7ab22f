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

// What each folder may include besides itself. The same table is the README's
// code map; change both together.
const std::map<std::string, std::set<std::string>>& allowed_uses() {
    static const std::map<std::string, std::set<std::string>> table = {
        {"core", {}},
        {"text", {"core"}},
        {"solver", {"core"}},
        {"screen", {"core"}},
        {"platform", {"core", "text", "screen"}},
        {"platform/window", {"core", "text", "screen", "platform"}},
        {"platform/terminal", {"core", "text", "screen", "platform"}},
        // The web page's console and the programs that start it: the whole run.
        {"platform/web", {"core", "text", "solver", "screen", "platform", "plots", "output", "results", "dialogue"}},
        {"plots", {"core", "text", "solver", "screen"}},
        {"output", {"core", "text", "solver", "screen", "platform"}},
        {"results", {"core", "text", "solver", "output", "platform"}},
        {"dialogue", {"core", "text", "solver", "screen", "platform", "plots", "output", "results"}},
        {"cli", {"core", "text", "solver", "levels"}},
        {"levels", {"core", "text", "solver"}},
        // The library behind include/numerov/: the computing layers, no console.
        {"library", {"core", "text", "solver", "screen", "platform", "plots", "output", "results", "dialogue",
                     "levels"}},
        {"", {"core", "text", "solver", "screen", "platform", "platform/window", "platform/terminal", "plots", "output",
              "results", "dialogue", "cli", "levels"}},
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
