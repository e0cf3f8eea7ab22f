// Turns the readable font asset into C++ data. The asset holds, for every code
// 0x00 ... 0xFF once and in order, a line "0xHH U+XXXX NAME" followed by eight
// rows of eight '#' (lit) or '.' (unlit); blank lines and lines starting with
// ';' are skipped. Anything else is refused, so a glyph cannot go missing.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool is_skipped(const std::string& line) { return line.empty() || line[0] == ';'; }

// "0xHH U+XXXX NAME" for `code`.
bool is_header_of(const std::string& line, unsigned code) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "0x%02X ", code);
    if (line.rfind(expected, 0) != 0 || line.size() < 13 || line.compare(5, 2, "U+") != 0) return false;
    for (std::size_t i = 7; i < 11; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
    }
    return line[11] == ' ';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font_data ASSET OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_font_data: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!is_skipped(line)) lines.push_back(line);
    }
    std::vector<unsigned> rows;
    std::size_t at = 0;
    for (unsigned code = 0; code < 256; ++code) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "0x%02X ", code);
        if (at >= lines.size() || !is_header_of(lines[at], code)) {
            std::cerr << "make_font_data: expected the line \"" << expected
                      << "U+XXXX NAME\" at entry " << at / 9 << "\n";
            return 1;
        }
        ++at;
        for (int r = 0; r < 8; ++r, ++at) {
            if (at >= lines.size() || lines[at].size() != 8 ||
                lines[at].find_first_not_of("#.") != std::string::npos) {
                std::cerr << "make_font_data: glyph " << expected << "row " << r
                          << " is not 8 of '#' and '.'\n";
                return 1;
            }
            unsigned bits = 0;
            for (char c : lines[at]) bits = (bits << 1) | (c == '#' ? 1U : 0U);
            rows.push_back(bits);
        }
    }
    if (at != lines.size()) {
        std::cerr << "make_font_data: text after the last glyph\n";
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Generated from the font asset by make_font_data; edit the asset instead.\n"
           "#include \"screen/font.h\"\n\nnamespace numerov {\nnamespace {\n"
           "constexpr std::array<Glyph, 256> glyphs{{\n";
    for (unsigned code = 0; code < 256; ++code) {
        out << "    {{";
        for (int r = 0; r < 8; ++r) out << (r ? ", " : "") << rows[code * 8 + r];
        out << "}},\n";
    }
    out << "}};\n}  // namespace\n\nconst Glyph& glyph_of(std::uint8_t code) { return glyphs[code]; }\n\n"
           "}  // namespace numerov\n";
    return out ? 0 : 1;
}
