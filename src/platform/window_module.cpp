/*
 * Finds the window module on disk, loads it and calls its entry point to get a console. The
 * installed place is tried before the one beside the executable, and each failure returns null
 * with a reason in why_not.
 */
#include "platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/install_layout.h"
#include "platform/window_module_entry.h"

#ifndef NUMEROV_MODULE_FROM_BIN
#define NUMEROV_MODULE_FROM_BIN "../lib/numerov"
#endif
#ifndef NUMEROV_MODULE_NAME
#define NUMEROV_MODULE_NAME "numerov-window.so"
#endif

namespace numerov {

namespace fs = std::filesystem;

std::string window_module_path_installed() {
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    // With the default macros, /usr/bin gives /usr/lib/numerov/numerov-window.so; the ".." is
    // resolved in the text alone, without following symbolic links.
    return (fs::path(folder) / NUMEROV_MODULE_FROM_BIN / NUMEROV_MODULE_NAME).lexically_normal().string();
}

std::string window_module_path_beside() {
    const std::string folder = executable_folder();
    if (folder.empty()) return {};
    return (fs::path(folder) / NUMEROV_MODULE_NAME).string();
}

std::unique_ptr<Console> open_window_from_module(const ScreenModel& screen, std::string& why_not) {
    std::string path;
    for (const std::string& candidate : {window_module_path_installed(), window_module_path_beside()}) {
        // Only existence is tested: an installed module that exists but fails to load ends the
        // attempt, and the second place is not tried.
        if (!candidate.empty() && access(candidate.c_str(), F_OK) == 0) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) {
        const std::string installed = window_module_path_installed();
        why_not = "the window module " + (installed.empty() ? std::string(NUMEROV_MODULE_NAME) : installed) +
                  " is missing";
        return nullptr;
    }
    // Never closed: SDL and the X libraries register handlers that must find
    // their code still mapped when the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror clears the error as it returns it, so it is called once and kept; the path
        // stands in for a null.
        const char* error = dlerror();
        why_not = "cannot load the window module: " + std::string(error ? error : path);
        return nullptr;
    }
    const auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, NUMEROV_WINDOW_ENTRY_NAME));
    if (entry == nullptr) {
        why_not = "the window module " + path + " has no entry " NUMEROV_WINDOW_ENTRY_NAME;
        return nullptr;
    }
    // The entry hands over a raw pointer, owned from here on; a null becomes an empty result, with
    // why_not as the module left it.
    return std::unique_ptr<Console>(entry(screen, why_not));
}

}  // namespace numerov
