/*
 * Looks up in a fixed table which console comes after the one tried last, and names the program
 * that runs a console. Nothing is remembered between calls: the caller passes the last try back
 * in.
 */
#include "programs/start/console_route.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace numerov {

namespace {

struct Route {
    ConsoleChoice wanted;
    std::array<std::optional<ConsoleChoice>, 2> tries;
};

// Each wanted choice needs its row here, since next_console dereferences the row it finds without
// a check.
constexpr Route routes[] = {
    {ConsoleChoice::Automatic, {ConsoleChoice::Window, ConsoleChoice::Terminal}},
    {ConsoleChoice::Window, {ConsoleChoice::Window, std::nullopt}},
    {ConsoleChoice::Terminal, {ConsoleChoice::Terminal, std::nullopt}},
    {ConsoleChoice::Stream, {ConsoleChoice::Stream, std::nullopt}},
};

}  // namespace

const char* program_of(ConsoleChoice console) {
    switch (console) {
        case ConsoleChoice::Window: return "numerov-window";
        case ConsoleChoice::Terminal: return "numerov-terminal";
        case ConsoleChoice::Stream:
        case ConsoleChoice::Automatic: break;
    }
    return "numerov";
}

std::optional<ConsoleChoice> next_console(ConsoleChoice wanted, std::optional<ConsoleChoice> tried) {
    const auto route = std::find_if(std::begin(routes), std::end(routes),
                                    [&](const Route& r) { return r.wanted == wanted; });
    if (!tried) return route->tries.front();
    const auto at = std::find(route->tries.begin(), route->tries.end(), tried);
    if (at == route->tries.end() || std::next(at) == route->tries.end()) return std::nullopt;
    // This may be an empty slot, which is the answer none: Window wanted and Window tried gives
    // the nullopt after it.
    return *std::next(at);
}

}  // namespace numerov
