/*
 * Turns a text stream's bytes into keys, one byte at a time, and gives what it refuses a printable
 * name. feed() passes the byte to decode(), which treats line ends and control bytes itself and
 * leaves the rest to the UTF-8 decoder. Completed keys, refusals included, go through counted(),
 * so that end_of_input() knows whether the last line still needs its Enter. When a step reports
 * the byte as unused, the caller has to feed that byte again.
 */
#include "consoles/stream/stream_key_decoder.h"

#include <cstdio>
#include <string_view>

#include "consoles/typed_character.h"

namespace numerov {

namespace {

Key key_of(KeyKind kind) { return Key{kind, 0}; }

std::string code_point_name(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    std::string name = text;
    if (character == 0) name += " (NUL)";
    if (character == '\t') name += " (TAB)";
    return name;
}

std::string bytes_name(std::string_view bytes, std::string_view why) {
    std::string name = bytes.size() == 1 ? "byte" : "bytes";
    for (const char byte : bytes) {
        char text[8];
        // The cast to an unsigned byte comes first because char may be signed: 0xE2 would
        // otherwise widen to 0xFFFFFFE2 and not fit the buffer.
        std::snprintf(text, sizeof text, " 0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(byte)));
        name += text;
    }
    return name + " (" + std::string(why) + ")";
}

}  // namespace

StreamKeyDecoder::Step StreamKeyDecoder::feed(std::uint8_t byte) {
    Step step = decode(byte);
    if (step.key) step.key = counted(*step.key);
    return step;
}

// Each call moves one stage on. After "A" and a lone 0xE2 the first call refuses the sequence,
// which counts as a key on the line, the second gives Enter and clears the flag, and the third
// gives EndOfInput.
Key StreamKeyDecoder::end_of_input() {
    if (m_utf8.in_sequence()) {
        m_utf8.break_off();
        return counted(refused(bytes_name(m_sequence, "UTF-8 cut short")));
    }
    if (!m_line_has_keys) return key_of(KeyKind::EndOfInput);
    m_line_has_keys = false;
    return key_of(KeyKind::Enter);
}

// Only the latest key decides: Enter closes the line, anything else opens it. Even a Backspace
// that empties the line leaves it open, so it still gets its Enter at the end of the input.
Key StreamKeyDecoder::counted(Key key) {
    m_line_has_keys = key.kind != KeyKind::Enter;
    return key;
}

Key StreamKeyDecoder::refused(std::string name) {
    m_refused_name = std::move(name);
    return key_of(KeyKind::Unmappable);
}

// The stream cannot beep: a refused character is named instead.
Key StreamKeyDecoder::key_of_character(char32_t character) {
    const Key key = key_of_typed_character(character);
    if (key.kind == KeyKind::Unmappable) return refused(code_point_name(character));
    return key;
}

StreamKeyDecoder::Step StreamKeyDecoder::decode(std::uint8_t byte) {
    if (m_utf8.in_sequence()) {
        switch (m_utf8.feed(byte)) {
        case Utf8Decoder::Step::Incomplete:
            m_sequence += static_cast<char>(byte);
            return {};
        case Utf8Decoder::Step::Character:
            return {key_of_character(m_utf8.character())};
        case Utf8Decoder::Step::BrokenOff:
        case Utf8Decoder::Step::Invalid:
            // The sequence broke off: it is refused, and the byte that broke
            // it starts the next key.
            return {refused(bytes_name(m_sequence, "UTF-8 cut short")), false};
        }
    }
    // The flag lives for one byte only, so CR LF LF gives two Enters: the first LF is swallowed
    // and clears it, the second counts.
    const bool after_carriage_return = m_after_carriage_return;
    m_after_carriage_return = false;
    switch (byte) {
    case '\r':
        m_after_carriage_return = true;
        return {key_of(KeyKind::Enter)};
    case '\n':
        if (after_carriage_return) return {};  // the second half of a CR LF line end
        return {key_of(KeyKind::Enter)};
    case 0x08:
    case 0x7F:
        return {key_of(KeyKind::Backspace)};
    case 0x1B:
        return {key_of(KeyKind::Escape)};
    case 0x03:
        return {key_of(KeyKind::CtrlC)};
    default:
        break;
    }
    if (byte < 0x20) return {refused(code_point_name(static_cast<char32_t>(byte)))};
    switch (m_utf8.feed(byte)) {
    case Utf8Decoder::Step::Incomplete:
        // Starts the list afresh, since a completed character leaves its bytes behind in it.
        m_sequence.assign(1, static_cast<char>(byte));
        return {};
    case Utf8Decoder::Step::Character:
        return {key_of_character(m_utf8.character())};
    case Utf8Decoder::Step::Invalid:
    case Utf8Decoder::Step::BrokenOff:
        break;
    }
    return {refused(bytes_name(std::string(1, static_cast<char>(byte)), "not UTF-8"))};
}

}  // namespace numerov
