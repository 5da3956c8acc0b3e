// Work spread over worker processes: results in their items' places whatever
// the number of workers, never more workers than asked or than items, each a
// copy that leaves this process as it was and is gone when the work is done,
// an item whose worker crashed alone left without a result, and the progress
// bar on a terminal only. The crashes are raised by the workers themselves:
// under the sanitizers a raised SIGSEGV is told apart from a real one.
#include "console/os/spread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Results = std::vector<std::optional<std::string>>;

// The loop a program writes around the work; a worker whose work throws
// ends there, as the program's own run ends a worker that does.
Results spread_work(unsigned jobs, std::size_t count,
                    const std::function<std::string(std::size_t)>& work) {
    con::Spread spread(jobs, count);
    while (const std::optional<std::size_t> i = spread.next()) {
        try {
            spread.put(work(*i));
        } catch (...) {
            if (spread.worker()) ::_exit(1);
            throw;
        }
    }
    return std::move(spread.results());
}

// Some results are megabytes, so they cross the socket in many reads and
// their workers finish out of turn.
std::string result_of(std::size_t i) {
    if (i % 5 == 3) return std::string(std::size_t{3} << 20, static_cast<char>('a' + i % 26));
    return "item " + std::to_string(i);
}

Results all_of(std::size_t count) {
    Results r;
    for (std::size_t i = 0; i < count; ++i) r.push_back(result_of(i));
    return r;
}

// Bumped by the work: a worker's copy, never this process's.
int calls = 0;

TEST(Spread, ResultsInTheirItemsPlacesWhateverTheJobs) {
    for (const unsigned jobs : {1u, 2u, 4u}) {
        const Results got = spread_work(jobs, 20, [](std::size_t i) {
            ++calls;
            return result_of(i);
        });
        EXPECT_EQ(got, all_of(20)) << jobs << " jobs";
    }
    EXPECT_EQ(calls, 0);
}

TEST(Spread, NoMoreWorkersThanJobsOrItemsAndAllOfThemGoneAfter) {
    const struct {
        unsigned jobs;
        std::size_t count;
    } cases[] = {{1, 5}, {2, 20}, {8, 3}, {3, 1}};
    for (const auto& c : cases) {
        const Results got =
            spread_work(c.jobs, c.count, [](std::size_t) { return std::to_string(::getpid()); });
        ASSERT_EQ(got.size(), c.count);
        std::set<pid_t> workers;
        for (const auto& r : got) {
            ASSERT_TRUE(r.has_value());
            workers.insert(std::stoi(*r));
        }
        EXPECT_LE(workers.size(), std::min<std::size_t>(c.jobs, c.count)) << c.jobs << " jobs";
        EXPECT_EQ(workers.count(::getpid()), 0u);
        // Waited for: not even a zombie answers.
        for (const pid_t pid : workers) EXPECT_NE(::kill(pid, 0), 0) << pid;
    }
}

TEST(Spread, NothingToDo) {
    bool called = false;
    EXPECT_EQ(spread_work(4, 0,
                          [&](std::size_t) {
                              called = true;
                              return std::string();
                          }),
              Results{});
    EXPECT_FALSE(called);
}

TEST(Spread, AnItemWhoseWorkerCrashesAloneHasNoResult) {
    using Crash = void (*)();
    // Each way to end paired with other items: the first, one in the middle,
    // the last, and runs of them, each of which costs a worker its life.
    const struct {
        const char* how;
        Crash crash;
        std::set<std::size_t> items;
    } cases[] = {
        {"abort", [] { std::abort(); }, {0, 1, 2, 3}},
        {"SIGSEGV", [] { std::raise(SIGSEGV); }, {5}},
        {"SIGKILL", [] { std::raise(SIGKILL); }, {11}},
        {"_exit", [] { ::_exit(3); }, {0}},
        {"an exception", [] { throw std::runtime_error("no picture"); }, {3, 4, 11}},
    };
    constexpr std::size_t count = 12;
    for (const auto& c : cases)
        for (const unsigned jobs : {1u, 2u, 4u}) {
            const Results got = spread_work(jobs, count, [&](std::size_t i) {
                if (c.items.count(i)) {
                    const rlimit no_core{0, 0};
                    ::setrlimit(RLIMIT_CORE, &no_core);
                    c.crash();
                }
                return std::to_string(i);
            });
            Results want;
            for (std::size_t i = 0; i < count; ++i)
                if (c.items.count(i))
                    want.emplace_back();
                else
                    want.push_back(std::to_string(i));
            EXPECT_EQ(got, want) << c.how << ", " << jobs << " jobs";
        }
}

// The work spread with standard error on `fd`.
Results with_stderr_on(int fd, std::size_t count) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(fd, STDERR_FILENO);
    Results got = spread_work(2, count, result_of);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return got;
}

TEST(Spread, NoProgressBarWhereStandardErrorIsNoTerminal) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(with_stderr_on(::fileno(file), 6), all_of(6));
    EXPECT_EQ(::lseek(::fileno(file), 0, SEEK_END), 0);
    std::fclose(file);
}

TEST(Spread, TheProgressBarOnATerminalEndsWiped) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(with_stderr_on(slave, 6), all_of(6));
    ::close(slave);
    // The terminal's side may pass the bytes on a little later.
    std::string shown;
    const std::string wiped = "\r\x1b[K";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(shown.find("6/6") != std::string::npos && shown.ends_with(wiped)) &&
           std::chrono::steady_clock::now() < until) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    EXPECT_NE(shown.find("\r[" + std::string(30, '#') + "] 6/6"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(wiped)) << shown;
}

}  // namespace
