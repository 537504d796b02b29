#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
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
    if (options.stdout_full_nonblocking) {
        if (fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK) != 0)
            throw std::runtime_error("fcntl failed");
        prefilled = fill_pipe(out[1]);
    }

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
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    return result;
}
