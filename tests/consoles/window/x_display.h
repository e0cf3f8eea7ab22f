#pragma once
// A private X server (Xvfb) for the window tests, the X tools that drive it,
// and the pictures read back from it.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace numerov::testing {

// Starts Xvfb on a free display (chosen by the server itself) and points
// DISPLAY at it; stops it again on destruction.
// Ends the X server this process started, at once (only kill(2): safe in a
// signal handler), for a test that gives up with _exit, so that the server
// does not outlive it and hold the test runner's output open.
void end_x_server_now();

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server is up; otherwise what went wrong.
    const std::string& failure() const { return m_failure; }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_failure;
};

// A window manager (its command line) on the display DISPLAY names, started
// and waited for until it advertises itself; stopped again on destruction.
class WindowManager {
public:
    explicit WindowManager(const std::vector<std::string>& argv);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Empty when it runs; otherwise what went wrong.
    const std::string& failure() const { return m_failure; }

private:
    pid_t m_pid = -1;
    std::string m_failure;
};

// The window named by an EWMH window manager's _NET_SUPPORTING_WM_CHECK on
// the root window, 0 if none.
unsigned long window_manager_check_window();

// Where a window's own area is on the screen (its frame not counted).
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};
std::string to_string(const WindowGeometry& geometry);
std::optional<WindowGeometry> window_geometry(unsigned long window);
// Whether the window's _NET_WM_STATE holds the atom named `state`.
bool window_state_has(unsigned long window, const std::string& state);
// Asks the window manager to add (or remove) up to two _NET_WM_STATE atoms
// of the window, as its own menus and keys do.
bool ask_window_manager_for_state(unsigned long window, bool add, const std::vector<std::string>& states);
// The frame a window manager put around the window (_NET_FRAME_EXTENTS:
// left, right, top, bottom), empty when none is set.
std::vector<long> frame_extents(unsigned long window);

// Starts a program (looked up in PATH) without waiting for it.
pid_t start_process(const std::vector<std::string>& argv);
// Waits for a started program; its exit status, or -1 when it did not exit normally.
int wait_process(pid_t pid);
// Waits for a started program, calling `meanwhile` (and sleeping 2 ms) until it ends.
int wait_process_while(pid_t pid, const std::function<void()>& meanwhile);
// Runs a program to its end and returns what it printed on standard output.
std::string run_for_output(const std::vector<std::string>& argv, int* status = nullptr);

// The id of the first window whose title starts with `title`, 0 if none.
unsigned long find_window(const std::string& title);
// The same among the windows that are shown (mapped and viewable) only.
unsigned long find_shown_window(const std::string& title);
// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
bool ask_window_to_close(unsigned long window);

// A captured window: width x height pixels, each 0xRRGGBB.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// What the window shows now, read with xwd; the reason in `error` when it cannot.
bool capture_window(unsigned long window, Capture& capture, std::string& error);

// Reads an X window dump (as written by xwd) of a 24-bit TrueColor or
// DirectColor window; the reason in `error` when it cannot.
bool parse_xwd(const std::string& dump, Capture& capture, std::string& error);

}  // namespace numerov::testing
