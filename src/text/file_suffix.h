#pragma once
// Whether a file name ends in a suffix (".svg"), its letters in either case:
// a name typed as VIEW.PDF is still a PDF.
#include <cstddef>
#include <string_view>

namespace numerov {

inline bool has_suffix_ignoring_case(std::string_view name, std::string_view lower_case_suffix) {
    if (name.size() < lower_case_suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - lower_case_suffix.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_case_suffix[i]) return false;
    }
    return true;
}

}  // namespace numerov
