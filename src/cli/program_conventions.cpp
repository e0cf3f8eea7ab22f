#include "cli/program_conventions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/printable_text.h"

#ifndef NUMEROV_RELEASE
#define NUMEROV_RELEASE "unknown"
#endif

namespace numerov::cli {

namespace {

// The name under which a reader knows the option getopt_long has just
// returned: the whole long name even where an abbreviation was typed, and a
// short option by its long name when it has one.
std::string name_of(int got, int long_index, const option* long_options) {
    if (long_index >= 0) return std::string("--") + long_options[long_index].name;
    for (const option* o = long_options; o->name != nullptr; ++o) {
        if (o->flag == nullptr && o->val == got) return std::string("--") + o->name;
    }
    return std::string("-") + char(got);
}

// The option getopt_long has just refused, as it was written ("--screens",
// "--nonsense", "-x"): a long one is the word before optind, a short one is
// optopt (which may stand inside a cluster such as -hx).
std::string refused_option(char* const argv[]) {
    std::string_view word = argv[optind - 1];
    if (word.starts_with("--")) return std::string(word.substr(0, word.find('=')));
    return std::string("-") + char(optopt);
}

}  // namespace

std::string version_text(std::string_view program) {
    return std::string(program) + " " NUMEROV_RELEASE "\n"
           "Copyright (c) 2026 the numerov developers\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string printable(std::string_view text) { return printable_text(text); }

std::string refusal_text(std::string_view program, std::string_view message) {
    const std::string name(program);
    return name + ": " + printable(message) + "\nTry '" + name + " --help' for more information.\n";
}

int refuse(std::string_view program, std::string_view message) {
    std::fputs(refusal_text(program, message).c_str(), stderr);
    return wrong_command_line;
}

bool write_standard_output(std::string_view program, std::string_view text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed && !std::ferror(stdout)) return true;
    const int reason = errno;
    std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(program.size()), program.data(),
                 reason != 0 ? std::strerror(reason) : "standard output failed");
    return false;
}

std::string read_options(int argc, char* const argv[], std::string_view short_options,
                         const option* long_options, const OptionHandler& handle) {
    const std::string shorts = "+:" + std::string(short_options);
    optind = 0;  // 0, not 1: makes glibc reinitialise its state
    opterr = 0;  // the errors are told by the caller, in one line
    for (;;) {
        int long_index = -1;
        const int got = getopt_long(argc, argv, shorts.c_str(), long_options, &long_index);
        if (got == -1) break;
        if (got == ':') return "option '" + refused_option(argv) + "' needs an argument";
        // getopt_long reports an ambiguous long option as an unknown one.
        if (got == '?') return "unknown option '" + refused_option(argv) + "'";
        ReadOption read;
        read.id = got;
        read.argument = optarg;
        read.name = name_of(got, long_index, long_options);
        if (std::string refused = handle(read); !refused.empty()) return refused;
    }
    if (optind < argc) return "unexpected argument '" + std::string(argv[optind]) + "'";
    return {};
}

}  // namespace numerov::cli
