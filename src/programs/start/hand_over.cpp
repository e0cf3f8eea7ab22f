#include "programs/start/hand_over.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "services/install_layout.h"

namespace numerov {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Why a program file that is there did not run (execv said `error`).
std::string why_it_did_not_start(const std::string& path, const struct stat& file, int error) {
    if (error == ENOENT) {
        // The file is there: what is missing is what it asks to run it.
        std::ifstream in(path, std::ios::binary);
        std::string first_line;
        std::getline(in, first_line);
        if (first_line.starts_with("#!")) {
            const std::size_t from = std::min(first_line.find_first_not_of(" \t", 2), first_line.size());
            const std::string interpreter = first_line.substr(from, first_line.find_first_of(" \t\r", from) - from);
            return "cannot start " + path + ": its interpreter " + interpreter + " is missing";
        }
        return "cannot start " + path + ": the program loader it needs is missing";
    }
    if (error == EACCES && (file.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) {
        return "cannot start " + path + ": it lacks the execute permission";
    }
    return "cannot start " + path + ": " + std::strerror(error);
}

}  // namespace

ProgramRefusal run_beside(const char* program, const char* package, const char* own,
                          const std::vector<std::string>& arguments) {
    const std::string folder = executable_folder();
    if (folder.empty()) return {false, std::string("cannot find ") + program + ": /proc is not mounted"};
    const std::string path = (std::filesystem::path(folder) / program).string();
    struct stat target {};
    const bool there = stat(path.c_str(), &target) == 0;
    if (struct stat self {}; there && stat("/proc/self/exe", &self) == 0 && same_file(target, self)) {
        return {false, "cannot start " + path + ": it is this program (" + own + ") again, not the " + program +
                           " program"};
    }
    // Named by its own path, so that what the dynamic loader says of a
    // library it lacks names the program that needs it.
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    // The exec itself tells whether it may run (access(2) would ask with the
    // real user's rights, not those the exec uses).
    execv(path.c_str(), pointers.data());
    const int error = errno;
    if (error == ENOENT && !there) {
        return {true, "the " + std::string(program) + " program " + path + " is missing: the package " + package +
                          " brings it"};
    }
    return {false, why_it_did_not_start(path, target, error)};
}

}  // namespace numerov
