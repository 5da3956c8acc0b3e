// The PC's keyboard as the enhanced keyboard BIOS reports it: the scan codes
// of the extended keys alone and with Shift, Ctrl and Alt, and those that Alt
// gives with the character keys. Every display that reads keys maps to these.
#pragma once

#include <cstdint>

namespace con {

enum class PcKey : uint8_t {
    up, down, left, right, home, end, pgup, pgdn, ins, del, centre,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, backtab,
};

// 0: the PC has no such key.
struct PcCodes {
    uint8_t plain, shift, ctrl, alt;
};
inline constexpr PcCodes pc_codes[] = {
    {72, 72, 141, 152},   // up
    {80, 80, 145, 160},   // down
    {75, 75, 115, 155},   // left
    {77, 77, 116, 157},   // right
    {71, 71, 119, 151},   // home
    {79, 79, 117, 159},   // end
    {73, 73, 132, 153},   // pgup
    {81, 81, 118, 161},   // pgdn
    {82, 82, 146, 162},   // ins
    {83, 83, 147, 163},   // del
    {76, 76, 143, 0},     // centre of the keypad
    {59, 84, 94, 104},    // f1
    {60, 85, 95, 105},    // f2
    {61, 86, 96, 106},    // f3
    {62, 87, 97, 107},    // f4
    {63, 88, 98, 108},    // f5
    {64, 89, 99, 109},    // f6
    {65, 90, 100, 110},   // f7
    {66, 91, 101, 111},   // f8
    {67, 92, 102, 112},   // f9
    {68, 93, 103, 113},   // f10
    {133, 135, 137, 139}, // f11
    {134, 136, 138, 140}, // f12
    {15, 15, 148, 165},   // shift+tab
};

// Alt with a letter, digit or punctuation key gives 0 and its scan code.
inline constexpr uint8_t alt_letter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr uint8_t alt_scan(int c) {
    if (c >= 'a' && c <= 'z') return alt_letter[c - 'a'];
    if (c >= 'A' && c <= 'Z') return alt_letter[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + c - '1');
    if (c == '0') return 129;
    switch (c) {
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    default: return 0;
    }
}
inline constexpr uint8_t alt_backspace_scan = 14;
// Ctrl+Space (the PC's Ctrl+2) gives 0 and this.
inline constexpr uint8_t ctrl_space_scan = 3;

}  // namespace con
