#include "run_program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "launcher.h"

extern char** environ;

namespace {

// Fills the pipe of writing end `fd`, which is non-blocking; the count of
// bytes it took.
std::size_t fill_pipe(int fd) {
    const std::string block(4096, 'x');
    std::size_t filled = 0;
    for (std::size_t size = block.size(); size != 0; size /= 2) {
        for (;;) {
            const ssize_t n = write(fd, block.data(), size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
    }
    return filled;
}

// A stream socket pair for standard output, ends[0] the reader's and
// ends[1] the program's, in blocking mode with the smallest send buffer and
// a send timeout of `timeout_ms`.
void make_unread_socket(int (&ends)[2], int timeout_ms) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("socketpair failed");
    const int smallest = 1;  // raised by the system to the least it allows
    const timeval timeout{timeout_ms / 1000, timeout_ms % 1000 * 1000};
    if (setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest) != 0 ||
        setsockopt(ends[1], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
        throw std::runtime_error("setsockopt failed");
}

// Waits until `fd` reports one of `events` (an error is reported whether
// asked for or not); false if none comes within a generous time.
bool wait_for(int fd, short events) {
    pollfd descriptor{fd, events, 0};
    for (;;) {
        const int n = poll(&descriptor, 1, 10000);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (descriptor.revents & (events | POLLERR)) != 0;
    }
}

// The two ends of a new TCP connection on the loopback: false, with none
// left open, where there is none to make.
bool connect_on_loopback(int& client, int& server) {
    client = server = -1;
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    sockaddr* const where = reinterpret_cast<sockaddr*>(&address);
    if (bind(listener, where, size) == 0 && listen(listener, 1) == 0 &&
        getsockname(listener, where, &size) == 0) {
        client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client >= 0 && connect(client, where, size) == 0)
            server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    close(listener);
    if (server >= 0)
        return true;
    if (client >= 0)
        close(client);
    client = -1;
    return false;
}

// A TCP connection for standard output, ends[1] the program's end, whose
// reader has closed its end holding a byte unread, so that the connection
// is reset; ends[0] is -1.
void make_reset_connection(int (&ends)[2]) {
    int reader = -1;
    if (!connect_on_loopback(ends[1], reader))
        throw std::runtime_error("no TCP connection on the loopback");
    const bool held = write(ends[1], "x", 1) == 1 && wait_for(reader, POLLIN);
    close(reader);
    // The reset has arrived once the program's end reports an error.
    if (!held || !wait_for(ends[1], 0))
        throw std::runtime_error("the connection was not reset");
    ends[0] = -1;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void start_child(const char* path, char* const* argv, char* const* envp,
                              const run_options& options, int err_write, int out_fd) {
    int in = options.close_stdin ? -1 : open("/dev/null", O_RDONLY);
    if (in >= 0) {
        dup2(in, STDIN_FILENO);
        close(in);
    } else {
        close(STDIN_FILENO);
    }
    if (options.close_stdout)
        close(STDOUT_FILENO);
    else
        dup2(out_fd, STDOUT_FILENO);
    dup2(err_write, STDERR_FILENO);
    if (options.file_size_limit >= 0) {
        const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                           static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execve(path, argv, envp);
    _exit(127);
}

}  // namespace

program_result run_program(const std::string& path, const run_options& options) {
    // Close-on-exec everywhere, so that programs started at the same time
    // from other threads do not hold these pipes open.
    int out[2], err[2];
    if (pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (options.stdout_send_timeout_ms >= 0)
        make_unread_socket(out, options.stdout_send_timeout_ms);
    else if (options.stdout_connection_reset)
        make_reset_connection(out);
    else if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int out_fd = out[1];
    if (!options.stdout_file.empty()) {
        out_fd = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out_fd < 0)
            throw std::runtime_error("cannot open " + options.stdout_file);
    }
    if (options.stdout_reader_gone) {
        close(out[0]);
        out[0] = -1;
    }
    if (options.stderr_reader_gone) {
        close(err[0]);
        err[0] = -1;
    }
    std::size_t prefilled = 0;
    if (options.stdout_full_nonblocking || options.stdout_nonblocking) {
        if (fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK) != 0)
            throw std::runtime_error("fcntl failed");
    }
    if (options.stdout_full_nonblocking)
        prefilled = fill_pipe(out[1]);
    // The socket's other end, read once the program has ended.
    int late_reader = -1;
    if (options.stdout_send_timeout_ms >= 0)
        std::swap(late_reader, out[0]);

    std::vector<std::string> argv_strings;
    std::vector<std::string> env_strings = options.env;
    if (options.env.empty())
        for (char** e = environ; *e != nullptr; ++e)
            env_strings.emplace_back(*e);
    if (program_launcher[0] != nullptr) {
        // Under qemu-user: the launcher, then the environment as its -E
        // options, so that each variable acts on the program alone (a
        // preloaded library of the target's would not load into the
        // launcher itself), then the program.
        for (const char* const* word = program_launcher; *word != nullptr; ++word)
            argv_strings.emplace_back(*word);
        for (auto& e : env_strings) {
            argv_strings.emplace_back("-E");
            argv_strings.push_back(std::move(e));
        }
        env_strings.clear();
    }
    argv_strings.push_back(path);
    argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
    auto argv = pointers(argv_strings);
    auto envp = pointers(env_strings);
    const std::string program = argv_strings.front();

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        start_child(program.c_str(), argv.data(), envp.data(), options, err[1], out_fd);
    close(out[1]);
    close(err[1]);
    if (out_fd != out[1])
        close(out_fd);

    program_result result;
    if (options.stdout_full_nonblocking) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.stdout_pause_ms));
        if (options.stdout_reader_leaves) {
            close(out[0]);
            out[0] = -1;
        }
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = (out[0] >= 0 ? 1 : 0) + (err[0] >= 0 ? 1 : 0);
    char buffer[4096];
    while (open_count > 0) {
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    result.out.erase(0, prefilled);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (late_reader >= 0) {
        for (ssize_t n; (n = read(late_reader, buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                result.out.append(buffer, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        }
        close(late_reader);
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    return result;
}

bool loopback_available() {
    int client, server;
    if (!connect_on_loopback(client, server))
        return false;
    close(client);
    close(server);
    return true;
}
