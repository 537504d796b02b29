/*
 * Points the console at a memory file or a socket pair, runs the body, and reads the output back
 * after console_finish.
 */
#include "capture.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "console.h"

std::string capture_console(const std::function<void()>& body) {
    const int fd = memfd_create("console", 0);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    console_attach(fd);
    body();
    console_finish();
    console_attach(STDOUT_FILENO);
    std::string out;
    char buffer[4096];
    // The writes left the file offset at the end, so reading without this rewind would return
    // nothing.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return out;
}

std::vector<std::string> capture_writes(const std::function<void()>& body) {
    // A sequenced-packet socket keeps the boundary of every write.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
        throw std::runtime_error("socketpair failed");
    console_attach(pair[0]);
    body();
    console_finish();
    console_attach(STDOUT_FILENO);
    close(pair[0]);
    std::vector<std::string> pieces;
    // recv discards whatever part of a packet exceeds the buffer, so a single write over 65536
    // bytes would come back cut short.
    char buffer[65536];
    for (ssize_t n; (n = recv(pair[1], buffer, sizeof buffer, 0)) > 0;)
        pieces.emplace_back(buffer, static_cast<std::size_t>(n));
    close(pair[1]);
    return pieces;
}
