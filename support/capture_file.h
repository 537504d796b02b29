// What the POSIX and the Windows capture share: the console attached to a
// descriptor of the test's, and a file that it wrote read back. Each opens
// its file and its channel of writes its own way.
#pragma once

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "console.h"
#include "system.h"

// Runs `body` with the console attached to `fd`, runs console_finish, and
// attaches the console to standard output again.
inline void run_attached(int fd, const std::function<void()>& body) {
    console_attach(fd);
    body();
    console_finish();
    console_attach(standard_output_handle);
}

// Runs `body` with the console attached to `fd`, a file open for reading and
// writing, and returns every byte of the file; closes fd.
inline std::string capture_into_file(int fd, const std::function<void()>& body) {
    run_attached(fd, body);
    std::string out;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (int n; (n = static_cast<int>(read(fd, buffer, sizeof buffer))) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return out;
}
