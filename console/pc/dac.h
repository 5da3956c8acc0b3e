// The VGA's DAC: the 256 colours the pixel values finally turn into, as a
// program sets them through its ports. Port 0x3C8 picks the entry to write;
// each three bytes to port 0x3C9 are its red, green and blue, 6 bits each,
// and the entry then steps on by itself, from 255 back to 0.
#pragma once

#include <array>
#include <cstdint>

#include "console/pc/palette.h"

namespace con {

inline constexpr unsigned port_dac_write_index = 0x3C8;
inline constexpr unsigned port_dac_data = 0x3C9;

class Dac {
public:
    // As the BIOS leaves it after a mode set: vga_palette, the next write
    // to entry 0's red.
    void reset();

    void select(uint8_t entry);
    // One colour value: only its low 6 bits reach the DAC, as on the card.
    // The entry changes once its third value has come.
    void data(uint8_t value);

    // Each entry as the monitor shows it, 8 bits a channel.
    const std::array<Rgb, 256>& colours() const { return colours_; }
    Rgb colour(int entry) const { return colours_[static_cast<uint8_t>(entry)]; }
    // Whether any of the first `n` entries differs from the mode set's.
    bool changed(int n = 256) const;

private:
    std::array<Rgb, 256> colours_ = vga_palette;
    uint8_t entry_ = 0;
    uint8_t got_ = 0;  // values of the entry's three come so far
    uint8_t values_[3] = {};
};

// A DAC value as the monitor shows it, 63 full brightness: only its low 6
// bits reach the DAC, as on the card.
constexpr uint8_t dac_level(int value) { return palette_detail::dac(value & 63); }
// And back: the DAC value an 8-bit level came from.
constexpr int dac_value(uint8_t level) { return level >> 2; }

}  // namespace con
