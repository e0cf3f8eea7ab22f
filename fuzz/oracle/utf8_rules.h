#pragma once
// UTF-8 by enumeration: every Unicode scalar value encoded by the table of
// its four ranges, and the sets of whole sequences and of their proper
// beginnings that follow. A decoder fed bytes one at a time then only has
// to ask whether what it holds is a whole sequence, a beginning, or neither.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oracle {

inline bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// The encoding of a scalar value: 7, 11, 16 or 21 bits.
inline std::string utf8_encoding(char32_t c) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t byte) { bytes += static_cast<char>(byte); };
    if (c <= 0x7F) {
        put(c);
    } else if (c <= 0x7FF) {
        put(0xC0 + (c >> 6));
        put(0x80 + (c % 64));
    } else if (c <= 0xFFFF) {
        put(0xE0 + (c >> 12));
        put(0x80 + (c >> 6) % 64);
        put(0x80 + c % 64);
    } else {
        put(0xF0 + (c >> 18));
        put(0x80 + (c >> 12) % 64);
        put(0x80 + (c >> 6) % 64);
        put(0x80 + c % 64);
    }
    return bytes;
}

// 1 to 4 bytes and their count as one number.
inline std::uint64_t sequence_key(const std::string& bytes) {
    std::uint64_t key = bytes.size();
    for (unsigned char b : bytes) key = (key << 8) | b;
    return key;
}

class Utf8Tables {
public:
    Utf8Tables() {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (!is_scalar_value(c)) continue;
            const std::string bytes = utf8_encoding(c);
            m_whole.emplace_back(sequence_key(bytes), c);
            for (std::size_t length = 1; length < bytes.size(); ++length)
                m_beginnings.push_back(sequence_key(bytes.substr(0, length)));
        }
        std::sort(m_whole.begin(), m_whole.end());
        std::sort(m_beginnings.begin(), m_beginnings.end());
        m_beginnings.erase(std::unique(m_beginnings.begin(), m_beginnings.end()), m_beginnings.end());
    }

    // The character these bytes encode, if they are one whole sequence.
    bool whole(const std::string& bytes, char32_t& character) const {
        const std::uint64_t key = sequence_key(bytes);
        const auto found = std::lower_bound(m_whole.begin(), m_whole.end(),
                                            std::pair<std::uint64_t, char32_t>{key, 0});
        if (found == m_whole.end() || found->first != key) return false;
        character = found->second;
        return true;
    }

    bool beginning(const std::string& bytes) const {
        return std::binary_search(m_beginnings.begin(), m_beginnings.end(), sequence_key(bytes));
    }

    static const Utf8Tables& get() {
        static const Utf8Tables tables;
        return tables;
    }

private:
    std::vector<std::pair<std::uint64_t, char32_t>> m_whole;
    std::vector<std::uint64_t> m_beginnings;
};

// A byte-at-a-time decoder on the tables: the longest beginning of a valid
// sequence is held; a byte that cannot continue it breaks it off untaken.
class Utf8Model {
public:
    enum class Step { Incomplete, Character, Invalid, BrokenOff };

    Step feed(std::uint8_t byte) {
        const Utf8Tables& tables = Utf8Tables::get();
        const std::string extended = m_held + static_cast<char>(byte);
        if (tables.whole(extended, m_character)) {
            m_held.clear();
            return Step::Character;
        }
        if (tables.beginning(extended)) {
            m_held = extended;
            return Step::Incomplete;
        }
        const bool was_holding = !m_held.empty();
        m_held.clear();
        return was_holding ? Step::BrokenOff : Step::Invalid;
    }

    char32_t character() const { return m_character; }
    bool in_sequence() const { return !m_held.empty(); }

private:
    std::string m_held;
    char32_t m_character = 0;
};

}  // namespace oracle
