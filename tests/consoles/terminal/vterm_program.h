#pragma once
// The real program in a terminal emulator: started with --terminal on a new
// pseudo-terminal, its output fed to libvterm (a headless emulator that
// answers the program's queries as a terminal would), so that a test can
// read the cells, their colours, the cursor and the screen buffer in use, as
// a person at that terminal would see them.
//
// The program runs as under a login shell: a session leader holds the
// terminal and waits, the program is the foreground job in a process group of
// its own, so that Ctrl+Z stops it as it would at a shell prompt.
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numerov::testing {

struct VtermLaunch {
    std::vector<std::string> arguments = {"--terminal"};
    std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "xterm-256color"},
                                                                     {"COLORTERM", "truecolor"}};
    int columns = 80;
    int rows = 25;
    // The pixel size the pseudo-terminal gives (TIOCGWINSZ); 0: none.
    int width_px = 0;
    int height_px = 0;
    // The pseudo-terminal says 0 x 0 cells, as a serial line does (the
    // emulator keeps its columns and rows).
    bool size_unknown = false;
    // Answered ahead of libvterm's own answer when the program first asks
    // for the device attributes: replies of another terminal.
    std::string replies;
    // What the shell had on the main screen before the program started.
    std::string shown_before = "user@host:~$ numerov --terminal\r\n";
    // The largest file the program may write (ulimit -f), in bytes; none: no limit.
    std::optional<rlim_t> file_size_limit;
    // A command that runs the program (setpriv with its options), found in PATH.
    std::vector<std::string> launcher;
    // The program to run; numerov-terminal is looked for beside it.
    std::string binary = NUMEROV_BINARY;
};

class VtermProgram {
public:
    VtermProgram(const std::filesystem::path& folder, const VtermLaunch& launch = {});
    ~VtermProgram();
    VtermProgram(const VtermProgram&) = delete;
    VtermProgram& operator=(const VtermProgram&) = delete;

    bool started() const { return m_pid > 0; }
    // The program's own process (not the session leader).
    pid_t pid() const { return m_pid; }

    // Types bytes on the terminal's keyboard.
    void type(std::string_view bytes);
    // Reads the program's output until `condition` holds or `timeout` passes.
    bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Some row shows `utf8` (anywhere in it).
    bool shows(std::string_view utf8) const;
    bool wait_for_text(std::string_view utf8, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Row and column from 1.
    VTermScreenCell cell(int row, int column) const;
    // The row's characters in UTF-8, one per cell (an empty cell as a blank).
    std::string row_text(int row) const;
    std::vector<std::string> rows_text() const;
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    VTermPos cursor() const;
    bool cursor_visible() const { return m_cursor_visible; }
    bool alternate_screen() const { return m_alternate_screen; }
    int bells() const { return m_bells; }
    // Every title the terminal was given (OSC 0 or 2), one a line.
    const std::string& titles() const { return m_titles; }
    // Every byte the program wrote to the terminal.
    const std::string& output() const { return m_output; }

    // The terminal's modes as they are now, and as they were at the start.
    termios modes() const;
    const termios& modes_before() const { return m_modes_before; }

    // Resizes the terminal, as a window manager would: the program gets SIGWINCH.
    void resize(int columns, int rows);

    // The program's end within `timeout`: its exit status, or 128 + the
    // signal that ended it.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    // The same without reading the terminal meanwhile, as a terminal that
    // stopped reading would wait.
    std::optional<int> wait_exit_without_reading(std::chrono::milliseconds timeout);
    // How the program ended, as waitpid(2) tells it; none before its end.
    std::optional<int> wait_status() const { return m_wait_status; }
    // Whether the program is stopped (Ctrl+Z), seen within `timeout`.
    bool wait_stopped(std::chrono::milliseconds timeout);
    const std::string& error_output();

private:
    void pump(int wait_ms);
    static int on_settermprop(VTermProp prop, VTermValue* value, void* self);
    static int on_bell(void* self);
    static void on_output(const char* bytes, std::size_t length, void* self);

    VTerm* m_vterm = nullptr;
    VTermScreen* m_screen = nullptr;
    VTermScreenCallbacks m_callbacks{};
    int m_columns;
    int m_rows;
    int m_master = -1;
    int m_slave = -1;   // kept open to read the modes
    int m_errors = -1;
    pid_t m_leader = -1;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::optional<int> m_wait_status;
    int m_status_pipe = -1;  // the session leader sends the program's wait status
    termios m_modes_before{};
    bool m_alternate_screen = false;
    bool m_cursor_visible = true;
    int m_bells = 0;
    std::string m_titles;
    std::string m_output;
    std::string m_error_output;
    std::string m_replies;  // still to answer
};

// Whether two sets of terminal modes are the same in every field a program
// can change.
bool same_modes(const termios& a, const termios& b);

}  // namespace numerov::testing
