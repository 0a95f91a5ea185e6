/*
 * Turns an ADDR:PORT text into a listening TCP descriptor by splitting it, resolving it, then
 * binding; a failure at any step gives -1 and a reason, with nothing left open.
 */
#include "exporter/listen_socket.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int ListenOn(const std::string& address, std::string& error) {
    // The last colon is the one before the port: "[::1]:9100" splits into "[::1]" and "9100".
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon + 1 == address.size()) {
        error = "not ADDR:PORT";
        return -1;
    }
    std::string host = address.substr(0, colon);
    const std::string port = address.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // Every address is had only by naming it (0.0.0.0, [::]): nothing listens beyond this
    // machine unless asked to.
    if (host.empty()) {
        error = "no address before the port";
        return -1;
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port must be a number; a service name such as "http" is refused.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (status != 0) {
        error = gai_strerror(status);
        return -1;
    }
    // Uses the first address found and does not try later ones.
    const int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    // The error is kept here because freeaddrinfo and close may change errno before it is
    // reported.
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A restarted exporter takes its port back at once, past the old connections' wait.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 64) != 0)
            failure = errno;
    }
    freeaddrinfo(found);
    if (failure) {
        if (fd >= 0) close(fd);
        error = std::strerror(failure);
        return -1;
    }
    return fd;
}
