// What a program holds of the PC (far memory blocks, open files), kept so
// that a run in process can take back what the program left, as DOS does at
// a program's end. The console call that hands a thing out says how it is
// given back, so this layer needs to know nothing of files or memory.
#pragma once

#include <cstddef>
#include <map>

namespace con {

class Held {
public:
    using Release = void (*)(void*);

    void hold(void* thing, Release release) { things_[thing] = release; }
    void drop(void* thing) { things_.erase(thing); }
    bool empty() const { return things_.empty(); }
    std::size_t size() const { return things_.size(); }
    // Gives every thing still held back, each its own way.
    void release_all() {
        auto left = std::move(things_);
        things_.clear();
        for (auto [thing, release] : left) release(thing);
    }

private:
    std::map<void*, Release> things_;
};

}  // namespace con
