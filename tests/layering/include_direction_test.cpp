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

// What each folder may include besides itself. The code map of
// docs/DEVELOPING.md is checked against it (below).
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
        {"cli", {"core", "text", "solver"}},
        {"levels", {"core", "text", "solver"}},
        // The user's own potential read by the expression library.
        {"formula", {"core", "solver"}},
        // The explore view: its pure model, its cairo renderer, its files and front ends.
        {"explore", {"core", "text", "solver", "levels"}},
        {"explore_cairo", {"core", "explore"}},
        {"explore_front", {"core", "text", "solver", "levels", "ports", "output", "results", "services", "cli",
                           "explore", "explore_cairo"}},
        {"explore_window", {"core", "explore", "explore_cairo", "explore_front"}},
        {"explore_terminal", {"core", "text", "screen", "ports", "pictures", "services", "consoles",
                              "consoles/terminal", "explore", "explore_cairo", "explore_front"}},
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
        {"programs/numerov-levels", {"cli", "services"}},
        {"programs/numerov-explore", {"core", "services", "cli", "explore", "explore_front", "explore_terminal"}},
        {"programs/numerov-explore-window", {"core", "services", "cli", "explore", "explore_front", "explore_window"}},
        {"programs/numerov-web", {"core", "text", "solver", "screen", "ports", "plots", "output", "results",
                                  "dialogue", "services", "consoles", "consoles/web"}},
        {"programs/numerov-explore-web", {"core", "ports", "services", "explore", "explore_front"}},
        {"programs/numerov-stream-web", {"core", "text", "solver", "screen", "ports", "plots", "output", "results",
                                         "dialogue", "services", "consoles", "consoles/stream"}},
    };
    return table;
}

// The folder of a path relative to src/: "consoles/window" for
// "consoles/window/window_console.h".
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

// The code map: the rows of the markdown table headed "| Folder | Holds |
// May use |" in whichever of the documents holds it, as folder -> uses.
std::map<std::string, std::set<std::string>> code_map(std::string& where) {
    std::map<std::string, std::set<std::string>> rows;
    for (const char* document : {"docs/DEVELOPING.md", "README.md"}) {
        std::ifstream in(fs::path(NUMEROV_SOURCE_DIR) / document);
        std::string line;
        bool in_table = false;
        while (std::getline(in, line)) {
            if (line.starts_with("| Folder | Holds | May use |")) {
                in_table = true;
                where = document;
                continue;
            }
            if (!in_table || line.starts_with("|---")) continue;
            if (!line.starts_with("| `")) break;
            static const std::regex row(R"(^\| `([^`]*)/` \|.*\| ([^|]*) \|$)");
            std::smatch match;
            if (!std::regex_match(line, match, row)) {
                rows["unreadable row: " + line];
                continue;
            }
            std::set<std::string> uses;
            const std::string list = match[2].str();
            if (list != "the standard library") {
                std::size_t start = 0;
                while (start <= list.size()) {
                    const std::size_t comma = list.find(", ", start);
                    uses.insert(list.substr(start, comma - start));
                    if (comma == std::string::npos) break;
                    start = comma + 2;
                }
            }
            rows[match[1].str()] = uses;
        }
        if (!rows.empty()) break;
    }
    return rows;
}

TEST(IncludeDirection, TheCodeMapIsTheLayerTable) {
    std::string where;
    const auto rows = code_map(where);
    ASSERT_FALSE(rows.empty()) << "no code map (a table headed | Folder | Holds | May use |) in the documents";
    for (const auto& [folder, uses] : allowed_uses()) {
        const auto row = rows.find(folder);
        if (row == rows.end()) {
            ADD_FAILURE() << where << "'s code map has no row for " << folder << "/";
            continue;
        }
        EXPECT_EQ(row->second, uses) << where << "'s code map row for " << folder << "/";
    }
    for (const auto& [folder, uses] : rows) {
        EXPECT_TRUE(allowed_uses().contains(folder)) << where << "'s code map has " << folder
                                                     << "/, which the layer table lacks";
    }
}

}  // namespace
