/*
 * Captures console output through an anonymous memory file when only the bytes matter, and through
 * a socket pair when their division into writes matters too.
 */
#include "capture.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "capture_file.h"

std::string capture_console(const std::function<void()>& body) {
    const int fd = memfd_create("console", 0);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    return capture_into_file(fd, body);
}

std::vector<std::string> capture_writes(const std::function<void()>& body) {
    // A sequenced-packet socket keeps the boundary of every write.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
        throw std::runtime_error("socketpair failed");
    run_attached(pair[0], body);
    // With the last writing end closed, recv returns 0 once the queued packets are drained; left
    // open, the loop would wait forever.
    close(pair[0]);
    std::vector<std::string> pieces;
    char buffer[65536];
    for (ssize_t n; (n = recv(pair[1], buffer, sizeof buffer, 0)) > 0;)
        pieces.emplace_back(buffer, static_cast<std::size_t>(n));
    close(pair[1]);
    return pieces;
}
