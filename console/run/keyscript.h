// Key scripts: the keyboard of a scripted run, typed like a person who waits
// for each prompt (docs/running.md gives the format).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "console/os/runend.h"

namespace con {

struct ScriptKey {
    uint8_t codes[2] = {0, 0};
    int count = 1;   // 2 for an extended key: 0, then the scan code
    int after = -1;  // kbhit sees the key after this many "no key" answers; -1: only getch
};

// The exit code of a run whose program asked for a key the script did not have.

// The largest key script a run takes: far more keys than any run types.
inline constexpr std::size_t max_script_bytes = 4 << 20;

class KeyScript {
public:
    // Throws RunEnd naming the line of the first malformed token.
    static KeyScript parse(const std::string& text);
    // The script in an ordinary file of at most max_script_bytes; throws
    // RunEnd saying why another is not read.
    static KeyScript load(const std::string& path);

    bool empty() const { return keys_.empty(); }
    const ScriptKey& front() const { return keys_.front(); }
    ScriptKey take() {
        ScriptKey k = keys_.front();
        keys_.pop_front();
        return k;
    }
    std::size_t size() const { return keys_.size(); }

private:
    // The file as it is, without the name in its errors.
    static KeyScript read(const std::string& path);
    std::deque<ScriptKey> keys_;
};

}  // namespace con
