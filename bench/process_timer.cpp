// Times whole processes: runs each program the given number of times,
// interleaved (one run of each in turn, the order turned round every
// round), standard output to /dev/null, and prints the median and mean wall
// time of each and, for each pair "program floor" of arguments, the ratio
// of their medians.
//
//   process_timer RUNS PROGRAM FLOOR [PROGRAM FLOOR ...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

extern char** environ;

namespace {

double now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// One run of `program`, its standard output on `null_fd`: wall time in µs.
double run_once(const char* program, int null_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const double start = now_us();
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(1);
    }
    int status;
    waitpid(pid, &status, 0);
    const double elapsed = now_us() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not exit with status 0\n", program);
        std::exit(1);
    }
    return elapsed;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM FLOOR [PROGRAM FLOOR ...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int count = argc - 2;
    char** programs = argv + 2;
    const int null_fd = ::open("/dev/null", O_WRONLY);
    for (int i = 0; i < count; ++i)
        run_once(programs[i], null_fd);  // warm the page cache
    std::vector<std::vector<double>> times(static_cast<std::size_t>(count));
    for (int r = 0; r < runs; ++r) {
        for (int j = 0; j < count; ++j) {
            const int i = r % 2 == 0 ? j : count - 1 - j;
            times[static_cast<std::size_t>(i)].push_back(run_once(programs[i], null_fd));
        }
    }
    std::printf("%-40s %10s %10s\n", "program", "median µs", "mean µs");
    std::vector<double> medians;
    for (int i = 0; i < count; ++i) {
        const std::vector<double>& t = times[static_cast<std::size_t>(i)];
        double sum = 0;
        for (const double v : t)
            sum += v;
        medians.push_back(median(t));
        std::printf("%-40s %10.1f %10.1f\n", programs[i], medians.back(),
                    sum / static_cast<double>(t.size()));
    }
    for (int i = 0; i + 1 < count; i += 2)
        std::printf("wall time ratio %s / %s: %.3f\n", programs[i], programs[i + 1],
                    medians[static_cast<std::size_t>(i)] / medians[static_cast<std::size_t>(i + 1)]);
    return 0;
}
