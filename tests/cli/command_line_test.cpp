// The command line as getopt_long reads it: each accepted form gives its
// options, each refused one the line that names what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace numerov {
namespace {

ParsedCommandLine parse(std::vector<std::string> words) {
    words.insert(words.begin(), "numerov");
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, AcceptedForms) {
    struct Case {
        std::vector<std::string> words;
        ConsoleChoice console;
        const char* screens;  // null: no --screens
        bool help, version;
    };
    const Case cases[] = {
        {{}, ConsoleChoice::Automatic, nullptr, false, false},
        {{"--window"}, ConsoleChoice::Window, nullptr, false, false},
        {{"-w"}, ConsoleChoice::Window, nullptr, false, false},
        {{"--stream"}, ConsoleChoice::Stream, nullptr, false, false},
        {{"-s"}, ConsoleChoice::Stream, nullptr, false, false},
        {{"--terminal"}, ConsoleChoice::Terminal, nullptr, false, false},
        {{"-t"}, ConsoleChoice::Terminal, nullptr, false, false},
        {{"--term"}, ConsoleChoice::Terminal, nullptr, false, false},  // an unambiguous abbreviation
        {{"--window", "--stream"}, ConsoleChoice::Stream, nullptr, false, false},  // the last one counts
        {{"--screens", "shots"}, ConsoleChoice::Automatic, "shots", false, false},
        {{"--screens=shots", "--stream"}, ConsoleChoice::Stream, "shots", false, false},
        {{"--scr", "a b"}, ConsoleChoice::Automatic, "a b", false, false},  // an unambiguous abbreviation
        {{"--screens", "--stream"}, ConsoleChoice::Automatic, "--stream", false, false},  // the argument is taken whole
        {{"--help"}, ConsoleChoice::Automatic, nullptr, true, false},
        {{"-h"}, ConsoleChoice::Automatic, nullptr, true, false},
        {{"--version"}, ConsoleChoice::Automatic, nullptr, false, true},
        {{"-V"}, ConsoleChoice::Automatic, nullptr, false, true},
        {{"--"}, ConsoleChoice::Automatic, nullptr, false, false},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.words);
        const ParsedCommandLine parsed = parse(c.words);
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.options.console, c.console) << shown;
        EXPECT_EQ(parsed.options.screens_folder.has_value(), c.screens != nullptr) << shown;
        if (c.screens && parsed.options.screens_folder) {
            EXPECT_EQ(*parsed.options.screens_folder, c.screens) << shown;
        }
        EXPECT_EQ(parsed.options.help, c.help) << shown;
        EXPECT_EQ(parsed.options.version, c.version) << shown;
    }
}

TEST(CommandLine, RefusedFormsAreNamed) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--nonsense"}, "unknown option '--nonsense'"},
        {{"--nonsense=1"}, "unknown option '--nonsense'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hx"}, "unknown option '-x'"},
        {{"--s"}, "unknown option '--s'"},  // ambiguous: --stream or --screens
        {{"--help=yes"}, "unknown option '--help'"},
        {{"--screens"}, "option '--screens' needs an argument"},
        {{"--stream", "--screens"}, "option '--screens' needs an argument"},
        {{"--screens="}, "option '--screens' needs a folder name"},
        {{"answers.txt"}, "unexpected argument 'answers.txt'"},
        {{"--stream", "x", "y"}, "unexpected argument 'x'"},
        {{"--", "--stream"}, "unexpected argument '--stream'"},
        {{"x", "--stream"}, "unexpected argument 'x'"},  // options end at the first operand
    };
    for (const auto& [words, error] : cases) {
        EXPECT_EQ(parse(words).error, error) << ::testing::PrintToString(words);
    }
}

TEST(CommandLine, TheLanguageIsEsOrEn) {
    const std::pair<std::vector<std::string>, std::optional<Language>> accepted[] = {
        {{}, std::nullopt},
        {{"--lang", "es"}, Language::Spanish},
        {{"--lang=en"}, Language::English},
        {{"--lang", "es", "--lang", "en"}, Language::English},  // the last one counts
        {{"--la", "en", "--stream"}, Language::English},        // an unambiguous abbreviation
    };
    for (const auto& [words, language] : accepted) {
        const ParsedCommandLine parsed = parse(words);
        EXPECT_EQ(parsed.error, "") << ::testing::PrintToString(words);
        EXPECT_EQ(parsed.options.language, language) << ::testing::PrintToString(words);
    }
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--lang"}, "option '--lang' needs an argument"},
        {{"--lang", "de"}, "unknown language 'de' for '--lang' (es or en)"},
        {{"--lang", "EN"}, "unknown language 'EN' for '--lang' (es or en)"},
        {{"--lang", "en_GB"}, "unknown language 'en_GB' for '--lang' (es or en)"},
        {{"--lang="}, "unknown language '' for '--lang' (es or en)"},
    };
    for (const auto& [words, error] : refused) {
        EXPECT_EQ(parse(words).error, error) << ::testing::PrintToString(words);
    }
}

TEST(CommandLine, ParsingTwiceStartsAfresh) {
    EXPECT_EQ(parse({"-x"}).error, "unknown option '-x'");
    EXPECT_EQ(parse({"--stream"}).error, "");
    EXPECT_EQ(parse({"--stream"}).options.console, ConsoleChoice::Stream);
}

}  // namespace
}  // namespace numerov
