// Runs a program as a user runs it, for the benchmarks that time whole
// commands: started by posix_spawnp with its output thrown away, waited
// for, and its wall time and the resources it used (CPU time, peak memory,
// page faults) read from the kernel's count for that child alone.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Spawned {
    double wall = 0;  // seconds from the start to its end
    rusage use{};     // what it used: ru_utime, ru_stime, ru_maxrss (kB), ru_minflt
    double cpu() const {
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        return seconds(use.ru_utime) + seconds(use.ru_stime);
    }
};

// Runs `args` (the program first, looked up on PATH) with its standard
// output, and with `quiet_errors` its standard error, on /dev/null. False
// when it could not start or did not exit with 0.
inline bool spawn(const std::vector<std::string>& args, Spawned& out, bool quiet_errors = false) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (quiet_errors) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    out.use = rusage{};
    if (err != 0 || wait4(pid, &status, 0, &out.use) != pid) return false;
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
