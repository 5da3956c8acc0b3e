#include "console/monitor/pngpalette.h"

#include <array>
#include <cstdint>

namespace con::pngdata {

namespace {

// The colours met so far, each with its index: an open-addressed table four
// times the palette's size, so a lookup rarely takes a second probe.
class Palette {
public:
    Palette() { keys_.fill(empty); }

    // The colour's index, a new one when it is new; -1 past 256 colours.
    int index_of(uint32_t rgb) {
        rgb &= 0xFFFFFF;
        if (rgb == last_) return last_index_;
        std::size_t at = (rgb * 2654435761u) >> (32 - slot_bits);
        while (keys_[at] != empty && keys_[at] != rgb) at = (at + 1) % keys_.size();
        if (keys_[at] == empty) {
            if (count_ == 256) return -1;
            keys_[at] = rgb;
            indices_[at] = static_cast<uint8_t>(count_);
            dac_[static_cast<std::size_t>(count_++)] =
                Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                    static_cast<uint8_t>(rgb)};
        }
        last_ = rgb;
        last_index_ = indices_[at];
        return last_index_;
    }

    const std::array<Rgb, 256>& dac() const { return dac_; }

private:
    static constexpr int slot_bits = 10;
    static constexpr uint32_t empty = 0xFFFFFFFFu;  // never a 24-bit colour
    std::array<uint32_t, std::size_t{1} << slot_bits> keys_;
    std::array<uint8_t, std::size_t{1} << slot_bits> indices_{};
    std::array<Rgb, 256> dac_{};
    int count_ = 0;
    uint32_t last_ = empty;  // runs of one colour cost no lookup
    int last_index_ = 0;
};

bool index_frame(const Frame& from, Palette& palette, Frame& to) {
    to.width = from.width;
    to.height = from.height;
    to.rgb.clear();
    to.pixels.resize(from.rgb.size());
    for (std::size_t i = 0; i < from.rgb.size(); ++i) {
        const int index = palette.index_of(from.rgb[i]);
        if (index < 0) return false;
        to.pixels[i] = static_cast<uint8_t>(index);
    }
    return true;
}

}  // namespace

bool index_colours(const Frame& first, const std::vector<PngBand>& bands, Frame& indexed,
                   std::vector<PngBand>& indexed_bands) {
    if (first.rgb.empty()) return false;
    for (const PngBand& b : bands)
        if (b.lines.rgb.empty()) return false;
    Palette palette;
    if (!index_frame(first, palette, indexed)) return false;
    indexed_bands.resize(bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        indexed_bands[i].y = bands[i].y;
        if (!index_frame(bands[i].lines, palette, indexed_bands[i].lines)) return false;
    }
    indexed.dac = palette.dac();
    for (PngBand& b : indexed_bands) b.lines.dac = palette.dac();
    return true;
}

}  // namespace con::pngdata
