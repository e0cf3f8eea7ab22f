/*
 * Runs the outside programs a window test needs and talks to the X server they share. XServer
 * starts Xvfb and sets DISPLAY, which the tools and connections opened later use, so it has to
 * come first. Programs are started by spawn() and reaped by a waiting function or the owning
 * object's destructor; run_for_output() adds a pipe that collects what a tool prints. Questions
 * and requests about windows open a short Xlib connection of their own, while capture_window()
 * runs xwd and leaves its dump to parse_xwd().
 */
#include "consoles/window/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace numerov::testing {

namespace {

// The pointers lead into the strings of argv, so argv has to stay alive and unchanged while the
// result is used. The closing null ends the list for posix_spawnp.
std::vector<char*> c_arguments(const std::vector<std::string>& argv) {
    std::vector<char*> result;
    for (const std::string& argument : argv) result.push_back(const_cast<char*>(argument.c_str()));
    result.push_back(nullptr);
    return result;
}

// Starts `argv` with its standard output on `output_fd` (unchanged when -1).
pid_t spawn(const std::vector<std::string>& argv, int output_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made in the child does not carry close-on-exec, so a pipe end opened with O_CLOEXEC
    // still reaches the program as its standard output.
    if (output_fd >= 0) posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    pid_t pid = -1;
    std::vector<char*> arguments = c_arguments(argv);
    const int error = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno, and the pid counts only when
    // that number is 0.
    return error == 0 ? pid : -1;
}

// Takes the highest byte first: 00 00 01 2C gives 1, then 1 * 256 + 0x2C = 300. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended. The caller has to make sure
// that four bytes exist from `at` on.
std::uint32_t big_endian_32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

namespace {
// Global because a signal handler cannot be handed an object, and of the type a handler may
// access. -1 means there is no server to end.
volatile sig_atomic_t g_x_server_pid = -1;
}  // namespace

void end_x_server_now() {
    // kill() takes 0 and negative numbers as whole groups of processes, so only a positive pid is
    // used.
    if (g_x_server_pid > 0) kill(static_cast<pid_t>(g_x_server_pid), SIGTERM);
}

XServer::XServer() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        m_failure = "no pipe for Xvfb";
        return;
    }
    // Only the read end is closed on exec. Xvfb gets the write end by its number and has to
    // inherit it.
    fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
    // -displayfd: the server takes a free display number and writes it there
    // once it accepts connections.
    m_pid = spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset"},
                  -1);
    // With this copy closed, the pipe ends when Xvfb dies, and the read below returns 0 instead of
    // the loop waiting out its 30 s.
    close(pipe_fds[1]);
    if (m_pid < 0) {
        close(pipe_fds[0]);
        m_failure = "Xvfb could not be started: is the xvfb package installed?";
        return;
    }
    // Set before the wait for the display, so that end_x_server_now() also reaches a server that
    // is still starting.
    g_x_server_pid = m_pid;
    std::string number;
    pollfd readable{pipe_fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // poll() returns after 100 ms at the latest, so the deadline is looked at even while the
    // server is silent.
    while (std::chrono::steady_clock::now() < deadline && poll(&readable, 1, 100) >= 0) {
        if (readable.revents == 0) continue;
        char buffer[16];
        const ssize_t count = read(pipe_fds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        number.append(buffer, static_cast<std::size_t>(count));
        // The number may arrive in pieces and is complete only with its newline: "1" and then
        // "2\n" make display 12.
        if (number.find('\n') != std::string::npos) break;
    }
    close(pipe_fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        // The server may still be running here; m_pid stays set, so the destructor ends it.
        m_failure = "Xvfb did not report its display";
        return;
    }
    m_display = ":" + number;
    // This changes the environment of the whole process: spawn() passes it on to the tools, and
    // XOpenDisplay(nullptr) reads DISPLAY from it.
    setenv("DISPLAY", m_display.c_str(), 1);
}

XServer::~XServer() {
    // Cleared before the server is reaped, because its pid may then pass to another process that
    // end_x_server_now() must not signal.
    g_x_server_pid = -1;
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        wait_process(m_pid);
    }
}

WindowManager::WindowManager(const std::vector<std::string>& argv) {
    // The advertisement of a manager already there would end the wait below at once and be taken
    // for that of the new one.
    if (window_manager_check_window() != 0) {
        m_failure = "a window manager runs on this display already";
        return;
    }
    m_pid = spawn(argv, -1);
    if (m_pid < 0) {
        m_failure = argv[0] + " could not be started: is its package installed?";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (window_manager_check_window() == 0) {
        int status = 0;
        // WNOHANG looks without waiting. Getting the pid back means the program has ended and is
        // reaped, so m_pid is reset to keep the destructor from signalling a pid that may be in
        // use again.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = argv[0] + " ended at its start";
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // m_pid stays set here, so the destructor still stops the silent program.
            m_failure = argv[0] + " did not advertise itself within 30 s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WindowManager::~WindowManager() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        wait_process(m_pid);
    }
}

namespace {

// A property of `window` of 32-bit items (which Xlib hands out as longs);
// empty when the window has none of that type.
std::vector<long> long_property(Display* display, Window window, const char* name, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    const Atom property = XInternAtom(display, name, False);
    // The length 1024 counts 32-bit items. For a property of another type the call succeeds but
    // hands out no items, so the type is compared as well.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format, &count, &left,
                           &data) == Success &&
        actual_type == type && format == 32 && data) {
        // Xlib stores items of format 32 as C longs even where a long has 64 bits, so the data
        // must not be read as 32-bit integers.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

// Runs `ask` on a connection of its own to the display DISPLAY names.
template <typename Result, typename Ask>
Result ask_display(Result otherwise, Ask ask) {
    Display* display = XOpenDisplay(nullptr);
    // A failed connection gives `otherwise`, which a caller cannot tell from a real answer of that
    // value.
    if (!display) return otherwise;
    Result result = ask(display);
    XCloseDisplay(display);
    return result;
}

}  // namespace

unsigned long window_manager_check_window() {
    return ask_display(0UL, [](Display* display) {
        const std::vector<long> check =
            long_property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        // Only a property of exactly one item counts; a missing one gives an empty list and so 0.
        return check.size() == 1 ? static_cast<unsigned long>(check[0]) : 0UL;
    });
}

std::string to_string(const WindowGeometry& geometry) {
    return std::to_string(geometry.width) + " x " + std::to_string(geometry.height) + " at (" +
           std::to_string(geometry.x) + ", " + std::to_string(geometry.y) + ")";
}

std::optional<WindowGeometry> window_geometry(unsigned long window) {
    return ask_display(std::optional<WindowGeometry>{}, [window](Display* display) -> std::optional<WindowGeometry> {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
        // The position in the attributes is relative to the parent, which may be a window
        // manager's frame. The window's own corner (0, 0) is therefore translated to the root
        // window below.
        WindowGeometry geometry{0, 0, attributes.width, attributes.height};
        Window child = None;
        if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &geometry.x, &geometry.y, &child)) {
            return std::nullopt;
        }
        return geometry;
    });
}

bool window_state_has(unsigned long window, const std::string& state) {
    return ask_display(false, [&](Display* display) {
        const std::vector<long> states = long_property(display, window, "_NET_WM_STATE", XA_ATOM);
        // Atoms are numbers shared by all clients of a server. With False a name not known yet is
        // created, and it then matches nothing in the list.
        const auto wanted = static_cast<long>(XInternAtom(display, state.c_str(), False));
        return std::find(states.begin(), states.end(), wanted) != states.end();
    });
}

bool ask_window_manager_for_state(unsigned long window, bool add, const std::vector<std::string>& states) {
    // The message has two places for atoms, data.l[1] and data.l[2].
    if (states.empty() || states.size() > 2) return false;
    return ask_display(false, [&](Display* display) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
        for (std::size_t i = 0; i < states.size(); ++i) {
            // With a single state, data.l[2] keeps the 0 from event{}, which stands for no second
            // atom.
            event.xclient.data.l[1 + i] = static_cast<long>(XInternAtom(display, states[i].c_str(), False));
        }
        event.xclient.data.l[3] = 2;  // asked by the user, through a pager or a tool
        // The message goes to the root window, where a window manager listens through these masks;
        // its window field names the window meant.
        const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display, False);
        // True means that the event was sent, not that the window manager did what it asks. A
        // caller has to look at window_state_has() for that.
        return sent != 0;
    });
}

std::vector<long> frame_extents(unsigned long window) {
    return ask_display(std::vector<long>{}, [window](Display* display) {
        return long_property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    });
}

bool capture_window(unsigned long window, Capture& capture, std::string& error) {
    int status = 0;
    const std::string dump = run_for_output({"xwd", "-id", std::to_string(window), "-silent"}, &status);
    if (status != 0) {
        error = "xwd failed: is the x11-apps package installed?";
        return false;
    }
    return parse_xwd(dump, capture, error);
}

pid_t start_process(const std::vector<std::string>& argv) { return spawn(argv, -1); }

int wait_process(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A wait interrupted by a signal is taken up again; another error, such as a child already
        // reaped, gives -1.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int wait_process_while(pid_t pid, const std::function<void()>& meanwhile) {
    for (;;) {
        int status = 0;
        // 0 means that the program still runs, and only then is meanwhile() called. A program that
        // has ended by the first look gets no call at all.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string run_for_output(const std::vector<std::string>& argv, int* status) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = spawn(argv, pipe_fds[1]);
    // While this process held the write end, the loop below would never see the end of the output.
    close(pipe_fds[1]);
    std::string output;
    char buffer[65536];
    // The output is read to its end before the wait: a program that prints more than the pipe
    // holds stops until somebody reads, and waiting first would hang both.
    for (;;) {
        const ssize_t count = read(pipe_fds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipe_fds[0]);
    // When the program could not be started, the pipe ends at once, the output is empty and the
    // status is -1.
    const int exit_status = pid > 0 ? wait_process(pid) : -1;
    if (status) *status = exit_status;
    return output;
}

unsigned long find_window(const std::string& title) {
    // The title is part of a regular expression, so special characters in it count as such.
    // xdotool prints one id a line; with no match there is nothing to read and window stays 0.
    std::istringstream lines(run_for_output({"xdotool", "search", "--name", "^" + title}));
    unsigned long window = 0;
    lines >> window;
    return window;
}

unsigned long find_shown_window(const std::string& title) {
    // Unlike find_window(), this passes over a window that exists but is not mapped yet.
    std::istringstream lines(run_for_output({"xdotool", "search", "--onlyvisible", "--name", "^" + title}));
    unsigned long window = 0;
    lines >> window;
    return window;
}

bool ask_window_to_close(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. That program
    // decides whether it closes, so true means only that the request was sent.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}

// The dump: a header of 32-bit big-endian fields and the window's name, the
// colour map (12 bytes an entry), then the image rows in the image's own
// byte order.
bool parse_xwd(const std::string& dump, Capture& capture, std::string& error) {
    constexpr std::size_t fields = 25;
    // The 25 fields take 100 bytes. This comes first because field() reads without a check of its
    // own.
    if (dump.size() < fields * 4) {
        error = "the dump is shorter than its header";
        return false;
    }
    auto field = [&](std::size_t index) { return big_endian_32(dump, index * 4); };
    const std::uint32_t header_size = field(0);
    const std::uint32_t version = field(1);
    const std::uint32_t format = field(2);
    const auto width = static_cast<int>(field(4));
    const auto height = static_cast<int>(field(5));
    const std::uint32_t byte_order = field(7);
    const std::uint32_t bits_per_pixel = field(11);
    const std::uint32_t bytes_per_line = field(12);
    const std::uint32_t visual_class = field(13);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    const std::uint32_t colour_count = field(19);
    const bool true_colour = visual_class == 4 /* TrueColor */ || visual_class == 5 /* DirectColor */;
    if (version != 7 || format != 2 /* ZPixmap */ || !true_colour || (bits_per_pixel != 32 && bits_per_pixel != 24)) {
        error = "unexpected dump: version " + std::to_string(version) + ", format " + std::to_string(format) +
                ", visual class " + std::to_string(visual_class) + ", " + std::to_string(bits_per_pixel) +
                " bits a pixel";
        return false;
    }
    // The header size counts the window's name too. A header of 107 bytes with 256 colours puts
    // the image at 107 + 256 * 12 = 3179.
    const std::size_t image_start = header_size + colour_count * 12U;
    if (dump.size() < image_start + static_cast<std::size_t>(bytes_per_line) * static_cast<std::size_t>(height)) {
        error = "the dump's image is cut short";
        return false;
    }
    const std::size_t bytes_per_pixel = bits_per_pixel / 8;
    capture.width = width;
    capture.height = height;
    capture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows lie bytes_per_line apart, which can be more than width * bytes_per_pixel when
            // they are padded.
            const std::size_t at = image_start + static_cast<std::size_t>(y) * bytes_per_line +
                                   static_cast<std::size_t>(x) * bytes_per_pixel;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < bytes_per_pixel; ++i) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(dump[at + i]));
                if (byte_order == 0 /* LSBFirst */) {
                    // The bytes 33 22 11 00 build 0x00112233 here; in the other order the same
                    // value arrives as 00 11 22 33.
                    value |= byte << (8 * i);
                } else {
                    value = (value << 8) | byte;
                }
            }
            std::uint32_t rgb = 0;
            for (const std::uint32_t mask : masks) {
                // For 0x112233 the mask 0x00FF00 leaves 0x2200, and a shift by its 8 trailing
                // zeros gives 0x22. The masks come in the order red, green, blue, so rgb grows
                // from 0x11 to 0x1122 to 0x112233.
                const std::uint32_t channel = (value & mask) >> std::countr_zero(mask);
                rgb = (rgb << 8) | (channel & 0xFFU);
            }
            capture.pixels[static_cast<std::size_t>(y * width + x)] = rgb;
        }
    }
    return true;
}

}  // namespace numerov::testing
