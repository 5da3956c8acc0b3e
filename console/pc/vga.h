// The VGA card of the emulated PC: its video memory at segment 0xA000 in the
// two graphics modes the programs use, the graphics controller that stands
// between the CPU and the four bit planes, the DAC's colours, text mode's
// blink toggle and its font memory. State only: a display reads the pixels,
// nothing here draws.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "console/pc/dac.h"
#include "console/pc/fontmemory.h"

namespace con {

inline constexpr int mode_vga320 = 0x13;  // 320x200, one byte per pixel
inline constexpr int mode_vga640 = 0x12;  // 640x480, 16 colours in four planes

inline constexpr uint32_t vga_window = 0x10000;  // bytes of segment 0xA000
inline constexpr unsigned port_gc_index = 0x3CE;
inline constexpr unsigned port_gc_data = 0x3CF;

// Graphics controller registers.
inline constexpr int gc_setreset = 0, gc_enable_setreset = 1, gc_colour_compare = 2, gc_rotate = 3,
                     gc_read_map = 4, gc_mode = 5, gc_misc = 6, gc_colour_care = 7, gc_bit_mask = 8,
                     gc_registers = 9;

// Memory that comes zeroed from the system and is left untouched until
// written: a run that stays in text mode never has the planes in memory.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    // Elements made without a value stay as calloc left them: zero.
    template <class U>
    void construct(U*) {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    bool operator==(const ZeroedAllocator&) const = default;
};

class Vga {
public:
    Vga();

    // The card's side of the BIOS mode set: the mode's memory is cleared, the
    // graphics controller gets the BIOS's values for it, and the DAC, the
    // blink toggle and the font memory are as the BIOS leaves them.
    void setmode(int mode);
    int mode() const { return mode_; }

    // The graphics controller's ports and the DAC's (0x3C8, 0x3C9); writes
    // to other ports reach nothing.
    void out(unsigned port, uint8_t value);
    uint8_t reg(int index) const { return gc_[index]; }

    // The DAC's colours: entries 0-15 are text mode's sixteen colours and
    // all that 12h shows; 13h shows all 256.
    const Dac& dac() const { return dac_; }
    // The attribute controller's blink bit (int 10h AX=1003h): on, attribute
    // bit 7 blinks the character; off, it picks a bright background.
    void setblink(bool on) { blink_ = on; }
    bool blink() const { return blink_; }
    // Text mode's font memory (int 10h AX=1110h and AX=1103h).
    FontMemory& fonts() { return fonts_; }
    const FontMemory& fonts() const { return fonts_; }

    // CPU access to segment 0xA000. In 12h a read loads the four latches and a
    // write goes through the write mode; in 13h the window is plain bytes.
    // Outside a graphics mode, or past the window, nothing answers: reads give
    // 0xFF and writes are lost.
    uint8_t read(uint32_t offset);
    void write(uint32_t offset, uint8_t value);
    uint8_t latch(int plane) const { return latch_[plane]; }

    // --- what the monitor shows ---------------------------------------------
    int width() const;  // 0 outside the graphics modes
    int height() const;
    // The colour indices of screen line y, width() of them: the byte itself in
    // 13h, the four plane bits (plane 0 the lowest) in 12h.
    void scanline(int y, uint8_t* out) const;
    uint8_t pixel(int x, int y) const;
    // 13h's window, or one of 12h's planes: vga_window bytes each.
    const uint8_t* plane(int p) const { return mem_.data() + p * vga_window; }

private:
    uint8_t* plane(int p) { return mem_.data() + p * vga_window; }
    void write_planar(uint32_t offset, uint8_t value);

    // Four planes of 64 KiB; 13h uses the first as its window.
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> mem_;
    bool written_ = false;  // since the memory was last cleared
    uint8_t latch_[4] = {};
    uint8_t gc_[gc_registers] = {};
    uint8_t gc_index_ = 0;
    int mode_ = 0x03;
    Dac dac_;
    bool blink_ = true;
    FontMemory fonts_;
};

}  // namespace con
