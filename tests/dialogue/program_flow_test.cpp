// The whole dialogue through the real driver, with scripted keys, a fixed
// clock and files in memory. Expected texts are written from the dialogue's
// rules by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/program.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace numerov {
namespace {

using testing::FixedClock;
using testing::MemoryFileSystem;
using testing::ScriptedConsole;
using testing::text_row;

// Drives the whole dialogue through run_program with scripted input and checks what comes out:
// exit status, echoed text, saved files or screen rows. A Session owns everything the program is
// handed, so each test queues its answers or keys first, then runs, then reads the results; status
// stays -1 until a run has ended. By default the console is a text stream and the tests compare
// output(); with Session(false) it stands for the window, and the tests read rows of shown()
// instead. Answers are matched to questions by position alone, so one entry too many or too few
// shifts all later ones.
struct Session {
    explicit Session(bool stream = true) : console(stream) {
        if (!stream) console.watch(screen);
    }
    // The screen as the program left it, before the display was restored.
    const ScreenModel& shown() const { return console.last_screen(); }

    // An empty string is still one answered line. Returns the session so that run() or further
    // console input can be chained.
    Session& answers(const std::vector<std::string>& lines) {
        for (const auto& line : lines) console.answer(line);
        return *this;
    }
    // Keeps the status as well as returning it, since most tests chain the call and look at the
    // status afterwards.
    int run() { return status = run_program(screen, console, clock, files); }
    const std::string& output() const { return console.output(); }
    // Gives an empty string for a missing file and for an empty one alike; where the difference
    // matters, tests ask files.file_count().
    std::string file(const std::string& name) const {
        const auto* record = files.file(name);
        return record ? record->bytes : std::string();
    }

    ScreenModel screen;
    ScriptedConsole console;
    FixedClock clock;
    MemoryFileSystem files;
    int status = -1;
};

// Each text must follow the one before it in `output`.
void expect_in_order(const std::string& output, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const auto& text : texts) {
        const std::size_t found = output.find(text, at);
        // ASSERT_NE leaves only this helper when a text is missing; the calling test goes on with
        // its other checks.
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": \"" << text << "\"\n"
                                            << output.substr(at, 400);
        // Searching resumes behind the match, so a text listed twice must occur twice. Other
        // output may stand between two texts, so whatever must be contiguous belongs in a single
        // string.
        at = found + text.size();
    }
}

std::size_t count_of(const std::string& output, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
    return count;
}

// The accented letters are single bytes, as in DOS code page 437, not UTF-8. A hex escape swallows
// every hex digit after it, so a letter from a to f or a digit placed right behind one would need
// a split literal.
const std::string title = "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov -paso variable\n";
// Built from title during initialization, so title must stay defined above it.
const std::string banner = title + "Velloran --  Feb 2004 V2.2\n\n";
const std::string menu =
    "Elegir potencial central:\n1 -> Hidrogenoide Z/r\n2 -> de Orsenda\n3 -> de Green-Sellin-Zachor\n";
// The prompts stop exactly where the typed answer is echoed, so prompt + answer + "\n" is one
// complete line of output.
const std::string q1 = "numero de puntos para el calculo [400] ? ";
const std::string zoom = "Ampliar origen un factor escala... [no]? ";
const std::string new_energy = "nuevo valor de la energia? [no]? ";
const std::string other = "otro c\xA0lculo con el mismo potencial? (s/n) [n]? ";
const std::string file_name = "nombre del fichero para guardar funcion de onda: [ninguno]? ";
const std::string radius = "Radio maximo de calculo=";

// Kind 1, Z = 1, L = 0, E = -0.5, Rmax = 30 with `points` as the answer to
// the point count; the rest declined, saved under psi.txt.
std::vector<std::string> typical(const std::string& points = "") {
    // In order: points, kind, Z, L, E, Rmax, zoom, new energy, the key wait at the density plot,
    // another calculation, file name. The wait prints no question of its own but still uses up an
    // entry.
    return {points, "1", "1", "0", "-0.5", "30", "", "", "", "n", "psi.txt"};
}

TEST(ProgramFlow, TheTypicalSessionAsAStream) {
    Session s;
    s.answers(typical()).run();
    EXPECT_EQ(s.status, 0);
    std::vector<std::string> expected = {banner + q1 + "\n" + menu + "? 1\ncarga nuclear=1\nmomento angular=0\n"
                                         "energia=-0.5\n" + radius + "30\n"
                                         "CALCULO DE LA FUNCION POR METODO DE NUMEROV\n"};
    // The default 400 becomes 401 points, and the counter runs from 400 down to 2, which makes 399
    // lines.
    for (int i = 400; i >= 2; --i) expected.push_back(" " + std::to_string(i) + " \n");
    // Only the first four decimals are fixed; the text after them is searched for separately, so
    // more digits may follow. The exact curve 2r exp(-r) peaks at r = 1 with 2/e = .7358.
    expected.push_back("NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO\nmaximo valor de la funcion  .7357");
    expected.push_back(" en r= .9978");
    expected.push_back(" \n" + zoom + "\n" + new_energy + "\n/p(r)/^2 (densidad de carga)\n" + other + "n\n" +
                       file_name + "psi.txt\n");
    expect_in_order(s.output(), expected);
    // The ordered search would accept trailing output; this shows that nothing follows the file
    // name.
    EXPECT_TRUE(s.output().ends_with(file_name + "psi.txt\n"));

    const std::string file = s.file("psi.txt");
    // The 401 follows the point count of the default answer; changing that count changes the
    // number of lines.
    EXPECT_EQ(count_of(file, "\r\n"), 7u + 401u);
    EXPECT_TRUE(file.ends_with("\r\n"));
    EXPECT_NE(file.find("\r\nEnergia E=-.5 " + std::string(14, ' ') + "Radio m\xA0ximo de c\xA0lculo= 30 \r\n"),
              std::string::npos);
}

TEST(ProgramFlow, ThePointCountIsMadeOdd) {
    // The expected counts fit 2 * floor(n / 2) + 1, with 0 and an empty answer taken as 400: 402
    // gives 2 * 201 + 1 = 403, and 3.5 gives 2 * 1 + 1 = 3.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "401"}, {"0", "401"}, {"400", "401"}, {"401", "401"}, {"402", "403"}, {"10", "11"}, {"3.5", "3"}};
    for (const auto& [answer, count] : cases) {
        Session s;
        s.answers(typical(answer)).run();
        EXPECT_EQ(s.status, 0) << answer;
        EXPECT_NE(s.file("psi.txt").find("P(r) en " + count + "  puntos\r\n"), std::string::npos) << answer;
    }
}

TEST(ProgramFlow, PointCountsBelowThreeAreRefused) {
    // Answers from 1 to 2 (not included) give a single point.
    for (const std::string answer : {"1", "0.5", "1.99"}) {
        // Only 0 itself stands for the default: 0.5 gives 2 * 0 + 1 = 1 point and is refused.
        Session s;
        s.answers({answer, "11"}).run();  // ends at the kind question
        expect_in_order(s.output(), {q1 + answer + "\n\nRedo from start\n" + q1 + "11\n" + menu});
    }
}

TEST(ProgramFlow, ImpossiblePointCountsStopTheProgram) {
    // By the same rule -0.5 gives 2 * (-1) + 1 = -1 points, and 32768 gives 32769, above the
    // 16-bit limit of 32767. These end the program, where a count of 1 only repeats the question.
    for (const std::string answer : {"-1", "-0.5", "-400", "32768", "1e30"}) {
        Session s;
        s.answers({answer}).run();
        EXPECT_EQ(s.status, 1) << answer;
        EXPECT_EQ(s.output(), banner + q1 + answer + "\n\nSubscript out of range\n") << answer;
    }
    Session largest;
    // The input ends at the angular momentum question, so acceptance is shown by the menu
    // appearing, without calculating 32767 points.
    largest.answers({"32766", "1", "1"}).run();  // 32767 points: accepted
    expect_in_order(largest.output(), {menu, "carga nuclear=1\nmomento angular=", "Input past end of file"});
}

TEST(ProgramFlow, EachKindAsksItsParameters) {
    struct Case {
        std::string kind;
        std::vector<std::string> prompts;
    };
    // Kinds other than 2 and 3, including a fraction and an empty answer, go from the charge
    // straight to the angular momentum.
    const std::vector<Case> cases = {
        {"1", {}},
        {"2", {"parametro A del potencial=", "parametro a1 del potencial=", "parametro a2 del potencial="}},
        {"3", {"parametro H del potencial=", "parametro D del potencial=", "Num electrones en el atomo N="}},
        {"0", {}}, {"4", {}}, {"2.5", {}}, {"", {}}};
    for (const Case& c : cases) {
        Session s;
        // For kinds 2 and 3 the last three answers fill the parameters and the input ends at L.
        // For the others they go to L, E and Rmax, so the runs end differently and the status is
        // not checked.
        s.answers({"", c.kind, "2", "0.5", "1", "2"}).run();
        std::string expected = menu + "? " + c.kind + "\ncarga nuclear=2\n";
        const std::vector<std::string> parameter_answers = {"0.5", "1", "2"};
        for (std::size_t i = 0; i < c.prompts.size(); ++i) expected += c.prompts[i] + parameter_answers[i] + "\n";
        expected += "momento angular=";
        expect_in_order(s.output(), {expected});
        // The third prompt of kind 3 speaks of electrons and does not contain the counted word,
        // hence 2 and not 3.
        const std::size_t parameters = c.kind == "2" ? 3u : c.kind == "3" ? 2u : 0u;
        EXPECT_EQ(count_of(s.output(), "parametro"), parameters) << c.kind;
    }
}

TEST(ProgramFlow, TheZoomLoopRedrawsForEveryPositiveFactor) {
    Session s;
    // The factors 10 and 1 each bring the zoom question back; -3 ends the loop just as an empty
    // answer does.
    s.answers({"", "1", "1", "0", "-0.5", "30", "10", "1", "-3", "", "", "", ""}).run();
    EXPECT_EQ(s.status, 0);
    expect_in_order(s.output(), {zoom + "10\n" + zoom + "1\n" + zoom + "-3\n" + new_energy + "\n/p(r)"});
    // The maximum is reported once, so a redraw reuses the calculated curve.
    EXPECT_EQ(count_of(s.output(), "maximo valor"), 1u);
}

TEST(ProgramFlow, ZoomFactorsOutsideTheGridStillDraw) {
    // Below 1 the window reaches past Rmax (the curve stops at the last grid
    // point); far above, no grid point is left inside (axes and marks only).
    Session s;
    // With Rmax = 30 the factor 0.5 widens the window to 60, and 10000 narrows it to 0.003.
    s.answers({"", "1", "1", "0", "-0.5", "30", "0.5", "10000", "1e-30", "", "", "", "", ""}).run();
    EXPECT_EQ(s.status, 0);
    expect_in_order(s.output(), {zoom + "0.5\n" + zoom + "10000\n" + zoom + "1e-30\n" + zoom + "\n" + new_energy});
}

TEST(ProgramFlow, AZoomRedrawClearsTheScreen) {
    Session s(false);
    s.answers({"", "1", "1", "0", "-0.5", "30", "10"}).run();
    // The screen was cleared before the redraw: the question stands on top,
    // and the report of the ended input follows it.
    EXPECT_EQ(s.status, 1);
    // The space that ends the prompt is left out of the comparison.
    EXPECT_EQ(text_row(s.shown(), 1).substr(0, zoom.size() - 1), zoom.substr(0, zoom.size() - 1));
    EXPECT_EQ(text_row(s.shown(), 2).substr(0, 22), "Input past end of file");
}

TEST(ProgramFlow, ANegativeNewEnergyAsksTheRadiusAgain) {
    Session s;
    // After -0.125 the next entry, 40, answers the radius; zoom, new energy, the key wait and the
    // repeat question then take the four empty ones.
    s.answers({"", "1", "1", "0", "-0.5", "30", "", "-0.125", "40", "", "", "", "", "e.txt"}).run();
    EXPECT_EQ(s.status, 0);
    expect_in_order(s.output(), {new_energy + "-0.125\n" + radius + "40\nCALCULO", "maximo valor", zoom + "\n" +
                                 new_energy + "\n/p(r)"});
    EXPECT_EQ(count_of(s.output(), "momento angular="), 1u);
    // The energy field keeps its width of 18 characters: "-.125" with 13 spaces here, "-.5" with
    // 15 in the typical session.
    EXPECT_NE(s.file("e.txt").find("Energia E=-.125 " + std::string(12, ' ') + "Radio m\xA0ximo de c\xA0lculo= 40 "),
              std::string::npos);
}

TEST(ProgramFlow, AZeroOrPositiveNewEnergyKeepsTheShownOne) {
    // A positive value counts as declining here, whereas 0.5 at the first energy question ends the
    // program with a failure.
    for (const std::string answer : {"", "0", "0.3"}) {
        Session s;
        s.answers({"", "1", "1", "0", "-0.5", "30", "", answer, "", "", "e.txt"}).run();
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(count_of(s.output(), "CALCULO DE LA FUNCION"), 1u);
        EXPECT_NE(s.file("e.txt").find("Energia E=-.5 "), std::string::npos) << answer;
    }
}

TEST(ProgramFlow, OnlyALowerCaseSRepeatsTheCalculation) {
    Session again;
    // After "s" the questions resume at L, keeping potential, charge and point count. The file
    // name is asked once, after the last calculation.
    again.answers({"", "1", "1", "0", "-0.5", "30", "", "", "", "s", "1", "-0.125", "30", "", "", "", "n", ""})
        .run();
    EXPECT_EQ(again.status, 0);
    expect_in_order(again.output(), {other + "s\nmomento angular=1\nenergia=-0.125\n" + radius + "30\n"});
    EXPECT_EQ(count_of(again.output(), "Elegir potencial"), 1u);

    for (const std::string answer : {"S", "si", "", "n"}) {
        Session s;
        s.answers({"", "1", "1", "0", "-0.5", "30", "", "", "", answer, ""}).run();
        EXPECT_EQ(s.status, 0);
        EXPECT_TRUE(s.output().ends_with(other + answer + "\n" + file_name + "\n")) << answer;
        EXPECT_EQ(s.files.file_count(), 0u) << answer;  // an empty name saves nothing
    }
}

TEST(ProgramFlow, ATooLargeRadiusIsAskedAgain) {
    Session s;
    // The refusal comes before the calculation starts, and 30 answers the repeated question.
    s.answers({"", "1", "1", "0", "-0.5", "200", "30", "", "", "", "n", ""}).run();
    EXPECT_EQ(s.status, 0);
    expect_in_order(s.output(), {radius + "200\nradio maximo demasiado grande\n" + radius + "30\nCALCULO"});
}

TEST(ProgramFlow, CalculationFaultsEndInTheFailureReport) {
    struct Case {
        std::vector<std::string> answers;
        std::string ending;
    };
    // The single counter line places the fault: a positive energy fails before the heading is
    // printed, the other cases right after the first count. An empty radius acts as 0, and the
    // last case has D = 0.
    const std::string counter = "CALCULO DE LA FUNCION POR METODO DE NUMEROV\n 400 \n";
    const std::vector<Case> cases = {
        {{"", "1", "1", "0", "0.5", "30"}, radius + "30\n\nIllegal function call\n"},
        {{"", "1", "1", "0", "-0.5", "0"}, radius + "0\n" + counter + "\nOverflow\n"},
        {{"", "1", "1", "0", "-0.5", ""}, radius + "\n" + counter + "\nOverflow\n"},
        {{"", "3", "1", "1", "0", "2", "0", "-0.5", "30"}, radius + "30\n" + counter + "\nDivision by zero\n"},
    };
    for (const Case& c : cases) {
        Session s;
        s.answers(c.answers).run();
        EXPECT_EQ(s.status, 1);
        EXPECT_TRUE(s.output().ends_with(c.ending)) << s.output().substr(s.output().size() - 200);
        EXPECT_EQ(s.files.file_count(), 0u);
    }
}

TEST(ProgramFlow, TheFailureReportOnTheScreenWaitsForAKey) {
    Session s(false);
    s.answers({"", "1", "1", "0", "0.5", "30"});
    // Queued behind the answers, so it is left for the wait that follows the report.
    s.console.press(KeyKind::Character, 'x');
    s.run();
    EXPECT_EQ(s.status, 1);
    // Rows: the banner (3), Q1, the menu (4), the kind, Z, L, E, Rmax.
    EXPECT_EQ(text_row(s.shown(), 13), "Radio maximo de calculo=30");
    EXPECT_EQ(text_row(s.shown(), 14), "");
    EXPECT_EQ(text_row(s.shown(), 15), "Illegal function call");
    EXPECT_EQ(text_row(s.shown(), 16), "");
    EXPECT_EQ(text_row(s.shown(), 17), "Hit any key to return to system");
    EXPECT_EQ(s.shown().text_cursor(), (TextCursor{18, 1}));
    EXPECT_EQ(s.console.keys_left(), 0u);
    EXPECT_GE(s.console.discards(), 1);
    // Asks the live screen, because shown() holds the picture from before the restoration.
    EXPECT_FALSE(s.screen.graphics_active());  // the display was restored
}

TEST(ProgramFlow, TheResultsFileFailsWithItsCause) {
    Session s;
    // The refusal must be set before the run. It strikes at the last question, and the program
    // ends without asking for another name.
    s.files.refuse("nada/psi.txt", message::path_not_found);
    s.answers({"", "1", "1", "0", "-0.5", "30", "", "", "", "", "nada/psi.txt"}).run();
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.output().ends_with(file_name + "nada/psi.txt\n\nPath not found\n"));
}

TEST(ProgramFlow, AFailingWriteKeepsWhatWasWritten) {
    Session s;
    s.answers(typical());
    // Let the second write-out of psi.txt fail: the first 512 bytes stay.
    struct FailingFiles final : FileSystem {
        // Shared with the output file handed to the program, so the bytes and the close count can
        // still be read after that file is destroyed.
        std::shared_ptr<testing::MemoryFileRecord> record = std::make_shared<testing::MemoryFileRecord>();
        std::unique_ptr<OutputFile> create_or_replace(std::string_view) override {
            record->failing_write = 2;
            record->fail_message = message::disk_full;
            return std::make_unique<testing::MemoryOutputFile>(record);
        }
    } failing;
    // Called directly because Session::run() would pass the session's own files; the status is
    // therefore stored by hand.
    s.status = run_program(s.screen, s.console, s.clock, failing);
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.output().ends_with("psi.txt\n\nDisk full\n"));
    EXPECT_EQ(failing.record->bytes.size(), 512u);
    // The file is closed exactly once even though a write failed.
    EXPECT_EQ(failing.record->close_calls, 1);
}

TEST(ProgramFlow, CtrlCWhileTypingIsTheBreak) {
    Session stream;
    // Home moves the cursor back to the start of the input, yet *Break* must appear behind the
    // typed 12 and not over it.
    stream.console.type("12").press(KeyKind::Home).press(KeyKind::CtrlC);
    stream.run();
    EXPECT_EQ(stream.status, 130);
    EXPECT_EQ(stream.output(), banner + q1 + "12*Break*");

    Session window(false);
    // The window needs one more key than the stream, for the wait after the break.
    window.console.type("12").press(KeyKind::Home).press(KeyKind::CtrlC).press(KeyKind::Enter);
    window.run();
    EXPECT_EQ(window.status, 130);
    EXPECT_EQ(text_row(window.shown(), 4), q1 + "12*Break*");
    EXPECT_EQ(text_row(window.shown(), 5), "Hit any key to return to system");
}

TEST(ProgramFlow, TheBreakAlsoEndsTheKeyWait) {
    Session s(false);
    s.answers({"", "1", "1", "0", "-0.5", "30", "", ""});
    // The answers stop just before the density plot's wait, so Ctrl+Break arrives there; Enter
    // ends the final wait.
    s.console.press(KeyKind::CtrlBreak).press(KeyKind::Enter);
    s.run();
    EXPECT_EQ(s.status, 130);
    EXPECT_EQ(text_row(s.shown(), 2).substr(0, 7), "*Break*");
}

TEST(ProgramFlow, AnyKeyEndsTheWaitInTheWindow) {
    // Ctrl+C is an ordinary key in this wait, although it breaks while an answer is being typed;
    // Ctrl+Break breaks here too.
    for (KeyKind kind : {KeyKind::Function, KeyKind::Left, KeyKind::Escape, KeyKind::Character, KeyKind::CtrlC}) {
        Session s(false);
        s.answers({"", "1", "1", "0", "-0.5", "30", "", ""});
        s.console.press(kind, 'q').answer("n").answer("");
        s.run();
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(text_row(s.shown(), 2), other + "n");  // the key is not part of the answer
    }
}

TEST(ProgramFlow, QuitRequestsEndAtOnce) {
    // 130 and 143 are the shell convention of 128 plus the signal number, for SIGINT (2) and
    // SIGTERM (15). Closing the window counts as a normal end.
    const std::vector<std::pair<QuitReason, int>> cases = {
        {QuitReason::WindowClosed, 0}, {QuitReason::Interrupt, 130}, {QuitReason::Terminate, 143}};
    for (const auto& [reason, status] : cases) {
        Session s;
        // The quit arrives while the nuclear charge is being asked.
        s.answers({"", "1"}).console.then_quit(reason);
        s.run();
        EXPECT_EQ(s.status, status);
        EXPECT_EQ(s.output().ends_with("*Break*"), reason == QuitReason::Interrupt);
        EXPECT_FALSE(s.screen.graphics_active());
    }
}

TEST(ProgramFlow, TheEndOfInputIsReported) {
    Session s;
    s.answers({"", "1"}).run();
    EXPECT_EQ(s.status, 1);
    // The report starts with a line feed. Here the prompt line is still open, so no blank line
    // appears, unlike after an answered question.
    EXPECT_EQ(s.output(), banner + q1 + "\n" + menu + "? 1\ncarga nuclear=\nInput past end of file\n");
}

}  // namespace
}  // namespace numerov
