// The example answer files that the package installs: each runs through the
// stream to status 0 and gives what its calculation gives by hand.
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

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct Example {
    const char* file;
    const char* saved;
    int header_lines;                  // 7 for kind 1, 10 for kinds 2 and 3
    std::vector<std::string> in_output;  // each once, in this order
    std::vector<std::string> in_saved;
};

// Hydrogen's 1s function is 2r e^-r, largest at r = 1 with 2/e = 0.73576;
// the grid point nearest (i = 103 of 401 up to 30) is r = 0.99788. Its 2p
// function r^2 e^(-r/2) / (2 sqrt 6) is largest at r = 4 with
// 16 e^-2 / (2 sqrt 6) = 0.44200; up to 40 the nearest point is i = 186,
// r = 4.0067.
const Example examples[] = {
    {"hydrogen-1s.txt", "psi.txt", 7,
     {"maximo valor de la funcion  .7357512  en r= .9978781 \n"},
     {"Potencial Hidrogenoide Z/r\r\n", "Energia E=-.5 "}},
    {"zoom.txt", "zoom.txt", 7,
     {"[no]? 10\n", "[no]? 3\n", "Ampliar origen un factor escala... [no]? \n"},
     {"Energia E=-.5 "}},
    {"second-calculation.txt", "hydrogen-2p.txt", 7,
     {"energia=-0.45\n", "nuevo valor de la energia? [no]? -0.5\n", "en r= .9978781 \n",
      "(s/n) [n]? s\nmomento angular=1\nenergia=-0.125\n", "maximo valor de la funcion  .44"},
     {"Momento angular L= 1 ", "Energia E=-.125 ", "Radio m\xA0ximo de c\xA0lculo= 40 \r\n"}},
    {"orsenda.txt", "orsenda.txt", 10,
     {"parametro A del potencial=0.5\nparametro a1 del potencial=1\nparametro a2 del potencial=3\n"},
     {"Potencial de Orsenda\r\n", " Parametro A del potencial= .5 \r\n", " Parametro a2 del potencial= 3 \r\n"}},
    {"green-sellin-zachor.txt", "gsz.txt", 10,
     {"parametro H del potencial=1\nparametro D del potencial=0.5\nNum electrones en el atomo N=3\n"},
     {"Potencial de Green-Sellin-Zachor\r\n", " Parametro D del potencial= .5 \r\n",
      " Numero de electrones en el atomo N= 3 \r\n"}},
};

TEST(ExampleAnswers, EachRunsToItsEndAndSavesItsCalculation) {
    const fs::path folder_of_examples = fs::path(NUMEROV_SOURCE_DIR) / "examples" / "answers";
    std::size_t found = 0;
    for (const auto& entry : fs::directory_iterator(folder_of_examples)) found += entry.path().extension() == ".txt";
    EXPECT_EQ(found, std::size(examples)) << "an example without its case here";

    for (const Example& example : examples) {
        char pattern[] = "/tmp/numerov-example-XXXXXX";
        const fs::path folder = mkdtemp(pattern);
        const auto run = testing::run_numerov(read_file(folder_of_examples / example.file), folder);
        const std::string saved = read_file(folder / example.saved);
        fs::remove_all(folder);

        EXPECT_EQ(run.status, 0) << example.file << "\n" << run.output;
        EXPECT_EQ(run.errors, "") << example.file;
        std::size_t at = 0;
        for (const std::string& part : example.in_output) {
            const std::size_t next = run.output.find(part, at);
            EXPECT_NE(next, std::string::npos) << example.file << ": " << part;
            if (next != std::string::npos) at = next + part.size();
        }
        for (const std::string& part : example.in_saved) {
            EXPECT_EQ(count_of(saved, part), 1u) << example.file << ": " << part;
        }
        EXPECT_EQ(count_of(saved, "\r\n"), static_cast<std::size_t>(example.header_lines + 401)) << example.file;
    }
}

}  // namespace
}  // namespace numerov
