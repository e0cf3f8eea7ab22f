// Emscripten 3.1.6 (Debian 12) ships a libc++ whose <bit> has no
// std::bit_cast yet, though its clang has the builtin that implements it.
// Included before every source of the web build; gone once the library has it.
#pragma once
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
