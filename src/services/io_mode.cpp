#include "services/io_mode.h"

#include <sys/stat.h>

namespace numerov {

namespace {

// The file type bits of the descriptor, or 0 when it cannot be examined.
mode_t file_type(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return 0;
    }
    return info.st_mode & S_IFMT;
}

}  // namespace

IoMode detect_io_mode(int in_fd, int out_fd) {
    const mode_t in_type = file_type(in_fd);
    const mode_t out_type = file_type(out_fd);
    IoMode mode;
    mode.input_redirected = in_type == S_IFIFO || in_type == S_IFSOCK || in_type == S_IFREG;
    mode.output_redirected = out_type == S_IFIFO || out_type == S_IFREG;
    return mode;
}

}  // namespace numerov
