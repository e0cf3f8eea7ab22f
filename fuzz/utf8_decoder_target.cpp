// The UTF-8 byte decoder of the stream and the window against a decoder
// built on the enumerated encodings, and code page 437 through UTF-8 and
// back. The input is fed byte by byte, a broken-off byte again, as the
// stream does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "oracle/utf8_rules.h"
#include "report.h"
#include "text/cp437.h"

namespace {

using Step = oracle::Utf8Model::Step;

// Translates by name rather than by number, so the comparison below holds even if the two enums
// order their steps differently.
Step step_of(numerov::Utf8Decoder::Step step) {
    switch (step) {
    case numerov::Utf8Decoder::Step::Incomplete: return Step::Incomplete;
    case numerov::Utf8Decoder::Step::Character: return Step::Character;
    case numerov::Utf8Decoder::Step::Invalid: return Step::Invalid;
    case numerov::Utf8Decoder::Step::BrokenOff: return Step::BrokenOff;
    }
    return Step::Invalid;
}

// step is the model's Step as an int and indexes names directly, so the names must stand in that
// enum's order and a new step needs its own.
std::string describe(int step, bool in_sequence, char32_t character) {
    static const char* const names[] = {"incomplete", "character", "invalid", "broken off"};
    char text[80];
    std::snprintf(text, sizeof text, "%s U+%04X%s", names[step], static_cast<unsigned>(character),
                  in_sequence ? ", in a sequence" : "");
    return text;
}

// Feeds both state machines the same bytes and compares them after every step, so a report names
// the byte where they part.
void check_decoder(std::string_view input) {
    numerov::Utf8Decoder decoder;
    oracle::Utf8Model model;
    for (std::size_t at = 0; at < input.size();) {
        const auto byte = static_cast<std::uint8_t>(input[at]);
        const int got = static_cast<int>(step_of(decoder.feed(byte)));
        const int expected = static_cast<int>(model.feed(byte));
        // The characters are compared only after a complete one; for other steps the reports show
        // 0 instead.
        const bool character = expected == static_cast<int>(Step::Character);
        if (got != expected || decoder.in_sequence() != model.in_sequence() ||
            (character && decoder.character() != model.character())) {
            char what[64];
            std::snprintf(what, sizeof what, "UTF-8 decoder at byte %zu (0x%02X)", at, byte);
            fuzzing::disagreement(what, input,
                                  describe(got, decoder.in_sequence(), character ? decoder.character() : 0),
                                  describe(expected, model.in_sequence(), character ? model.character() : 0));
        }
        // A broken-off byte has ended the sequence before it but is not consumed itself. With C3
        // 41 the 41 first gives BrokenOff, at stays 1, and the same 41 is fed again as the letter
        // A. The loop relies on that second feeding giving another step.
        if (expected != static_cast<int>(Step::BrokenOff)) ++at;
    }
    // Input can end inside a sequence, as a lone C3 does; break_off must then leave the decoder
    // with none open.
    decoder.break_off();
    if (decoder.in_sequence()) fuzzing::disagreement("UTF-8 decoder after break_off", input, "in a sequence", "none");
}

// Every byte as its character in UTF-8, and that character back to the byte.
void check_code_page(std::string_view input) {
    std::string expected;
    for (unsigned char byte : input) {
        const char32_t character = numerov::unicode_of_cp437(byte);
        if (!oracle::is_scalar_value(character)) {
            fuzzing::disagreement("code page 437 character", input, "not a scalar value", "one");
        }
        expected += oracle::utf8_encoding(character);
        const auto back = numerov::cp437_of_unicode(character);
        if (!back || *back != byte) {
            fuzzing::disagreement("code page 437 round trip", std::string(1, static_cast<char>(byte)),
                                  back ? std::to_string(*back) : "no code", std::to_string(byte));
        }
    }
    const std::string got = numerov::utf8_of_cp437(input);
    if (got != expected) {
        fuzzing::disagreement("UTF-8 of code page 437", input, fuzzing::printable(got),
                              fuzzing::printable(expected));
    }
}

// Every 4 bytes as a character: its code, if any, names it; UTF-8 encodes it,
// or U+FFFD for what is no character.
void check_characters(std::string_view input) {
    for (std::size_t at = 0; at + 4 <= input.size(); at += 4) {
        char32_t character = 0;
        // Builds the character from the last byte to the first, the lowest byte standing first: 41
        // 00 00 00 becomes U+0041. The cast to an unsigned byte keeps high bytes from spreading
        // their sign bit.
        for (std::size_t i = 4; i-- > 0;) character = (character << 8) | static_cast<std::uint8_t>(input[at + i]);
        const std::string_view chunk = input.substr(at, 4);
        std::string got;
        numerov::append_utf8(got, character);
        // Surrogates such as D800 and values above 10FFFF are not scalar values, so the encoding
        // of U+FFFD is expected for them.
        const std::string expected = oracle::utf8_encoding(oracle::is_scalar_value(character) ? character : 0xFFFD);
        if (got != expected) {
            fuzzing::disagreement("append_utf8", chunk, fuzzing::printable(got), fuzzing::printable(expected));
        }
        const auto code = numerov::cp437_of_unicode(character);
        int expected_code = -1;
        // The inverse is derived from the forward mapping by trying all 256 codes; -1 stands for a
        // character the code page lacks.
        for (int c = 0; c < 256; ++c)
            if (numerov::unicode_of_cp437(static_cast<std::uint8_t>(c)) == character) expected_code = c;
        if ((code ? *code : -1) != expected_code) {
            fuzzing::disagreement("cp437_of_unicode", chunk, std::to_string(code ? *code : -1),
                                  std::to_string(expected_code));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_decoder(input);
    check_code_page(input);
    check_characters(input);
    return 0;
}
