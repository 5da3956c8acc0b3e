// Child processes for the benchmarks: a program run as a user runs it,
// started by posix_spawnp with its output thrown away, waited for, and its
// wall time and the resources it used (CPU time, peak memory, page faults)
// read from the kernel's count for that child alone; and one step of work
// run in a fork of the benchmark, so that its peak memory is its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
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

// A line of this process's /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
inline long status_kb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

// `work` run in a fork of its own: the resident memory it added at its
// most, in MiB, a space, then its answer. Empty when no child could start.
inline std::string peak_in_child(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from now
        const long before = status_kb("VmRSS");
        const std::string answer = work();
        const std::string s = std::to_string((status_kb("VmHWM") - before) / 1024.0) + " " + answer;
        (void)!write(fds[1], s.data(), s.size());
        _exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    waitpid(pid, nullptr, 0);
    return got;
}

}  // namespace bench
