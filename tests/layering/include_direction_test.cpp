// The folders of src/ are layers: a file may include its own folder and the
// folders below it, never one above. This reads every include line of src/
// (quoted, or in angle brackets where it names a file of src/ or the
// library's public face <numerov/...>) and the build's link graph, and
// checks both against the table of what each folder may use, so a new
// include or link that points up fails here rather than in a later redesign.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <string>
#include <utility>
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
        {"cli", {"core", "text", "solver", "formula"}},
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
                     "pictures", "services", "levels", "formula"}},
        // The programs, one folder each, and what the dialogue's three share.
        {"programs/start", {"core", "text", "solver", "screen", "ports", "plots", "output", "results", "dialogue",
                            "pictures", "services", "consoles", "cli"}},
        {"programs/numerov", {"core", "screen", "ports", "dialogue", "services", "consoles/stream", "cli",
                              "programs/start"}},
        {"programs/numerov-window", {"core", "screen", "ports", "consoles/window", "cli", "programs/start"}},
        {"programs/numerov-terminal", {"core", "screen", "ports", "consoles/terminal", "cli", "programs/start"}},
        {"programs/numerov-levels", {"cli", "services", "library"}},
        {"programs/numerov-explore", {"core", "services", "cli", "explore", "explore_front", "explore_terminal",
                                      "programs/start"}},
        {"programs/numerov-explore-window", {"core", "services", "consoles/window", "cli", "explore", "explore_front",
                                             "explore_window", "programs/start"}},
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
    std::string target;  // as written: a path under src/, or numerov/... under include/
    std::string folder;  // the target's folder of src/ (library/ for the public face)
    bool public_face;
};

// The library's public face, include/numerov/, is the library's folder.
constexpr std::string_view public_face = "numerov/";

// The includes of the files under `root` that name a project file: every
// quoted one, and those in angle brackets that name a file of src/ or the
// public face (which stands for library/). Others are the system's.
std::vector<Include> project_includes(const fs::path& root, const fs::path& source_root) {
    static const std::regex include_line(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".inc")) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, include_line)) continue;
            const std::string target = match[2].str();
            const bool face = target.starts_with(public_face);
            if (!face && match[1] == "<" && (!fs::exists(source_root / target) || target.find('/') == std::string::npos)) {
                continue;
            }
            includes.push_back({fs::relative(entry.path(), root).generic_string(), target,
                                face ? "library" : folder_of(target), face});
        }
    }
    return includes;
}

TEST(IncludeDirection, EveryIncludeOfSrcPointsDownTheLayers) {
    const fs::path source_root = fs::path(NUMEROV_SOURCE_DIR) / "src";
    const auto includes = project_includes(source_root, source_root);
    ASSERT_GT(includes.size(), 50u) << "the include lines of src/ were not found";
    const fs::path public_headers = fs::path(NUMEROV_SOURCE_DIR) / "include";

    for (const auto& include : includes) {
        const std::string from = folder_of(include.file);
        const std::string& to = include.folder;
        ASSERT_TRUE(allowed_uses().contains(from))
            << include.file << ": the folder '" << from << "' is not in the layer table";
        EXPECT_TRUE(fs::exists((include.public_face ? public_headers : source_root) / include.target))
            << include.file << " includes \"" << include.target
            << "\", which is not a path under src/ or include/numerov/";
        if (from == to) continue;
        EXPECT_TRUE(allowed_uses().at(from).contains(to))
            << include.file << " includes \"" << include.target << "\": '" << from
            << "' may not use '" << to << "'";
    }
}

// The public headers stand alone: they include one another and the standard
// library, nothing of src/.
TEST(IncludeDirection, ThePublicHeadersIncludeNothingOfSrc) {
    const fs::path source_root = fs::path(NUMEROV_SOURCE_DIR) / "src";
    const fs::path public_headers = fs::path(NUMEROV_SOURCE_DIR) / "include";
    for (const auto& include : project_includes(public_headers, source_root)) {
        EXPECT_TRUE(include.public_face) << include.file << " includes " << include.target;
    }
}

// The build's link graph (tests/CMakeLists.txt writes it: "target folder:
// linked ..." a line): a target that builds a folder links only the targets
// of folders the table lets it use; outside libraries are not its concern.
TEST(IncludeDirection, EveryLinkOfTheBuildPointsDownTheLayers) {
    std::ifstream in(NUMEROV_LAYER_LINKS);
    ASSERT_TRUE(in) << NUMEROV_LAYER_LINKS;
    std::map<std::string, std::string> folder_of_target;
    std::vector<std::pair<std::string, std::vector<std::string>>> links;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        const std::size_t colon = line.find(':', space);
        ASSERT_TRUE(space != std::string::npos && colon != std::string::npos) << line;
        const std::string target = line.substr(0, space);
        folder_of_target[target] = line.substr(space + 1, colon - space - 1);
        std::istringstream linked(line.substr(colon + 1));
        std::vector<std::string> names;
        for (std::string name; linked >> name;) names.push_back(name);
        links.emplace_back(target, names);
    }
    ASSERT_GT(links.size(), 15u) << "the link graph names too few targets";
    for (const auto& [target, names] : links) {
        const std::string& from = folder_of_target.at(target);
        ASSERT_TRUE(allowed_uses().contains(from)) << target << ": the folder '" << from << "' is not in the layer table";
        for (const std::string& name : names) {
            const auto to = folder_of_target.find(name);
            if (to == folder_of_target.end() || to->second == from) continue;
            EXPECT_TRUE(allowed_uses().at(from).contains(to->second))
                << target << " links " << name << ": '" << from << "' may not use '" << to->second << "'";
        }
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
