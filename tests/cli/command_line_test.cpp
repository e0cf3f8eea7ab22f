// The command line as getopt_long reads it: each accepted form gives its
// options, each refused one the line that names what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace numerov {
namespace {

// Builds the argument vector as main receives it. The program's name goes first because
// getopt_long starts reading at argv[1]. The words are a copy of the caller's, so the insertion
// and the writable pointers leave the tables of the tests untouched.
ParsedCommandLine parse(std::vector<std::string> words) {
    words.insert(words.begin(), "numerov");
    std::vector<char*> argv;
    // The pointers are taken only after the name is inserted: the insertion may move the strings
    // and would leave earlier pointers dangling.
    for (auto& word : words) argv.push_back(word.data());
    // The closing null is part of the argv convention but not of the count: {"--stream"} gives a
    // count of 2 and three pointers.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(words.size()), argv.data());
}

// Each row states the console, the folder and both flags, so an option that also disturbs a field
// not its own fails here too.
TEST(CommandLine, AcceptedForms) {
    struct Case {
        std::vector<std::string> words;
        ConsoleChoice console;
        const char* screens;  // null: no --screens
        bool help, version;
    };
    // "--scr" is long enough to tell --screens from --stream, which "--s" is not. An option that
    // requires an argument takes the next word whatever it looks like, so in "--screens --stream"
    // the console stays Automatic.
    const Case cases[] = {
        {{}, ConsoleChoice::Automatic, nullptr, false, false},
        {{"--window"}, ConsoleChoice::Window, nullptr, false, false},
        {{"-w"}, ConsoleChoice::Window, nullptr, false, false},
        {{"--stream"}, ConsoleChoice::Stream, nullptr, false, false},
        {{"-s"}, ConsoleChoice::Stream, nullptr, false, false},
        {{"--terminal"}, ConsoleChoice::Terminal, nullptr, false, false},
        {{"-t"}, ConsoleChoice::Terminal, nullptr, false, false},
        {{"--term"}, ConsoleChoice::Terminal, nullptr, false, false},  // an unambiguous abbreviation
        {{"--stream", "-s"}, ConsoleChoice::Stream, nullptr, false, false},  // the same console twice
        {{"-w", "--window"}, ConsoleChoice::Window, nullptr, false, false},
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
        // The expectations don't stop the loop, so each failure carries the words of its row.
        const std::string shown = ::testing::PrintToString(c.words);
        const ParsedCommandLine parsed = parse(c.words);
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.options.console, c.console) << shown;
        EXPECT_EQ(parsed.options.screens_folder.has_value(), c.screens != nullptr) << shown;
        // A folder missing on one side only has been reported just above; the guard keeps the
        // comparison from reading an empty optional or a null pointer.
        if (c.screens && parsed.options.screens_folder) {
            EXPECT_EQ(*parsed.options.screens_folder, c.screens) << shown;
        }
        EXPECT_EQ(parsed.options.help, c.help) << shown;
        EXPECT_EQ(parsed.options.version, c.version) << shown;
    }
}

// The messages are compared whole, so a change of wording in the parser must be made here as well.
TEST(CommandLine, RefusedFormsAreNamed) {
    // The message names the option, not the word it stood in: "--nonsense=1" loses its value, and
    // "-hx" is told as '-x' because h is accepted first. "--screens=" does carry an argument, an
    // empty one, hence a message of its own. Two consoles are named by their long forms in the
    // order given: "-t -s" gives '--terminal' and '--stream', "--str --win" gives '--stream' and
    // '--window'. The row with --bogus shows that the conflict, met first, is the one told.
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
        // One console at most, named as the help names them.
        {{"--window", "--terminal"}, "options '--window' and '--terminal' cannot go together: choose one console"},
        {{"--window", "--stream"}, "options '--window' and '--stream' cannot go together: choose one console"},
        {{"-t", "-s"}, "options '--terminal' and '--stream' cannot go together: choose one console"},
        {{"-wt"}, "options '--window' and '--terminal' cannot go together: choose one console"},
        {{"--str", "--win"}, "options '--stream' and '--window' cannot go together: choose one console"},
        {{"--stream", "--window", "--bogus"}, "options '--stream' and '--window' cannot go together: choose one console"},
    };
    // Only the error is compared; what the options hold after a refusal is left open.
    for (const auto& [words, error] : cases) {
        EXPECT_EQ(parse(words).error, error) << ::testing::PrintToString(words);
    }
}

TEST(CommandLine, TheLanguageIsEsOrEn) {
    // A line without --lang gives no language at all rather than a default one, so the caller can
    // tell "not chosen" from a choice. Unlike two different consoles, two different languages are
    // no conflict.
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
    // The value must match exactly: neither capitals nor a locale name with its region is
    // accepted. An empty value is treated as one more unknown language, where "--screens=" has a
    // message of its own.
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

// --quiet is the text stream's: with the automatic choice or --stream, in
// either order; with the window or the terminal, refused.
TEST(CommandLine, QuietGoesWithTheStreamAlone) {
    // The table has no column for the flag because each row must set it; the console column shows
    // that --quiet by itself doesn't choose the stream but leaves the choice Automatic.
    const std::pair<std::vector<std::string>, ConsoleChoice> accepted[] = {
        {{"--quiet"}, ConsoleChoice::Automatic},
        {{"-q"}, ConsoleChoice::Automatic},
        {{"--qu", "--stream"}, ConsoleChoice::Stream},  // an unambiguous abbreviation
        {{"-qs"}, ConsoleChoice::Stream},
        {{"--stream", "-q", "-q"}, ConsoleChoice::Stream},
    };
    for (const auto& [words, console] : accepted) {
        const ParsedCommandLine parsed = parse(words);
        EXPECT_EQ(parsed.error, "") << ::testing::PrintToString(words);
        EXPECT_TRUE(parsed.options.quiet) << ::testing::PrintToString(words);
        EXPECT_EQ(parsed.options.console, console) << ::testing::PrintToString(words);
    }
    // The counterpart of the rows above: a flag that was set whatever the words were would pass
    // them and fail here.
    EXPECT_FALSE(parse({"--stream"}).options.quiet);
    // The last row fixes when the check is made. After "-q -w" the quiet option already clashes
    // with the window, yet the two consoles, complete only at "-s", are what is told; so the clash
    // with --quiet can't be reported while the options are still being read.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--quiet", "--window"}, "option '--quiet' is for the text stream: it cannot go with '--window'"},
        {{"-t", "-q"}, "option '--quiet' is for the text stream: it cannot go with '--terminal'"},
        {{"-qw"}, "option '--quiet' is for the text stream: it cannot go with '--window'"},
        {{"--quiet=yes"}, "unknown option '--quiet'"},
        // The first reason is the one told.
        {{"-q", "-w", "-s"}, "options '--window' and '--stream' cannot go together: choose one console"},
    };
    for (const auto& [words, error] : refused) {
        EXPECT_EQ(parse(words).error, error) << ::testing::PrintToString(words);
    }
}

// getopt_long keeps its place in global variables, so a second parse in one process must reset
// them. Without that, the place left after "-x" would be 2, the whole count of the next line, and
// "--stream" would never be looked at.
TEST(CommandLine, ParsingTwiceStartsAfresh) {
    EXPECT_EQ(parse({"-x"}).error, "unknown option '-x'");
    EXPECT_EQ(parse({"--stream"}).error, "");
    // This is the check that notices a skipped word: a parse that read nothing would report no
    // error either, but would leave the console Automatic.
    EXPECT_EQ(parse({"--stream"}).options.console, ConsoleChoice::Stream);
}

// What one program hands on to the next comes back as it went, the window's
// reason whole (colons and all); the user's abbreviations stay unambiguous.
TEST(CommandLine, TheHandOverOptionsComeBackAsTheyWent) {
    // The rows vary the automatic flag, the kind of refusal and its reason. The reasons hold
    // colons, blanks and parentheses, so a parser that split at the wrong colon or cut at a blank
    // would lose part of them.
    const HandedOver cases[] = {
        {true, WindowRefusal::NotTried, ""},
        {true, WindowRefusal::NoDisplay, "no display (x11: x11 not available; KMSDRM: not available)"},
        {false, WindowRefusal::Missing, "the numerov-window program /a b/numerov-window is missing"},
        {true, WindowRefusal::CannotStart, "cannot start /x: it lacks the execute permission"},
    };
    for (const HandedOver& sent : cases) {
        std::vector<std::string> words = hand_over_options(sent);
        // Each word is judged by itself, without its neighbours, so a value has to be recognisable
        // in the word that carries it.
        for (const std::string& word : words) EXPECT_TRUE(is_hand_over_option(word)) << word;
        // A user's abbreviation follows the handed-over words. It would turn ambiguous if a
        // hand-over option were given a name that begins with "--win".
        words.emplace_back("--win");
        const ParsedCommandLine parsed = parse(words);
        // Ends the whole test at the first refused line, since the fields below mean something
        // only after a successful parse.
        ASSERT_EQ(parsed.error, "") << sent.window_why_not;
        EXPECT_EQ(parsed.options.console, ConsoleChoice::Window);
        EXPECT_EQ(parsed.options.handed_over.automatic, sent.automatic);
        EXPECT_EQ(parsed.options.handed_over.window_refusal, sent.window_refusal);
        EXPECT_EQ(parsed.options.handed_over.window_why_not, sent.window_why_not);
    }
    // With nothing to hand over, no words are added to the next program's command line.
    EXPECT_TRUE(hand_over_options({}).empty());
    EXPECT_FALSE(is_hand_over_option("--window"));
    // The unknown value is quoted whole, "bogus:x", not just the part before the colon that names
    // the refusal.
    EXPECT_EQ(parse({"--after-window-refused=bogus:x"}).error, "unknown value 'bogus:x' for '--after-window-refused'");
}

// The line that says what could not be opened names the true reason and
// what to do instead.
TEST(CommandLine, NoScreenMessages) {
    // A row gives parts the message must contain and parts it must not. The forbidden ones catch a
    // message that blames the wrong thing, such as the package when the display is at fault.
    struct Case {
        const char* name;
        NoScreen what;
        std::vector<std::string> said, not_said;
    };
    // The message words this reason anew: the part in parentheses returns after "no graphics
    // display", while the reasons for a missing or unstartable window are expected whole after "no
    // window".
    const std::string no_display = "no display (x11: x11 not available)";
    const std::string missing =
        "the numerov-window program /usr/bin/numerov-window is missing: the package numerov-window brings it";
    const std::string cannot_start = "cannot start /usr/bin/numerov-window: it lacks the execute permission";
    // This reason is too vague to repeat when one side alone is redirected. The first row forbids
    // the word "input", which it contains, so the message has to be made from the two flags
    // instead.
    const std::string not_both = "standard input and output are not both a terminal";
    // The fields of NoScreen are, in order, the console asked for, the window's refusal and its
    // reason, the terminal's reason, and whether standard input and then standard output is a
    // terminal. So "true, false" is a redirected output. With both true the cause lies elsewhere,
    // and the terminal's own reason must appear, without a word about redirection.
    const Case cases[] = {
        {"terminal asked, output redirected", {ConsoleChoice::Terminal, WindowRefusal::NotTried, "", not_both, true, false},
         {"cannot show the screen in the terminal: standard output is not a terminal (it is redirected)",
          "without --terminal a redirected output runs the text stream"},
         {"input", "graphics"}},
        {"terminal asked, input redirected", {ConsoleChoice::Terminal, WindowRefusal::NotTried, "", not_both, false, true},
         {"standard input is not a terminal (it is redirected)", "--stream"}, {"output", "graphics"}},
        {"terminal asked, neither a terminal", {ConsoleChoice::Terminal, WindowRefusal::NotTried, "", not_both, false, false},
         {"standard input and output are not a terminal", "--stream"}, {"graphics"}},
        {"terminal asked, another reason", {ConsoleChoice::Terminal, WindowRefusal::NotTried, "", "the terminal's modes cannot be read: EIO", true, true},
         {"the terminal's modes cannot be read: EIO", "--stream"}, {"redirected"}},
        {"window asked, no display", {ConsoleChoice::Window, WindowRefusal::NoDisplay, no_display, "", true, true},
         {"no graphics display (x11: x11 not available)", "--terminal", "--stream", "text stream"}, {"package"}},
        {"window asked, module missing", {ConsoleChoice::Window, WindowRefusal::Missing, missing, "", true, true},
         {"no window (" + missing + ")", "--terminal", "--stream"}, {"graphics display"}},
        {"automatic, neither", {ConsoleChoice::Automatic, WindowRefusal::NoDisplay, no_display, not_both, false, false},
         {"no graphics display (x11: x11 not available)", "standard input and output are not a terminal",
          "--stream", "--terminal"}, {"package", "redirected input"}},
        {"automatic, module missing", {ConsoleChoice::Automatic, WindowRefusal::Missing, missing, not_both, false, false},
         {"the package numerov-window brings it", "--stream"}, {"graphics display"}},
        // A window that is there but cannot run is neither missing nor a display's fault.
        {"window asked, cannot start", {ConsoleChoice::Window, WindowRefusal::CannotStart, cannot_start, "", true, true},
         {"no window (" + cannot_start + ")", "--terminal"}, {"graphics display", "missing"}},
        {"automatic, cannot start", {ConsoleChoice::Automatic, WindowRefusal::CannotStart, cannot_start, not_both, false, false},
         {"no window (" + cannot_start + ")", "no terminal"}, {"graphics display", "missing"}},
    };
    for (const Case& c : cases) {
        const std::string line = no_screen_message(c.what);
        // The message must stay on one line, whatever reasons are put together in it.
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
        // Parts are searched for rather than the whole line compared, so the wording between them
        // may change; the line is printed on failure to show what was said instead.
        for (const std::string& part : c.said) EXPECT_NE(line.find(part), std::string::npos) << c.name << ": " << line;
        for (const std::string& part : c.not_said) EXPECT_EQ(line.find(part), std::string::npos) << c.name << ": " << line;
    }
}

}  // namespace
}  // namespace numerov
