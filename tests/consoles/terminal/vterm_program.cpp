/*
 * Runs a program on a pseudo-terminal and feeds what it prints to a libvterm emulator, so that a
 * test can type, resize and read the screen as a user would see it. The constructor forks a
 * session leader, which forks the program in turn and reports its process id and later its wait
 * status through one pipe. Standard error comes back through a pipe of its own. No thread reads in
 * the background: the screen, the titles and the collected output move on only while a call runs
 * pump(), so a test has to wait through these methods before it looks.
 */
#include "consoles/terminal/vterm_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace numerov::testing {
namespace {

// Encodes one code point as one to four bytes. U+2500 takes the third branch: 0x2500 >> 12 is 2,
// giving E2; the middle six bits are 0x14, giving 94; the last six are 0, giving 80.
void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The session leader: puts the program in a foreground process group of its
// own, tells the test its process id, waits for its end and passes it on.
[[noreturn]] void lead_session(const std::string& terminal_name, int error_fd, int pid_fd,
                               const std::filesystem::path& folder, const VtermLaunch& launch) {
    // A new session has no controlling terminal, so the open below, made without O_NOCTTY, gives
    // it this one. tcsetpgrp needs that.
    setsid();
    const int terminal = open(terminal_name.c_str(), O_RDWR);
    if (terminal < 0) _exit(120);
    // Holds the program back until the leader has put it in the foreground; started sooner, it
    // could touch the terminal as a background process and be stopped.
    int go[2];
    if (pipe(go) != 0) _exit(120);
    const pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        char byte;
        // With its own copy of the write end closed, the read below returns 0 if the leader dies,
        // and the child exits instead of waiting for good.
        close(go[1]);
        if (read(go[0], &byte, 1) != 1) _exit(120);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(error_fd, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(121);
        // Removed before the launch's own variables are set, so a test can still supply either
        // one.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        for (const auto& [name, value] : launch.environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> words = launch.arguments;
        // Two inserts at the front give the order launcher, binary, arguments. argv points into
        // these strings, so words must stay unchanged from there to execvp.
        words.insert(words.begin(), launch.binary);
        words.insert(words.begin(), launch.launcher.begin(), launch.launcher.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // Ignored signals stay ignored across exec, so whatever the test runner ignores would
        // otherwise reach the program.
        for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
        if (launch.file_size_limit) {
            const rlimit limit{*launch.file_size_limit, *launch.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        }
        execvp(argv[0], argv.data());
        _exit(122);
    }
    // Set by both parent and child, since either may run first; the group must exist before
    // tcsetpgrp names it.
    setpgid(program, program);
    tcsetpgrp(terminal, program);
    // The pipe carries two values in a fixed order: the process id now, read by the constructor,
    // and the raw wait status at the end, read by wait_exit().
    [[maybe_unused]] const ssize_t sent = write(pid_fd, &program, sizeof program);
    [[maybe_unused]] const ssize_t started = write(go[1], "g", 1);
    int status = 0;
    // Without WUNTRACED this returns only when the program ends, so a suspended program does not
    // end the session.
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    [[maybe_unused]] const ssize_t told = write(pid_fd, &status, sizeof status);
    // A death by signal becomes 128 plus its number, so SIGKILL (9) gives 137. The raw status sent
    // above still tells that from a plain exit with 137.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace

VtermProgram::VtermProgram(const std::filesystem::path& folder, const VtermLaunch& launch)
    : m_columns(launch.columns), m_rows(launch.rows) {
    m_vterm = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vterm, 1);
    m_screen = vterm_obtain_screen(m_vterm);
    m_callbacks.settermprop = &VtermProgram::on_settermprop;
    m_callbacks.bell = &VtermProgram::on_bell;
    vterm_screen_set_callbacks(m_screen, &m_callbacks, this);
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_reset(m_screen, 1);
    vterm_output_set_callback(m_vterm, &VtermProgram::on_output, this);
    // Goes to the emulator alone: it is on the screen before the program starts, and is not part
    // of m_output.
    vterm_input_write(m_vterm, launch.shown_before.data(), launch.shown_before.size());

    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
    const std::string terminal_name = ptsname(m_master);
    winsize size{};
    // An unknown size is reported to the program as 0 x 0, while the emulator keeps its real one.
    size.ws_col = static_cast<unsigned short>(launch.size_unknown ? 0 : m_columns);
    size.ws_row = static_cast<unsigned short>(launch.size_unknown ? 0 : m_rows);
    size.ws_xpixel = static_cast<unsigned short>(launch.width_px);
    size.ws_ypixel = static_cast<unsigned short>(launch.height_px);
    ioctl(m_master, TIOCSWINSZ, &size);
    m_replies = launch.replies;
    // Kept open for the object's lifetime: the modes can still be read after the program has
    // ended, and reads from the master do not fail for want of an open slave.
    m_slave = open(terminal_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Modes a little off the defaults, so that putting back "the defaults"
    // would not pass for putting back what was there.
    termios modes{};
    tcgetattr(m_slave, &modes);
    modes.c_cc[VERASE] = 0x08;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    modes.c_iflag |= IUTF8;
    tcsetattr(m_slave, TCSANOW, &modes);
    // Read back rather than copied, so the record holds what the terminal really took.
    tcgetattr(m_slave, &m_modes_before);

    int error_pipe[2], pid_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0 || pipe2(pid_pipe, O_CLOEXEC) != 0) return;
    m_errors = error_pipe[0];
    m_leader = fork();
    if (m_leader == 0) lead_session(terminal_name, error_pipe[1], pid_pipe[1], folder, launch);
    // The test must not hold the write ends itself, or the read below would never see end of file
    // when the leader fails early.
    close(error_pipe[1]);
    close(pid_pipe[1]);
    pid_t program = -1;
    // Blocks until the leader has sent the id, by which time the program has its own group and the
    // foreground.
    if (read(pid_pipe[0], &program, sizeof program) == sizeof program) m_pid = program;
    m_status_pipe = pid_pipe[0];
    // pump() reads until nothing is left, so both descriptors must not block.
    fcntl(m_master, F_SETFL, O_NONBLOCK);
    fcntl(m_errors, F_SETFL, O_NONBLOCK);
}

VtermProgram::~VtermProgram() {
    // Once m_status is set the leader has been reaped, and its number may belong to another
    // process, so nothing is killed then. The program has its own group and is killed separately.
    if (m_leader > 0 && !m_status) {
        if (m_pid > 0) kill(m_pid, SIGKILL);
        kill(m_leader, SIGKILL);
        waitpid(m_leader, nullptr, 0);
    }
    for (const int fd : {m_master, m_slave, m_errors, m_status_pipe}) {
        if (fd >= 0) close(fd);
    }
    if (m_vterm) vterm_free(m_vterm);
}

int VtermProgram::on_settermprop(VTermProp prop, VTermValue* value, void* self) {
    auto* program = static_cast<VtermProgram*>(self);
    if (prop == VTERM_PROP_ALTSCREEN) program->m_alternate_screen = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) program->m_cursor_visible = value->boolean != 0;
    // Titles are added up one to a line, so one that was later replaced can still be found.
    if (prop == VTERM_PROP_TITLE && value->string) program->m_titles += std::string(value->string) + "\n";
    return 1;
}

int VtermProgram::on_bell(void* self) {
    ++static_cast<VtermProgram*>(self)->m_bells;
    return 1;
}

// What the terminal answers (device attributes, ...) goes to the program.
void VtermProgram::on_output(const char* bytes, std::size_t length, void* self) {
    const int master = static_cast<VtermProgram*>(self)->m_master;
    while (length > 0) {
        // Repeats after partial writes and a full buffer, but does not pump: the emulator can call
        // this from inside vterm_input_write, which pump() itself is running.
        const ssize_t put = write(master, bytes, length);
        if (put > 0) {
            bytes += put;
            length -= static_cast<std::size_t>(put);
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
    }
}

// Waits up to wait_ms for output on either descriptor, then drains both. With 0 it takes only what
// is already there.
void VtermProgram::pump(int wait_ms) {
    pollfd ready[2] = {{m_master, POLLIN, 0}, {m_errors, POLLIN, 0}};
    if (poll(ready, 2, wait_ms) <= 0) return;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(m_master, buffer, sizeof buffer);
        if (count <= 0) break;
        m_output.append(buffer, static_cast<std::size_t>(count));
        // Searches all output so far, not just this piece, so a query split between two reads is
        // still found. The prepared replies go out once, ahead of the emulator's own answer to the
        // same query.
        if (!m_replies.empty() && m_output.find("\x1b[c") != std::string::npos) {
            // Written here, not typed: typing reads output, which would reach
            // the emulator ahead of this piece.
            on_output(m_replies.data(), m_replies.size(), this);
            m_replies.clear();
        }
        vterm_input_write(m_vterm, buffer, static_cast<std::size_t>(count));
    }
    for (;;) {
        const ssize_t count = read(m_errors, buffer, sizeof buffer);
        if (count <= 0) break;
        m_error_output.append(buffer, static_cast<std::size_t>(count));
    }
}

void VtermProgram::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(m_master, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        // Reading between writes keeps a program that is blocked on its own output from leaving
        // the input unread.
        pump(0);
    }
}

// The condition is tested after a read and before the deadline, so it gets at least one try even
// with a timeout of 0, and a last one after the final wait.
bool VtermProgram::wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pump(0);
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump(20);
    }
}

// Looks within single rows, so text that wraps onto the next row is not found.
bool VtermProgram::shows(std::string_view utf8) const {
    for (const std::string& row : rows_text()) {
        if (row.find(utf8) != std::string::npos) return true;
    }
    return false;
}

bool VtermProgram::wait_for_text(std::string_view utf8, std::chrono::milliseconds timeout) {
    return wait_for([&] { return shows(utf8); }, timeout);
}

// Rows and columns count from 1 here and from 0 in libvterm: cell(1, 1) reads position {0, 0}.
VTermScreenCell VtermProgram::cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

std::string VtermProgram::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= m_columns; ++column) {
        const VTermScreenCell c = cell(row, column);
        // An empty cell holds 0 and becomes a space, so a row keeps its full width, trailing
        // blanks included. Only a cell's first code point is taken.
        append_utf8(text, c.chars[0] == 0 ? U' ' : c.chars[0]);
    }
    return text;
}

std::vector<std::string> VtermProgram::rows_text() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= m_rows; ++row) rows.push_back(row_text(row));
    return rows;
}

// Unlike cell(), this gives libvterm's own position, counted from 0.
VTermPos VtermProgram::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &position);
    return position;
}

termios VtermProgram::modes() const {
    termios now{};
    tcgetattr(m_slave, &now);
    return now;
}

void VtermProgram::resize(int columns, int rows) {
    m_columns = columns;
    m_rows = rows;
    // The emulator changes first, so what the program redraws on SIGWINCH, which the ioctl sets
    // off, meets the new size. The pixel sizes become 0.
    vterm_set_size(m_vterm, rows, columns);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(m_master, TIOCSWINSZ, &size);
}

// Keeps reading while it waits, since a program blocked on a full terminal could not end. Gives
// the leader's exit code, or nothing if the time runs out; a later call returns the stored code.
std::optional<int> VtermProgram::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_leader > 0 && !m_status) {
        pump(0);
        int status = 0;
        if (waitpid(m_leader, &status, WNOHANG) == m_leader) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            int program_status = 0;
            if (read(m_status_pipe, &program_status, sizeof program_status) == sizeof program_status) {
                m_wait_status = program_status;
            }
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        pump(10);
    }
    // Takes in what the program printed just before its end.
    pump(0);
    return m_status;
}

// Leaves the output unread until the program has ended, then hands over to wait_exit(), which
// starts the timeout afresh.
std::optional<int> VtermProgram::wait_exit_without_reading(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_leader > 0 && !m_status && std::chrono::steady_clock::now() < deadline) {
        // The leader's status pipe becomes readable at the program's end.
        pollfd ended{m_status_pipe, POLLIN, 0};
        poll(&ended, 1, 10);
        if (ended.revents != 0) return wait_exit(timeout);
    }
    return m_status;
}

bool VtermProgram::wait_stopped(std::chrono::milliseconds timeout) {
    return wait_for(
        [&] {
            std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // The state letter follows the name in brackets, which may itself hold a bracket,
            // hence the last one: in "42 (a) T" it is at 5 and the state at 7.
            const std::size_t name_end = text.rfind(')');
            return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] == 'T';
        },
        timeout);
}

const std::string& VtermProgram::error_output() {
    pump(0);
    return m_error_output;
}

// Compares field by field, as a memcmp of the whole structure would also compare any padding.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace numerov::testing
