// Pictures that end in a SAUCE record, made field by field for the tests:
// a sound record by default, each field open to be set wrong.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

struct SauceRecord {
    std::string picture = "\x1b[1;31mhello\r\n";
    bool ctrlz = true;
    std::string padding;  // after the Ctrl-Z, before the comments
    std::string version = "00";
    std::string title = "Lantern Hill", author = "Quillon", group = "Vorkadelic";
    std::string date = "19940312";
    std::optional<uint32_t> filesize;  // the picture's size when not given
    uint8_t datatype = 1, filetype = 1;
    uint16_t tinfo[4] = {80, 25, 0, 0};
    uint8_t flags = 0;
    std::string font = "IBM VGA";
    std::vector<std::string> comments;
    std::optional<uint8_t> commentlines;  // comments.size() when not given
    bool comntid = true;                  // whether the block starts "COMNT"

    // The data and file type with the numbers whose meaning they set.
    void type(uint8_t data, uint8_t file, std::array<uint16_t, 4> info) {
        datatype = data;
        filetype = file;
        std::copy(info.begin(), info.end(), tinfo);
    }

    // The whole file: picture, Ctrl-Z, padding, comment block, record.
    std::string bytes() const {
        std::string out = picture;
        if (ctrlz) out += '\x1a';
        out += padding;
        if (!comments.empty()) {
            out += comntid ? "COMNT" : "CMNT!";
            for (const std::string& c : comments) out += padded(c, 64, ' ');
        }
        out += "SAUCE" + padded(version, 2, ' ') + padded(title, 35, ' ') +
               padded(author, 20, ' ') + padded(group, 20, ' ') + padded(date, 8, ' ');
        le(out, filesize.value_or(static_cast<uint32_t>(picture.size())), 4);
        out += static_cast<char>(datatype);
        out += static_cast<char>(filetype);
        for (uint16_t t : tinfo) le(out, t, 2);
        out += static_cast<char>(commentlines.value_or(static_cast<uint8_t>(comments.size())));
        out += static_cast<char>(flags);
        out += padded(font, 22, '\0');
        return out;
    }

    static std::string padded(const std::string& s, std::size_t n, char pad) {
        std::string p = s.substr(0, n);
        return p + std::string(n - p.size(), pad);
    }
    static void le(std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    }
};

}  // namespace vtest
