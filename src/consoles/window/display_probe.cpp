#include "consoles/window/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace numerov {

namespace {

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A local display's socket: the abstract name first, as the X library tries
// it, then the file in /tmp/.X11-unix.
int connect_local(const std::string& number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.c_str(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
        ::close(fd);
    }
    return -1;
}

// A display over TCP, host:N at port 6000 + N, connected without blocking
// so that the bound covers the connection too.
int connect_remote(const std::string& host, const std::string& number, const DescriptorQuitWatch& quit,
                   int answer_ms) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + std::atoi(number.c_str()));
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return -1;
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0 && errno == EINPROGRESS) {
        if (quit.wait_for(fd, POLLOUT, answer_ms) == Readiness::QuitPending) {
            ::freeaddrinfo(found);
            ::close(fd);
            quit.throw_if_pending();
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

std::string unanswering_display(const DescriptorQuitWatch& quit, int answer_ms) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return {};
    const std::string name = display;
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) return {};
    std::string host = name.substr(0, colon);
    const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
    if (host.starts_with("unix")) host.clear();
    // Another form (a launchd path, DECnet "::") is the library's to read.
    if (host.find('/') != std::string::npos || name.find("::") != std::string::npos) return {};
    const Socket socket(host.empty() ? connect_local(number) : connect_remote(host, number, quit, answer_ms));
    if (socket.fd() < 0) return {};
    // The connection's opening without authorisation: any server replies,
    // if only to refuse it (byte order, protocol 11.0, no name, no data).
    const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (::send(socket.fd(), opening, sizeof opening, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof opening)) {
        return {};
    }
    switch (quit.wait_for(socket.fd(), POLLIN, answer_ms)) {
        case Readiness::Ready: return {};
        case Readiness::QuitPending: quit.throw_if_pending(); return {};
        case Readiness::NotYet: break;
    }
    return "the X display " + name + " took the connection but did not answer within " +
           std::to_string(answer_ms / 1000) + " s";
}

}  // namespace numerov
