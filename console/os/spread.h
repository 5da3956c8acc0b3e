// Work on many items spread over the machine's cores: worker processes, each
// a copy of the program as it stands when the work starts, take the items one
// at a time as they come free and hand back each one's result, which is put
// in its item's place, so the results are the same whatever the number of
// workers. Processes rather than threads: the PC is one machine with one
// state, and each worker has a copy of its own. The program drives the work
// as a loop; the console never calls back into it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace con {

// The cores this process may run on (at least 1).
unsigned usable_cores();

// One worker copy of the program, as the program sees it.
struct SpreadWorker {
    pid_t pid = -1;
    int fd = -1;
    std::optional<std::size_t> item;  // the one it is on
};
class SpreadProgress;

// Items 0 to count - 1 worked on by at most `jobs` workers, driven by the
// program as a loop, the way fork is: the program asks for the next item
// (next), works on it and hands its result back (put), until there is
// none. In the program the first next() starts the workers and returns only
// when every item is done, with nothing: results() then has each item's
// result in its place, nothing for an item whose worker ended without
// answering (it crashed on it); the other items still get done. In a worker
// next() returns each item it is handed and ends the worker (_exit) when
// there are no more, so nothing the program keeps for its end runs twice.
// Where no worker can be started the items are done in the program itself,
// one after another. While the workers run, a progress bar (items done of
// all, rate, time left) is kept on standard error when that is a terminal.
class Spread {
public:
    Spread(unsigned jobs, std::size_t count);
    ~Spread();
    Spread(const Spread&) = delete;
    Spread& operator=(const Spread&) = delete;

    std::optional<std::size_t> next();
    void put(std::string result);
    // Whether this process is one of the workers.
    bool worker() const { return worker_fd_ >= 0; }
    std::vector<std::optional<std::string>>& results() { return results_; }

private:
    bool give(SpreadWorker& w);
    void collect();

    unsigned jobs_;
    std::size_t count_;
    std::vector<std::optional<std::string>> results_;
    std::vector<SpreadWorker> workers_;
    std::unique_ptr<SpreadProgress> progress_;
    std::size_t next_ = 0, finished_ = 0;
    std::optional<std::size_t> current_;  // the item next() gave last
    int worker_fd_ = -1;                  // in a worker: its end of the socket
    bool started_ = false, here_ = false;
};

}  // namespace con
