// A display shows the machine on a real device and brings keys from it.
// The console decides when a frame is due; a display only draws when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/os/runend.h"
#include "console/pc/keyboard.h"
#include "console/pc/machine.h"

namespace con {

// The most keys a display holds for the program; keys past them are dropped,
// so a paste can never pile up. Far more than the BIOS's 15: a terminal brings
// keys in bursts (a multiplexer, an ssh link, a typist ahead of tolvane, which
// puts every key on disk before it reads the next), and none of those may be
// lost; a few KB of keys is still nothing to hold.
inline constexpr std::size_t keyboard_buffer = 1024;

class Display {
public:
    virtual ~Display() = default;

    // Shows the machine's video memory as it stands.
    virtual void present(const Machine& m) = 0;
    // Whether keys can come from this device at all.
    virtual bool has_keyboard() const = 0;
    // A key the user has pressed, without waiting.
    virtual std::optional<KeyPress> poll_key(const Machine& m) = 0;
    // Waits for a key, keeping the screen alive meanwhile (blink, resizes).
    virtual KeyPress wait_key(const Machine& m) = 0;
    // Lets ms milliseconds pass in real time, presenting as it goes.
    virtual void sleep(const Machine& m, unsigned ms) = 0;
    virtual void beep() = 0;
    // Names the picture shown (its name, and the pack it is in or "") where
    // the device has a title to show it in and can put that back; an empty
    // name puts the title back as it was. Nothing, where not.
    virtual void title(std::string_view name, std::string_view pack) {
        (void)name;
        (void)pack;
    }
    // Hands the device back as it was found; called once, at the end.
    virtual void finish(const Machine& m) = 0;
};

}  // namespace con
