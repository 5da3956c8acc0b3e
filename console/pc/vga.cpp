/*
 * Emulates the VGA for modes 13h and 12h. setmode loads the BIOS's graphics controller values and
 * resets the memory, latches, DAC, blink and fonts. out routes port writes to the controller or
 * the DAC. read and write are the CPU's path: plain bytes in the first 64 KiB for 13h, and for 12h
 * the latches and the write modes into four planes. width, height, scanline and pixel are the
 * display's path, turning plane bits back into colour indices. The latches that read loads are
 * what write_planar combines with, so the order of a program's reads and writes changes what lands
 * in memory.
 */
#include "console/pc/vga.h"

#include <algorithm>

namespace con {

namespace {

// The graphics controller as the BIOS leaves it after each mode set.
struct ModeRegisters {
    int mode;
    uint8_t gc[gc_registers];
};
// Nine values each, in gc_ index order; setmode leaves gc_ as it was for a mode not listed here.
constexpr ModeRegisters bios_registers[] = {
    {0x03, {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF}},
    {mode_vga320, {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF}},
    {mode_vga640, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF}},
};

constexpr int lines_vga320 = 200, lines_vga640 = 480;
constexpr int bytes_per_line_vga640 = 80;

uint8_t rotate_right(uint8_t v, int n) {
    // Only bits 0-2 count, so the whole rotate register can be passed with its function bits: 0x1A
    // rotates by 2 (its function bits give XOR).
    n &= 7;
    return n ? static_cast<uint8_t>((v >> n) | (v << (8 - n))) : v;
}

// The ALU between the CPU's data and the latch: replace, AND, OR, XOR.
uint8_t combine(uint8_t data, uint8_t latch, int function) {
    switch (function) {
    case 1:
        return data & latch;
    case 2:
        return data | latch;
    case 3:
        return data ^ latch;
    default:
        return data;
    }
}

// Turns one colour bit into a whole plane byte, as set/reset and write mode 2 apply it to all
// eight pixels.
uint8_t spread(int bit) { return bit ? 0xFF : 0x00; }

}  // namespace

// The planes start zeroed by the allocator and written_ starts false, so this first setmode skips
// the fill.
Vga::Vga() : mem_(4 * vga_window) { setmode(0x03); }

void Vga::setmode(int mode) {
    for (const auto& r : bios_registers)
        if (r.mode == mode) std::copy(std::begin(r.gc), std::end(r.gc), gc_);
    mode_ = mode;
    // While written_ is false the memory is still zero from allocation or the last clear, so the
    // fill is skipped.
    if (written_) std::fill(mem_.begin(), mem_.end(), uint8_t{0});  // a byte value: one memset
    written_ = false;
    std::fill(std::begin(latch_), std::end(latch_), 0);
    gc_index_ = 0;
    dac_.reset();
    blink_ = true;
    fonts_.reset();
}

void Vga::out(unsigned port, uint8_t value) {
    // Data writes to an index past the nine registers are dropped.
    if (port == port_gc_index)
        gc_index_ = value;
    else if (port == port_gc_data && gc_index_ < gc_registers)
        gc_[gc_index_] = value;
    else if (port == port_dac_write_index)
        dac_.select(value);
    else if (port == port_dac_data)
        dac_.data(value);
}

uint8_t Vga::read(uint32_t offset) {
    if (offset >= vga_window) return 0xFF;
    if (mode_ == mode_vga320) return mem_[offset];
    if (mode_ != mode_vga640) return 0xFF;
    // Every 12h read loads all four latches, whatever the read mode.
    for (int p = 0; p < 4; ++p) latch_[p] = plane(p)[offset];
    if (gc_[gc_mode] & 0x08) {
        // Read mode 1: a bit is set where the pixel's colour matches the
        // compare colour in the planes that count.
        uint8_t differ = 0;
        // Example: compare 0x05 and care 0x0F over eight pixels all of colour 5 gives latches FF,
        // 00, FF, 00. These equal the spread compare bits, so differ stays 0 and the read gives
        // 0xFF.
        for (int p = 0; p < 4; ++p)
            if (gc_[gc_colour_care] >> p & 1)
                differ |= latch_[p] ^ spread(gc_[gc_colour_compare] >> p & 1);
        return static_cast<uint8_t>(~differ);
    }
    // Read mode 0: bits 0-1 of the read map choose the plane.
    return latch_[gc_[gc_read_map] & 3];
}

void Vga::write(uint32_t offset, uint8_t value) {
    if (offset >= vga_window || (mode_ != mode_vga320 && mode_ != mode_vga640)) return;
    written_ = true;
    if (mode_ == mode_vga320)
        mem_[offset] = value;
    else
        write_planar(offset, value);
}

// Every plane is enabled (the sequencer's map mask is never changed), so each
// write lands in all four.
void Vga::write_planar(uint32_t offset, uint8_t value) {
    // Bits 3-4 of the rotate register: 0 replace, 1 AND, 2 OR, 3 XOR with the latch.
    const int function = gc_[gc_rotate] >> 3 & 3;
    const uint8_t rotated = rotate_right(value, gc_[gc_rotate]);
    uint8_t mask = gc_[gc_bit_mask];
    const int wm = gc_[gc_mode] & 3;
    // Write mode 1 copies the latches whole, ignoring the data, bit mask and function.
    if (wm == 1) {
        for (int p = 0; p < 4; ++p) plane(p)[offset] = latch_[p];
        return;
    }
    // Write mode 3: the rotated data narrows the bit mask, and the colour comes from set/reset.
    if (wm == 3) mask &= rotated;
    for (int p = 0; p < 4; ++p) {
        uint8_t data;
        // Mode 0 per plane: set/reset-enabled planes take the spread set/reset bit, others the
        // rotated data.
        if (wm == 0)
            data = (gc_[gc_enable_setreset] >> p & 1) ? spread(gc_[gc_setreset] >> p & 1) : rotated;
        else if (wm == 2)
            data = spread(value >> p & 1);
        else
            data = spread(gc_[gc_setreset] >> p & 1);
        data = combine(data, latch_[p], function);
        // Bits outside the mask take the latch, not the byte now in memory, so they keep what the
        // last read loaded.
        plane(p)[offset] = static_cast<uint8_t>((data & mask) | (latch_[p] & ~mask));
    }
}

int Vga::width() const { return mode_ == mode_vga320 ? 320 : mode_ == mode_vga640 ? 640 : 0; }

int Vga::height() const {
    return mode_ == mode_vga320 ? lines_vga320 : mode_ == mode_vga640 ? lines_vga640 : 0;
}

void Vga::scanline(int y, uint8_t* out) const {
    if (y < 0 || y >= height()) return;
    if (mode_ == mode_vga320) {
        std::copy_n(mem_.data() + y * 320, 320, out);
        return;
    }
    // 80 bytes a line in each plane, eight pixels a byte, bit 7 the leftmost.
    const uint32_t at = static_cast<uint32_t>(y) * bytes_per_line_vga640;
    for (int x = 0; x < bytes_per_line_vga640; ++x) {
        const uint8_t b0 = plane(0)[at + x], b1 = plane(1)[at + x], b2 = plane(2)[at + x],
                      b3 = plane(3)[at + x];
        // Example: b0 = 0x80, b2 = 0x80, others 0 makes the line's first pixel colour 5.
        for (int bit = 7; bit >= 0; --bit)
            *out++ = static_cast<uint8_t>((b0 >> bit & 1) | (b1 >> bit & 1) << 1 |
                                          (b2 >> bit & 1) << 2 | (b3 >> bit & 1) << 3);
    }
}

uint8_t Vga::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    if (mode_ == mode_vga320) return mem_[y * 320 + x];
    // Example: x = 10, y = 2 gives byte 161, bit 5.
    const uint32_t at = static_cast<uint32_t>(y) * bytes_per_line_vga640 + x / 8;
    const int bit = 7 - x % 8;
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) c |= static_cast<uint8_t>((plane(p)[at] >> bit & 1) << p);
    return c;
}

}  // namespace con
