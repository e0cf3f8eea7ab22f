// window_latency: how long numerov's window takes from exec to its first
// picture, and from a key press to the frame that shows the key, measured
// from outside on an X display (Xvfb started with a black root, so that
// any lit pixel in the window was drawn by the program).
//
// Each run execs the program with --window, finds its window among the
// root's children by _NET_WM_PID, and reads the window's pixels with
// XGetImage until the banner's row is lit and then until the first prompt
// stands still. Keys are sent with XTest: a "1" typed after the prompt and
// a Backspace that takes it away, in turn; after each the cells they change
// are read until they show the new picture. The times are from the request
// (flushed) to the first read that shows it, so they include up to one read
// (a few tens of microseconds for the cells) of delay.
//
// usage: window_latency PROGRAM [RUNS] [KEYS_PER_RUN]   (DISPLAY must be set)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "window_latency: %s\n", why.c_str());
    std::exit(1);
}

// A window that is unmapped or gone between two requests is not an error
// here: the next poll sees it.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of a part of the window, or nothing while it cannot be read.
std::optional<std::vector<char>> read_pixels(Display* display, Window window, const Box& box) {
    XImage* image = XGetImage(display, window, box.x, box.y, static_cast<unsigned>(box.width),
                              static_cast<unsigned>(box.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    std::vector<char> pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
}

bool lit(const std::vector<char>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](char byte) { return byte != 0; });
}

std::optional<unsigned long> window_pid(Display* display, Window window) {
    static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<unsigned long> pid;
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return pid;
}

bool titled_numerov(Display* display, Window window) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || name == nullptr) return false;
    const bool numerov = std::strncmp(name, "numerov", 7) == 0;
    XFree(name);
    return numerov;
}

// The viewable top-level window of process `pid` titled numerov (not the
// short-lived one the video start may map to try the display), if there
// is one yet.
std::optional<Window> find_window(Display* display, pid_t pid) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (window_pid(display, children[i]) == static_cast<unsigned long>(pid) && titled_numerov(display, children[i]) &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

Box whole(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    return {0, 0, attributes.width, attributes.height};
}

// Reads `box` until `done` holds for its pixels; the time of that read, or
// nothing after `limit`.
template <typename Done>
std::optional<double> wait_for(Display* display, Window window, const Box& box, Clock::time_point since,
                               std::chrono::milliseconds limit, Done done) {
    while (Clock::now() - since < limit) {
        if (auto pixels = read_pixels(display, window, box); pixels && done(*pixels)) return milliseconds_since(since);
        std::this_thread::sleep_for(100us);
    }
    return std::nullopt;
}

// The window's pixels once they have not changed for `quiet`.
std::vector<char> settled(Display* display, Window window, const Box& box, std::chrono::milliseconds quiet) {
    auto last = read_pixels(display, window, box);
    auto unchanged_since = Clock::now();
    const auto start = Clock::now();
    while (Clock::now() - unchanged_since < quiet) {
        if (Clock::now() - start > 10s) give_up("the window never stood still");
        std::this_thread::sleep_for(2ms);
        auto now = read_pixels(display, window, box);
        if (now != last) {
            last = std::move(now);
            unchanged_since = Clock::now();
        }
    }
    if (!last) give_up("the window cannot be read");
    return *last;
}

// The smallest box holding every pixel that differs between two pictures
// of `box`, in window coordinates.
Box changed_box(const std::vector<char>& before, const std::vector<char>& after, const Box& box) {
    const size_t row = before.size() / static_cast<size_t>(box.height);
    int left = box.width, right = -1, top = box.height, bottom = -1;
    const size_t bytes_per_pixel = row / static_cast<size_t>(box.width);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const size_t at = static_cast<size_t>(y) * row + static_cast<size_t>(x) * bytes_per_pixel;
            if (std::memcmp(&before[at], &after[at], bytes_per_pixel) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) give_up("the key changed nothing on the screen");
    return {box.x + left, box.y + top, right - left + 1, bottom - top + 1};
}

void press(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

struct RunTimes {
    double mapped_ms = 0, banner_ms = 0;
    std::vector<double> key_ms;
};

RunTimes run_once(Display* display, const char* program, int keys) {
    RunTimes times;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) give_up("cannot fork");
    if (child == 0) {
        execl(program, program, "--window", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // SDL may replace the first window it maps by one with the visual its
    // renderer wants: the window timed is the one that still shows the
    // banner 300 ms after it first did.
    std::map<Window, double> mapped_at, banner_at;
    Window window = 0;
    for (;;) {
        if (waitpid(child, nullptr, WNOHANG) == child) give_up(std::string(program) + " ended without a window");
        if (Clock::now() - start > 20s) give_up("no banner after 20 s");
        const double now_ms = milliseconds_since(start);
        if (const std::optional<Window> now = find_window(display, child)) {
            mapped_at.try_emplace(*now, now_ms);
            if (const auto shown = banner_at.find(*now); shown != banner_at.end()) {
                if (now_ms - shown->second > 300) {
                    window = *now;
                    break;
                }
            } else if (const Box all = whole(display, *now); all.width > 0 && all.height > 0) {
                // The banner is the first text row: the top 1/25 of the picture,
                // which fills the window at its first, 4:3 size.
                const Box banner{0, 0, all.width, std::max(1, all.height / 25)};
                if (const auto pixels = read_pixels(display, *now, banner); pixels && lit(*pixels)) {
                    banner_at[*now] = now_ms;
                }
            }
        }
        std::this_thread::sleep_for(100us);
    }
    times.mapped_ms = mapped_at[window];
    times.banner_ms = banner_at[window];
    const Box all = whole(display, window);

    // The first question waits for its answer: a "1" typed, then taken back.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const std::vector<char> empty = settled(display, window, all, 300ms);
    press(display, XK_1);
    const std::vector<char> typed = settled(display, window, all, 300ms);
    const Box cells = changed_box(empty, typed, all);
    const std::vector<char> cells_empty = *read_pixels(display, window, cells);
    std::this_thread::sleep_for(50ms);
    press(display, XK_BackSpace);
    (void)settled(display, window, all, 100ms);
    const auto cells_typed_picture = [&] {
        press(display, XK_1);
        return settled(display, window, cells, 100ms);
    }();
    for (int i = 0; i < keys; ++i) {
        const bool type_it = i % 2 == 1;  // the cells now show the "1": take it away first
        const std::vector<char>& wanted = type_it ? cells_typed_picture : cells_empty;
        const auto sent = Clock::now();
        press(display, type_it ? XK_1 : XK_BackSpace);
        const auto shown = wait_for(display, window, cells, sent, 2s,
                                    [&](const std::vector<char>& pixels) { return pixels == wanted; });
        if (!shown) give_up("a key was not shown within 2 s");
        times.key_ms.push_back(*shown);
        std::this_thread::sleep_for(20ms);  // the next key finds the program waiting again
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: window_latency PROGRAM [RUNS] [KEYS_PER_RUN]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    const int keys = argc > 3 ? std::atoi(argv[3]) : 40;
    if (runs < 1 || keys < 2) {
        std::fprintf(stderr, "window_latency: RUNS must be at least 1 and KEYS_PER_RUN at least 2\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) give_up("cannot open the display (is DISPLAY set?)");
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) give_up("the display has no XTest");
    XSetErrorHandler(ignore_x_errors);

    std::vector<double> mapped, banner, key;
    for (int run = 0; run < runs; ++run) {
        const RunTimes times = run_once(display, argv[1], keys);
        mapped.push_back(times.mapped_ms);
        banner.push_back(times.banner_ms);
        key.insert(key.end(), times.key_ms.begin(), times.key_ms.end());
    }
    std::printf("%d runs, %d keys each (medians; the key's 90th percentile and worst too)\n", runs, keys);
    std::printf("exec to window mapped       %7.1f ms\n", median(mapped));
    std::printf("exec to banner shown        %7.1f ms   (goal: under 100)\n", median(banner));
    std::printf("key to frame showing it     %7.2f ms   (goal: under 16; p90 %.2f, worst %.2f)\n", median(key),
                percentile(key, 0.9), *std::max_element(key.begin(), key.end()));
    XCloseDisplay(display);
    return 0;
}
