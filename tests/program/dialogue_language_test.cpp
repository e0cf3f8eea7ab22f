// The real program's dialogue language: --lang and NUMEROV_LANG choose it,
// the locale does not, and the answers, statuses and results file do not
// change with it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_process.h"

namespace numerov {
namespace {

namespace fs = std::filesystem;
using testing::run_numerov;

// Ends at the first question without a newline, since the answer is echoed on the same line. The
// tests compare it as a prefix of the output, so it must match byte for byte, accents in UTF-8
// included.
const std::string spanish_start =
    "Solucion ecuación Schrodinger por método de Numerov -paso variable\n"
    "Velloran --  Feb 2004 V2.2\n"
    "\n"
    "numero de puntos para el calculo [400] ? ";
const std::string english_start =
    "Solving Schrodinger's equation by Numerov's method -variable step\n"
    "Velloran --  Feb 2004 V2.2\n"
    "\n"
    "number of grid points to compute [400] ? ";

// Counts down with both ends included, one number per line between two spaces: counter(400, 2)
// gives 399 lines, from " 400 " to " 2 ". With from below to it gives an empty string.
std::string counter(int from, int to) {
    std::string lines;
    for (int i = from; i >= to; --i) lines += " " + std::to_string(i) + " \n";
    return lines;
}

// One line per answer, where an empty line takes the default in brackets. The three empty lines
// after 30 answer the zoom, answer the new energy, and get past the charge density before the
// question about another calculation.
const std::string typical_answers = "\n1\n1\n0\n-0.5\n30\n\n\n\nn\npsi.txt\n";
// The stream writes UTF-8; every English text is plain ASCII.
const std::string english_typical_transcript =
    english_start + "\n" +
    "Choose central potential:\n"
    "1 -> Hydrogenic Z/r\n"
    "2 -> Orsenda\n"
    "3 -> Green-Sellin-Zachor\n"
    "? 1\n"
    "nuc. charge Z=1\n"
    "ang. momentum L=0\n"
    "energy= -0.5\n"
    "Max. calculation radius=30\n"
    "COMPUTING THE FUNCTION BY NUMEROV'S METHOD\n" +
    counter(400, 2) +
    "NORMALIZING THE ORBITAL, LOOKING FOR ITS MAXIMUM\n"
    "max. value of the function  .7357512  at r= .9978781 \n"
    "Zoom in on origin, scale factor... [no]? \n"
    "a new value of the energy? [no]? \n"
    "/p(r)/^2 (charge density)\n"
    "other calculation, same potential? (s=yes) [n]? n\n"
    "name of the file to save the wave function into: [no file]? psi.txt\n";

struct Folder {
    Folder() {
        // A writable array, because mkdtemp replaces the six X in place.
        char pattern[] = "/tmp/numerov-language-XXXXXX";
        path = mkdtemp(pattern);
    }
    // Runs also when an ASSERT leaves the test early, so the saved file goes with its folder.
    ~Folder() { fs::remove_all(path); }
    // The saved file without its first line, which holds the date and time.
    std::string saved_without_date() const {
        std::ifstream in(path / "psi.txt", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        // The text returned keeps the CR LF that ends the date line, so expected texts begin with
        // it. A file that is missing or has no CR LF gives an empty string.
        const std::size_t first_line_end = text.find("\r\n");
        return first_line_end == std::string::npos ? std::string() : text.substr(first_line_end);
    }
    fs::path path;
};

TEST(DialogueLanguage, LangEnShowsTheTypicalSessionInEnglishAndSavesTheSameFile) {
    Folder english;
    const auto run = run_numerov(typical_answers, english.path, {}, {"--lang", "en"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, english_typical_transcript);

    Folder spanish;
    const auto spanish_run = run_numerov(typical_answers, spanish.path);
    ASSERT_EQ(spanish_run.status, 0);
    ASSERT_TRUE(spanish_run.output.starts_with(spanish_start));
    const std::string saved = english.saved_without_date();
    EXPECT_EQ(saved, spanish.saved_without_date());
    // Two empty strings would pass the comparison above; this check rules that out. It also shows
    // that the file stays Spanish after an English session, in the DOS code page, where A2 is ó
    // and 82 is é.
    EXPECT_TRUE(saved.starts_with("\r\nSolucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov-paso variable\r\n"
                                  "Potencial Hidrogenoide Z/r\r\n"));
}

TEST(DialogueLanguage, TheOptionOrTheVariableChoosesTheLocaleNever) {
    struct Case {
        std::vector<std::string> environment;  // for env(1)
        std::vector<std::string> arguments;
        std::string start;
    };
    // An empty variable counts as none, and the option is taken both as two words and joined with
    // an equals sign.
    const Case cases[] = {
        {{}, {}, spanish_start},
        {{"NUMEROV_LANG=en"}, {}, english_start},
        {{"NUMEROV_LANG=es"}, {}, spanish_start},
        {{"NUMEROV_LANG="}, {}, spanish_start},
        {{"NUMEROV_LANG=en"}, {"--lang", "es"}, spanish_start},  // the command line wins
        {{"NUMEROV_LANG=es"}, {"--lang=en"}, english_start},
        {{"LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8", "LANGUAGE=en"}, {}, spanish_start},
        {{"LC_ALL=es_ES.UTF-8"}, {"--lang", "en"}, english_start},
    };
    for (const Case& c : cases) {
        // Drops any NUMEROV_LANG inherited from whoever runs the tests, or the cases that set none
        // would depend on it. env wants its options before the assignments, so those of the case
        // are appended after.
        std::vector<std::string> launcher = {"/usr/bin/env", "-u", "NUMEROV_LANG"};
        launcher.insert(launcher.end(), c.environment.begin(), c.environment.end());
        // With no input the dialogue stops at its first question, which is enough to tell the
        // language without computing anything.
        const auto run = run_numerov("", ".", launcher, c.arguments);
        const std::string shown = ::testing::PrintToString(c.environment) + ::testing::PrintToString(c.arguments);
        EXPECT_TRUE(run.output.starts_with(c.start)) << shown << "\n" << run.output;
        EXPECT_TRUE(run.output.ends_with("\nInput past end of file\n")) << shown;
        EXPECT_EQ(run.status, 1) << shown;
    }
}

TEST(DialogueLanguage, AnUnknownVariableIsToldAndTheDialogueStaysSpanish) {
    Folder folder;
    // An unknown value in the variable only warns and the session runs to its end with status 0,
    // whereas the same value given to --lang is refused with status 2.
    const auto run = run_numerov(typical_answers, folder.path, {"/usr/bin/env", "NUMEROV_LANG=fr"}, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with(spanish_start));
    EXPECT_EQ(run.errors, "numerov: NUMEROV_LANG='fr' is not a language of the dialogue (es or en); using es\n");
}

TEST(DialogueLanguage, AnUnknownLanguageIsAWrongCommandLine) {
    // The match is exact: capitals and full names are refused, and so is an empty value, although
    // an empty variable is accepted.
    for (const char* language : {"fr", "EN", "english", ""}) {
        Folder folder;
        const auto run = run_numerov(typical_answers, folder.path, {}, {"--lang", language});
        EXPECT_EQ(run.status, 2) << language;
        EXPECT_EQ(run.output, "") << language;
        // The answers would save psi.txt, so an empty folder shows that no session ran.
        EXPECT_TRUE(fs::is_empty(folder.path)) << language;
        EXPECT_EQ(run.errors, "numerov: unknown language '" + std::string(language) +
                                  "' for '--lang' (es or en)\n"
                                  "Try 'numerov --help' for more information.\n")
            << language;
    }
}

TEST(DialogueLanguage, TheStatusesAreTheSpanishOnes) {
    // The positive energy is accepted when typed; the failure comes only after the radius, the
    // last answer given.
    const auto fault = run_numerov("\n1\n1\n0\n0.5\n30\n", ".", {}, {"--lang", "en"});
    EXPECT_EQ(fault.status, 1);
    EXPECT_TRUE(fault.output.ends_with("energy= 0.5\nMax. calculation radius=30\n\nIllegal function call\n"))
        << fault.output;

    // Byte 3 arriving through the pipe acts as Ctrl+C: the 12 already typed is echoed, then the
    // break. Status 130 is 128 plus 2, the number of SIGINT.
    const auto broken = run_numerov("12\x03", ".", {}, {"--lang", "en"});
    EXPECT_EQ(broken.status, 130);
    EXPECT_EQ(broken.output, english_start + "12*Break*");
}

}  // namespace
}  // namespace numerov
