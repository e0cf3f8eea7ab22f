/*
 * Finds a console's shared library on disk, loads it and calls its entry function to make the
 * console. The installed place is tried before the folder of the program itself. When no file is
 * found, loading fails or the entry is absent, the caller gets a null pointer and the reason in
 * why_not.
 */
#include "platform/console_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/console_module_entry.h"
#include "platform/install_layout.h"

#ifndef NUMEROV_MODULE_FROM_BIN
#define NUMEROV_MODULE_FROM_BIN "../lib/numerov"
#endif

namespace numerov {

namespace fs = std::filesystem;

namespace {

const char* what_of(ConsoleModule module) { return module == ConsoleModule::Window ? "window" : "terminal"; }

const char* entry_name_of(ConsoleModule module) {
    return module == ConsoleModule::Window ? NUMEROV_WINDOW_ENTRY_NAME : NUMEROV_TERMINAL_ENTRY_NAME;
}

}  // namespace

std::string console_module_name(ConsoleModule module) { return std::string("numerov-") + what_of(module) + ".so"; }

// An empty folder gives an empty path, which the search skips. Otherwise the ".." is resolved by
// text alone: from /usr/bin the default gives /usr/lib/numerov/numerov-window.so.
std::string console_module_path_installed(ConsoleModule module) {
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    return (fs::path(folder) / NUMEROV_MODULE_FROM_BIN / console_module_name(module)).lexically_normal().string();
}

std::string console_module_path_beside(ConsoleModule module) {
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    return (fs::path(folder) / console_module_name(module)).string();
}

std::unique_ptr<Console> open_console_from_module(ConsoleModule module, const ScreenModel& screen,
                                                  std::string& why_not) {
    const std::string what = what_of(module);
    std::string path;
    // The first file that exists is taken for good: if it then fails to load, the other place is
    // not tried.
    for (const std::string& candidate : {console_module_path_installed(module), console_module_path_beside(module)}) {
        if (!candidate.empty() && access(candidate.c_str(), F_OK) == 0) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) {
        const std::string installed = console_module_path_installed(module);
        why_not = "the " + what + " module " + (installed.empty() ? console_module_name(module) : installed) +
                  " is missing" + (module == ConsoleModule::Window ? ": the package numerov-window brings it" : "");
        return nullptr;
    }
    // Never closed: SDL and the X libraries register handlers that must find
    // their code still mapped when the process ends.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves all function symbols during dlopen, so a missing one is reported here and
    // not at a later call. dlerror may return null, and the path then stands in for its text.
    if (handle == nullptr) {
        const char* error = dlerror();
        why_not = "cannot load the " + what + " module: " + std::string(error ? error : path);
        return nullptr;
    }
    const auto entry = reinterpret_cast<ConsoleModuleEntry>(dlsym(handle, entry_name_of(module)));
    if (entry == nullptr) {
        why_not = "the " + what + " module " + path + " has no entry " + entry_name_of(module);
        return nullptr;
    }
    // The entry gets why_not to fill in itself, and the unique_ptr takes ownership of the console
    // it returns.
    return std::unique_ptr<Console>(entry(screen, why_not));
}

}  // namespace numerov
