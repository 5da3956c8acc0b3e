// Work on many items spread over the machine's cores: worker processes, each
// a copy of the program as it stands when the work starts, take the items one
// at a time as they come free and hand back each one's result, which is put
// in its item's place, so the results are the same whatever the number of
// workers. Processes rather than threads: the PC is one machine with one
// state, and each worker has a copy of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace con {

// The cores this process may run on (at least 1).
unsigned usable_cores();

// Runs work(i) for every i below `count` in at most `jobs` workers, and
// returns the results in order of i: nothing for an item whose worker ended
// without answering (it crashed on it); the other items still get done.
// While it runs, a progress bar (items done of all, rate, time left) is kept
// on standard error when that is a terminal. A worker's own end is _exit:
// nothing the program keeps for its end runs twice.
std::vector<std::optional<std::string>> spread_work(
    unsigned jobs, std::size_t count, const std::function<std::string(std::size_t)>& work);

}  // namespace con
