// The real numerov-levels binary: its options and errors, its table against
// what the dialogue (the real numerov binary, answers piped in) shows for the
// same energy, and its --save file against the dialogue's.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "levels/level_error.h"
#include "support/small_file_system.h"

namespace {

struct CommandRun {
    std::string out, err;
    int status = -1;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string output_dir() { return NUMEROV_TEST_OUTPUT_DIR; }

// Runs a shell command line, its standard output and error in files.
CommandRun shell(const std::string& command, const std::string& tag) {
    const std::string out = output_dir() + "/levels-" + tag + ".out";
    const std::string err = output_dir() + "/levels-" + tag + ".err";
    const int raw = std::system((command + " >" + out + " 2>" + err).c_str());
    CommandRun run;
    run.out = read_file(out);
    run.err = read_file(err);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

CommandRun levels(const std::string& arguments, const std::string& tag) {
    return shell(std::string(NUMEROV_LEVELS_BINARY) + " " + arguments + " </dev/null", tag);
}

// The dialogue with its answers one per line, run in the output folder.
CommandRun dialogue(const std::vector<std::string>& answers, const std::string& tag) {
    const std::string input = output_dir() + "/levels-" + tag + ".in";
    std::ofstream(input) << [&] {
        std::string text;
        for (const auto& a : answers) text += a + "\n";
        return text;
    }();
    return shell("cd " + output_dir() + " && " + NUMEROV_BINARY + " <" + input, tag);
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

std::vector<std::string> lines(const std::string& text) { return split(text, '\n'); }

std::string maximum_line(const std::string& transcript) {
    for (const auto& line : lines(transcript))
        if (line.rfind("maximo valor de la funcion ", 0) == 0) return line;
    return "";
}

// The words of a table line: its columns are separated by blanks and no
// number text holds a blank after its sign position.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string word; in >> word;) w.push_back(word);
    return w;
}

struct SameAsDialogue {
    const char* name;
    std::string options;
    std::vector<std::string> answers_before_energy;  // the point count to L
    std::string rmax;
};

class TableAndDialogue : public ::testing::TestWithParam<SameAsDialogue> {};

// The free number text of a peak value of 7 significant digits, from the
// same single, is the dialogue's and the table's alike; the energy is given
// to the dialogue in its round-trip text, so that both calculate with the
// same single.
TEST_P(TableAndDialogue, TheDialogueShowsTheTablesMaximumForTheFoundEnergy) {
    const SameAsDialogue& c = GetParam();
    const CommandRun tsv = levels(c.options + " --format tsv", std::string(c.name) + "-tsv");
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto rows = lines(tsv.out);
    ASSERT_EQ(rows.size(), 2u) << tsv.out;
    const auto fields = split(rows[1], '\t');
    ASSERT_GE(fields.size(), 6u);
    const std::string energy = fields[3];

    const CommandRun table = levels(c.options, std::string(c.name) + "-table");
    ASSERT_EQ(table.status, 0) << table.err;
    const auto table_rows = lines(table.out);
    ASSERT_EQ(table_rows.size(), 2u);
    const auto columns = words(table_rows[1]);
    ASSERT_GE(columns.size(), 6u) << table_rows[1];

    std::vector<std::string> answers = c.answers_before_energy;
    for (const std::string& a : {energy, c.rmax, std::string(), std::string(), std::string(),
                                 std::string("n"), std::string()}) {
        answers.push_back(a);
    }
    const CommandRun session = dialogue(answers, std::string(c.name) + "-dialogue");
    ASSERT_EQ(session.status, 0) << session.out;
    const std::string expected = "maximo valor de la funcion  " +
                                 columns[4] + "  en r= " +
                                 columns[5] + " ";
    EXPECT_EQ(maximum_line(session.out), expected) << table.out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TableAndDialogue,
    ::testing::Values(
        SameAsDialogue{"hydrogen_2s", "--charge 1 --L 0 --n 2 --rmax 60", {"", "1", "1", "0"}, "60"},
        SameAsDialogue{"hydrogen_3d", "--charge 2 --L 2 --n 3 --rmax 45 --points 600",
                       {"600", "1", "2", "2"}, "45"},
        SameAsDialogue{"orsenda_2p", "--kind 2 --charge 3 --A 0.6 --a1 2 --a2 0.8 --L 1 --n 2 --rmax 40",
                       {"", "2", "3", "0.6", "2", "0.8", "1"}, "40"},
        SameAsDialogue{"gsz_3s", "--kind 3 --charge 11 --H 2.63 --D 0.67 --electrons 11 --L 0 --n 3 "
                                 "--rmax 20 --points 1001",
                       {"1001", "3", "11", "2.63", ".67", "11", "0"}, "20"}),
    [](const auto& info) { return std::string(info.param.name); });

// --save writes the file the dialogue writes after the same calculation:
// the same bytes but for the date and the time of line 1.
TEST(LevelsCommand, SaveWritesTheDialoguesResultsFile) {
    const std::string saved = output_dir() + "/levels-saved-2p.txt";
    std::remove(saved.c_str());
    const CommandRun tsv = levels("--kind 2 --charge 3 --A 0.6 --a1 2 --a2 0.8 --L 1 --n 2,3 --rmax 40 "
                           "--format tsv --save " + saved + " --state 3",
                           "save");
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto rows = lines(tsv.out);
    ASSERT_EQ(rows.size(), 3u);
    const std::string energy = split(rows[2], '\t')[3];

    const std::string by_hand = output_dir() + "/levels-dialogue-3p.txt";
    std::remove(by_hand.c_str());
    const CommandRun session = dialogue({"", "2", "3", "0.6", "2", "0.8", "1", energy, "40", "", "", "",
                                  "n", "levels-dialogue-3p.txt"},
                                 "save-dialogue");
    ASSERT_EQ(session.status, 0) << session.out;

    const std::string mine = read_file(saved), theirs = read_file(by_hand);
    ASSERT_FALSE(theirs.empty());
    const auto first_line_end = theirs.find("\r\n");
    ASSERT_EQ(first_line_end, 60u);
    ASSERT_GT(mine.size(), 62u);
    EXPECT_EQ(mine.substr(60), theirs.substr(60));
    EXPECT_EQ(mine.substr(22, 38), theirs.substr(22, 38));  // "version programa: " and the version
    EXPECT_EQ(mine.size(), theirs.size());
}

// With --rmax auto the file is the dialogue's for the state's own Rmax, the
// one its line shows.
TEST(LevelsCommand, SaveWithAutoRmaxUsesTheStatesOwnRmax) {
    const std::string saved = output_dir() + "/levels-saved-auto-3s.txt";
    std::remove(saved.c_str());
    const CommandRun tsv = levels("--n 3 --format tsv --save " + saved + " --state 3", "save-auto");
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const auto rows = lines(tsv.out);
    ASSERT_EQ(rows.size(), 2u);
    const auto fields = split(rows[1], '\t');
    ASSERT_GE(fields.size(), 9u);
    const std::string energy = fields[3], max_radius = fields[8];

    const std::string by_hand = output_dir() + "/levels-dialogue-auto-3s.txt";
    std::remove(by_hand.c_str());
    const CommandRun session = dialogue({"", "1", "1", "0", energy, max_radius, "", "", "", "n",
                                         "levels-dialogue-auto-3s.txt"},
                                        "save-auto-dialogue");
    ASSERT_EQ(session.status, 0) << session.out;
    const std::string mine = read_file(saved), theirs = read_file(by_hand);
    ASSERT_GT(theirs.size(), 60u);
    EXPECT_EQ(mine.size(), theirs.size());
    EXPECT_EQ(mine.substr(60), theirs.substr(60));
}

// A file that cannot be written is named with the system's reason; the
// table is printed all the same.
TEST(LevelsCommand, SaveFailuresNameTheFileAndTheSystemsReason) {
    const std::string folder = output_dir() + "/levels-save-folder";
    mkdir(folder.c_str(), 0755);
    struct Case {
        const char* name;
        std::string path;
        std::string said;  // the whole line, or its start where "..." ends it
    };
    const Case cases[] = {
        {"missing_folder", "/nonexistent-folder/psi.txt",
         "numerov-levels: cannot write /nonexistent-folder/psi.txt: No such file or directory\n"},
        {"a_folder", folder, "numerov-levels: cannot write " + folder + ": Is a directory\n"},
        {"full_disk", "/dev/full",
         "numerov-levels: cannot write /dev/full: No space left on device (0 of ..."},
        // Said at once, as the dialogue does, instead of waiting in open().
        {"fifo_without_reader", folder + "/fifo",
         "numerov-levels: cannot write " + folder + "/fifo: Device I/O error (nothing reads from it)\n"},
    };
    unlink((folder + "/fifo").c_str());
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        // timeout(1): a save that hangs fails the case instead of the run.
        const CommandRun run = shell("timeout 60 " + std::string(NUMEROV_LEVELS_BINARY) + " --n 1 --rmax 30 --save " +
                                         c.path + " --state 1 </dev/null",
                                     std::string("save-") + c.name);
        EXPECT_EQ(run.status, 1) << c.name;
        if (c.said.ends_with("...")) {
            EXPECT_TRUE(run.err.starts_with(c.said.substr(0, c.said.size() - 3))) << run.err;
            EXPECT_TRUE(run.err.ends_with(" bytes written: the file is incomplete)\n")) << run.err;
            EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        } else {
            EXPECT_EQ(run.err, c.said) << c.name;
        }
        EXPECT_EQ(lines(run.out).size(), 2u) << c.name << ": the table is still printed";
    }
}

// On a full disk (a small tmpfs) an earlier file of that name stays byte for
// byte, the line says so, and nothing else is left; a new name is not made.
TEST(LevelsCommand, ASaveOnAFullDiskKeepsTheOldFile) {
    numerov::testing::SmallFileSystem disk(output_dir() + "/levels-full-disk", 128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const std::string earlier(40000, 'e');
    const std::string saved = disk.folder() + "/psi.txt";
    std::ofstream(saved, std::ios::binary) << earlier;
    ASSERT_TRUE(disk.fill_leaving(4096));
    CommandRun run = levels("--n 1 --rmax 30 --save " + saved + " --state 1", "save-full-disk-old");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "numerov-levels: cannot write " + saved + ": No space left on device (the former " + saved +
                           " is kept)\n");
    EXPECT_EQ(read_file(saved), earlier);

    run = levels("--n 1 --rmax 30 --save " + disk.folder() + "/new.txt --state 1", "save-full-disk-new");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "numerov-levels: cannot write " + disk.folder() +
                           "/new.txt: No space left on device (nothing was written)\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk.folder())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "psi.txt"}));
}

// Standard output that fails is said, and the file asked for is written all
// the same: nothing asked for is skipped without a word.
TEST(LevelsCommand, AFailedOutputIsSaidAndTheSaveStillHappens) {
    const std::string saved = output_dir() + "/levels-saved-despite-output.txt";
    std::remove(saved.c_str());
    const std::string err = output_dir() + "/levels-output-full.err";
    const int raw = std::system((std::string(NUMEROV_LEVELS_BINARY) + " --n 1 --rmax 30 --save " + saved +
                                 " --state 1 > /dev/full 2> " + err).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(read_file(err), "numerov-levels: write error: No space left on device\n");
    const std::string file = read_file(saved);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 7 + 401) << "7 header lines and 401 table lines";
}

// As ls does: a help or version text that cannot be written is said, and
// the status is not 0.
TEST(LevelsCommand, HelpOrVersionThatCannotBeWrittenIsSaid) {
    for (const char* option : {"--help", "-h", "--version", "-V"}) {
        const std::string err = output_dir() + "/levels-help-full.err";
        const int raw = std::system((std::string(NUMEROV_LEVELS_BINARY) + " " + option + " > /dev/full 2> " + err).c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1) << option;
        EXPECT_EQ(read_file(err), "numerov-levels: write error: No space left on device\n") << option;
    }
}

struct OptionError {
    const char* name;
    const char* arguments;
    const char* message;
};

class OptionErrors : public ::testing::TestWithParam<OptionError> {};

TEST_P(OptionErrors, OneLineNamingTheOptionAndExitTwo) {
    const CommandRun run = levels(GetParam().arguments, std::string("error-") + GetParam().name);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    const auto error_lines = lines(run.err);
    ASSERT_EQ(error_lines.size(), 2u) << run.err;
    EXPECT_EQ(error_lines[0], std::string("numerov-levels: ") + GetParam().message);
    EXPECT_EQ(error_lines[1], "Try 'numerov-levels --help' for more information.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionErrors,
    ::testing::Values(
        OptionError{"kind", "--kind 5 --n 1 --rmax 30", "--kind needs 1, 2, 3, 4 (a formula) or 0, not '5'"},
        OptionError{"kind_4_alone", "--kind 4 --n 1 --rmax 30", "--kind 4 needs --potential, a formula in r"},
        OptionError{"potential", "--potential '0.5*r^^2' --n 1",
                    "--potential needs a formula in r: at character 7, Unexpected operator \"^\", not '0.5*r^^2'"},
        OptionError{"potential_cut_short", "--potential 'r+' --n 1",
                    "--potential needs a formula in r: at character 3, Unexpected end of expression, not 'r+'"},
        OptionError{"potential_of_kind_2", "--kind 2 --potential harmonic --n 1", "--potential is a parameter of --kind 4"},
        OptionError{"charge", "--charge 1,5 --n 1 --rmax 30", "--charge needs a number, not '1,5'"},
        OptionError{"charge_overflow", "--charge 1e39 --n 1 --rmax 30", "--charge needs a number, not '1e39'"},
        OptionError{"L_fraction", "--L 0.5 --n 1 --rmax 30", "--L needs a whole number from 0 to 1000, not '0.5'"},
        OptionError{"points", "--points 1 --n 1 --rmax 30", "--points needs a count that gives 3 to 32767 points, not '1'"},
        OptionError{"points_large", "--points 40000 --n 1 --rmax 30", "--points needs a count that gives 3 to 32767 points, not '40000'"},
        OptionError{"rmax", "--n 1 --rmax -3", "--rmax needs a radius above 0 or auto, not '-3'"},
        OptionError{"rmax_word", "--n 1 --rmax automatic", "--rmax needs a radius above 0 or auto, not 'automatic'"},
        OptionError{"n_zero", "--n 0 --rmax 30", "--n needs whole numbers from 1 to 1000, as 1,2,3 or 1..5, not '0'"},
        OptionError{"n_range", "--n 3..1 --rmax 30", "--n needs whole numbers from 1 to 1000, as 1,2,3 or 1..5, not '3..1'"},
        OptionError{"below", "--below 0.1 --rmax 30", "--below needs an energy of 0 or below, not '0.1'"},
        OptionError{"both", "--n 1 --below -0.1 --rmax 30", "give either --n (which states) or --below (every state below an energy)"},
        OptionError{"neither", "--rmax 30", "give either --n (which states) or --below (every state below an energy)"},
        OptionError{"wrong_kind", "--A 0.5 --n 1 --rmax 30", "--A is a parameter of --kind 2"},
        OptionError{"D_zero", "--kind 3 --n 1 --rmax 30", "--kind 3 needs --D, a number other than 0"},
        OptionError{"format", "--format csv --n 1 --rmax 30", "--format needs table or tsv, not 'csv'"},
        OptionError{"save_alone", "--save x.txt --n 1 --rmax 30", "--save FILE and --state n go together"},
        OptionError{"unknown", "--energy -1 --n 1 --rmax 30", "unknown option '--energy'"},
        OptionError{"no_value", "--n 1 --rmax", "option '--rmax' needs an argument"},
        OptionError{"unknown_short", "-x --n 1", "unknown option '-x'"},
        OptionError{"ambiguous", "--a 1 --n 1", "unknown option '--a'"},  // --a1 or --a2
        OptionError{"help_with_a_value", "--help=yes", "unknown option '--help'"},
        OptionError{"operand", "--n 1 --rmax 30 extra", "unexpected argument 'extra'"},
        OptionError{"operand_first", "extra --n 1", "unexpected argument 'extra'"},
        // A word with a line feed or another control character stays on the one line.
        OptionError{"control_characters", "--format \"$(printf 'a\\nb\\tc\\033')\" --n 1",
                    "--format needs table or tsv, not 'a\\nb\\tc\\x1B'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelsCommand, AStateThatDoesNotExistIsALineAndTheOthersGoOn) {
    const CommandRun run = levels("--L 1 --n 1,2 --rmax 60", "no-state");
    EXPECT_EQ(run.status, 1);
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_EQ(rows[1], "  1   1  no such state: n must be greater than L = 1");
    const auto found = words(rows[2]);
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found[0], "2");
    EXPECT_EQ(found[2], "0") << "2p has no node";
}

TEST(LevelsCommand, AGridThatCannotHoldTheStateSaysSo) {
    // 3s reaches out to r ~ 20; Rmax = 8 holds only 1s and 2s.
    const CommandRun run = levels("--n 3 --rmax 8 --format tsv", "cannot-hold");
    EXPECT_EQ(run.status, 1);
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "3\t0\t\t\t\t\t\t\tnot bracketed: this grid holds 2 state(s) of L = 0 below E = 0; "
                       "it needs a larger --rmax or more --points");
}

TEST(LevelsCommand, HelpAndVersion) {
    for (const char* option : {"--help", "-h", "--n 1 --help", "-h --format tsv"}) {
        const CommandRun help = levels(option, "help");
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.out.rfind("Usage: numerov-levels ", 0), 0u) << option;
        EXPECT_NE(help.out.find("--rmax R|auto"), std::string::npos);
        EXPECT_EQ(help.err, "") << option;
    }
    for (const char* option : {"--version", "-V"}) {
        const CommandRun version = levels(option, "version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out,
                  "numerov-levels 2.2\n"
                  "Copyright (c) 2026 the numerov developers\n"
                  "License MIT: <https://opensource.org/licenses/MIT>.\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n");
    }
}

// Requests whose grid scale Rmax / (exp(N/100) - 1) passes the single range,
// or that no grid can answer: one line on standard error naming the program
// and the state, the table line saying the same, status 1, never an abort.
TEST(LevelsCommand, ARequestThatCannotBeComputedIsSaidInOneLine) {
    struct Case {
        const char* name;
        const char* arguments;
        const char* said;  // the stderr line after "numerov-levels: "
    };
    const Case cases[] = {
        {"overflow_6", "--rmax 1e38 --points 6 --n 1",
         "n = 1, L = 0: Overflow in the grid scale Rmax / (exp(N/100) - 1) for Rmax = 1E+38 and N = 7"},
        {"overflow_10", "--rmax 5e37 --points 10 --n 1",
         "n = 1, L = 0: Overflow in the grid scale Rmax / (exp(N/100) - 1) for Rmax = 5E+37 and N = 11"},
        {"overflow_below", "--rmax 1e38 --points 20 --below 0",
         "L = 0: Overflow in the grid scale Rmax / (exp(N/100) - 1) for Rmax = 1E+38 and N = 21"},
        // E = 0 has no decaying tail to choose a radius for.
        {"auto_below_zero", "--below 0",
         "L = 0: not counted: no Rmax holds a tail at E = 0 within what the seeds allow; give --rmax"},
    };
    for (const Case& c : cases) {
        const CommandRun run = levels(c.arguments, std::string("uncomputable-") + c.name);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, std::string("numerov-levels: ") + c.said + "\n") << c.name;
        const auto rows = lines(run.out);
        ASSERT_EQ(rows.size(), 2u) << run.out;
        const std::string said = c.said;
        EXPECT_TRUE(rows[1].ends_with(said.substr(said.find(": ") + 2))) << rows[1];
    }
}

// A state whose Rmax cannot hold it is never given as found: at Rmax = 30
// the energies that make 2P(1) - P(2) vanish for 4s and 5s are box states
// (the exact 4s and 5s turn back at r = 32 and 50). Each line is marked, the
// status is 1, and standard error names the state and the Rmax it needs.
// 2s turns back at r = 8 and is held.
TEST(LevelsCommand, AStateItsRmaxCannotHoldIsMarked) {
    const CommandRun run = levels("--n 2,4,5 --rmax 30", "not-held");
    EXPECT_EQ(run.status, 1);
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 4u) << run.out;
    EXPECT_EQ(rows[1].find("not held"), std::string::npos) << rows[1];
    const auto errors = lines(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    for (int n : {4, 5}) {
        const std::string& row = rows[std::size_t(n - 2)];
        EXPECT_EQ(words(row)[0], std::to_string(n));
        EXPECT_NE(row.find("not held by Rmax = 30"), std::string::npos) << row;
        const std::string& error = errors[std::size_t(n - 4)];
        EXPECT_TRUE(error.starts_with("numerov-levels: n = " + std::to_string(n) + ", L = 0: not held by Rmax = 30"))
            << error;
        // The Rmax it needs: beyond the exact outer turning point 2 n^2.
        const std::size_t at = error.find("it needs an Rmax of at least ");
        ASSERT_NE(at, std::string::npos) << error;
        const double needed = std::stod(error.substr(at + 29));
        EXPECT_GT(needed, 2.0 * n * n) << error;
        EXPECT_LT(needed, 2.0 * n * n + 12.0 * n) << error;
    }
}

// A potential of the user's own, the harmonic well r^2/2, which binds above
// 0: its levels are 2 nodes + L + 3/2 (1.5 for 1s, 3.5 for 2s; 2.5 for 2p),
// each on its own Rmax, with no --kind.
TEST(LevelsCommand, APotentialOfTheUsersOwnHasItsLevels) {
    for (const auto& [arguments, n, exact] : {std::tuple{std::string("--potential '0.5*r^2' --n 1,2"), 1, 1.5},
                                              std::tuple{std::string("--potential harmonic --n 1,2"), 2, 3.5},
                                              std::tuple{std::string("--potential harmonic --L 1 --n 2"), 2, 2.5}}) {
        const CommandRun run = levels(arguments + " --format tsv", "formula");
        EXPECT_EQ(run.status, 0) << arguments << "\n" << run.err;
        bool seen = false;
        for (const auto& row : lines(run.out)) {
            const auto fields = split(row, '\t');
            if (fields.size() < 4 || fields[0] != std::to_string(n)) continue;
            seen = true;
            EXPECT_NEAR(std::stod(fields[3]), exact, 1e-4 * exact) << arguments << ": " << row;
        }
        EXPECT_TRUE(seen) << arguments << "\n" << run.out;
    }
}

// 21 points over 30 bohr cannot hold the helium ion's 1s and 2s (exact -2
// and -0.5; what the sign change gives there is far from both): each line
// keeps its numbers and is marked, the status is 1, and standard error names
// the state and the --points it needs.
TEST(LevelsCommand, AStateItsPointsCannotResolveIsMarked) {
    const CommandRun run = levels("--kind 1 --charge 2 --points 21 --rmax 30 --n 1..2", "not-resolved");
    EXPECT_EQ(run.status, 1);
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    const auto errors = lines(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    for (int n : {1, 2}) {
        const std::string& row = rows[std::size_t(n)];
        EXPECT_EQ(words(row)[0], std::to_string(n));
        EXPECT_NE(row.find("not resolved by 21 points"), std::string::npos) << row;
        const std::string& error = errors[std::size_t(n - 1)];
        EXPECT_TRUE(error.starts_with("numerov-levels: n = " + std::to_string(n) + ", L = 0: not resolved by 21 points"))
            << error;
        const std::size_t at = error.find("it needs --points ");
        ASSERT_NE(at, std::string::npos) << error;
        EXPECT_GT(std::stoi(error.substr(at + 18)), 21) << error;
    }
}

// The hydrogen levels with no Rmax given: each state on its own grid, within
// the method's error of the exact -Z^2 / (2 n^2). For L = 0 the sign change
// lies off the eigenvalue by the first step's shift (levels/level_error.h);
// at n = 8 the wide outer steps add to the allowance made for the first
// points, so s states get 1.25 of it.
TEST(LevelsCommand, AutoRmaxGivesTheHydrogenLevels) {
    for (int charge : {1, 3}) {
        for (int l = 0; l < 8; ++l) {
            const std::string options = "--charge " + std::to_string(charge) + " --L " + std::to_string(l) +
                                        " --n " + std::to_string(l + 1) + "..8 --format tsv";
            const CommandRun run = levels(options, "auto-" + std::to_string(charge) + "-" + std::to_string(l));
            ASSERT_EQ(run.status, 0) << options << "\n" << run.err;
            EXPECT_EQ(run.err, "");
            const auto rows = lines(run.out);
            ASSERT_EQ(rows.size(), std::size_t(8 - l + 1)) << run.out;
            EXPECT_EQ(rows[0], "n\tL\tnodes\tenergy\tpeak_value\tpeak_radius\texact\tdifference\tmax_radius\tmessage");
            for (std::size_t i = 1; i < rows.size(); ++i) {
                const auto fields = split(rows[i], '\t');
                ASSERT_GE(fields.size(), 9u) << rows[i];
                const int n = std::stoi(fields[0]);
                EXPECT_EQ(std::stoi(fields[2]), n - l - 1);
                const double energy = std::stod(fields[3]);
                const double max_radius = std::stod(fields[8]);
                const double exact = -double(charge) * charge / (2.0 * n * n);
                // Rmax beyond the outer turning point n^2 (1 + sqrt(1 - L(L+1)/n^2)) / Z.
                const double turning = n * n * (1 + std::sqrt(1 - l * (l + 1.0) / (n * n))) / charge;
                EXPECT_GT(max_radius, turning) << rows[i];
                const double a = numerov::testing::grid_scale_of(401, max_radius);
                const double slope = numerov::testing::hydrogenic_s_slope(charge, n);
                const double shift = l == 0 ? numerov::testing::s_state_shift(slope, a, charge) : 0.0;
                const double allowance = numerov::testing::allowance(slope, a) * (l == 0 ? 1.25 : 1.0);
                EXPECT_NEAR(energy, exact + shift, allowance) << "Z=" << charge << " n=" << n << " L=" << l;
                // The error the method leaves at 401 points: for s states up to
                // 1.3e-3 of |E| at n = 8, for the others below 2e-5.
                EXPECT_LT(std::fabs(energy - exact), (l == 0 ? 1.3e-3 : 2e-5) * std::fabs(exact)) << rows[i];
            }
        }
    }
}

// Wide numbers widen their columns; the usual ones keep the usual layout.
TEST(LevelsCommand, ColumnsNeverRunTogether) {
    const CommandRun wide = levels("--n 1000 --L 1000 --rmax 30", "wide");
    EXPECT_EQ(wide.status, 1);
    const auto rows = lines(wide.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(words(rows[0])[0], "n");
    EXPECT_EQ(words(rows[0])[1], "L");
    const auto columns = words(rows[1]);
    ASSERT_GE(columns.size(), 2u) << rows[1];
    EXPECT_EQ(columns[0], "1000");
    EXPECT_EQ(columns[1], "1000");
    EXPECT_EQ(rows[0].find('L'), rows[1].find("1000", 4) + 3) << "L right-aligned over its column";

    const CommandRun usual = levels("--n 1 --rmax 30", "usual");
    const auto usual_rows = lines(usual.out);
    ASSERT_EQ(usual_rows.size(), 2u);
    EXPECT_EQ(usual_rows[0], "  n   L  nodes  energy         max |P|        at r           exact          difference");
    EXPECT_TRUE(usual_rows[1].starts_with("  1   0      0  -.")) << usual_rows[1];
}

TEST(LevelsCommand, TsvHasAHeaderAndRoundTripNumbers) {
    const CommandRun run = levels("--n 1 --rmax 30 --format tsv", "tsv");
    ASSERT_EQ(run.status, 0);
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "n\tL\tnodes\tenergy\tpeak_value\tpeak_radius\texact\tdifference\tmessage");
    const auto fields = split(rows[1], '\t');
    ASSERT_EQ(fields.size(), 8u);  // the empty message is the last, dropped by the split
    EXPECT_EQ(fields[6], "-0.5");
    // Shortest round trip: a single's text has at most 9 significant digits.
    const float energy = std::stof(fields[3]);
    EXPECT_LE(fields[3].size(), 12u);
    EXPECT_NEAR(energy, -0.5, 1e-4);
}

}  // namespace
