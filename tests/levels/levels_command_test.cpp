// The real numerov-levels binary: its options and errors, its table against
// what the dialogue (the real numerov binary, answers piped in) shows for the
// same energy, and its --save file against the dialogue's.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

TEST(LevelsCommand, SaveToAMissingFolderSaysWhyAndFails) {
    const CommandRun run = levels("--n 1 --rmax 30 --save /nonexistent-folder/psi.txt --state 1", "save-missing");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "numerov-levels: /nonexistent-folder/psi.txt: Path not found\n");
    EXPECT_EQ(lines(run.out).size(), 2u) << "the table is still printed";
}

TEST(LevelsCommand, SaveToAFullDiskSaysWhyAndFails) {
    const CommandRun run = levels("--n 1 --rmax 30 --save /dev/full --state 1", "save-full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "numerov-levels: /dev/full: Disk full\n");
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
        OptionError{"kind", "--kind 4 --n 1 --rmax 30", "--kind needs 1, 2, 3 or 0, not '4'"},
        OptionError{"charge", "--charge 1,5 --n 1 --rmax 30", "--charge needs a number, not '1,5'"},
        OptionError{"charge_overflow", "--charge 1e39 --n 1 --rmax 30", "--charge needs a number, not '1e39'"},
        OptionError{"L_fraction", "--L 0.5 --n 1 --rmax 30", "--L needs a whole number from 0 to 1000, not '0.5'"},
        OptionError{"points", "--points 1 --n 1 --rmax 30", "--points needs a count that gives 3 to 32767 points, not '1'"},
        OptionError{"points_large", "--points 40000 --n 1 --rmax 30", "--points needs a count that gives 3 to 32767 points, not '40000'"},
        OptionError{"rmax", "--n 1 --rmax -3", "--rmax needs a radius above 0, not '-3'"},
        OptionError{"rmax_missing", "--n 1", "--rmax is needed: the maximum radius of the grid"},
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
        OptionError{"no_value", "--n 1 --rmax", "--rmax needs a value"},
        OptionError{"operand", "--n 1 --rmax 30 extra", "unexpected argument 'extra'"}),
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
    const CommandRun help = levels("--help", "help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: numerov-levels ", 0), 0u);
    const CommandRun version = levels("--version", "version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "numerov-levels Feb 2004 V2.2\n");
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
