// The PC's keyboard as the enhanced keyboard BIOS reports it: the scan codes
// of the extended keys alone and with Shift, Ctrl and Alt, and those that Alt
// gives with the character keys. Every display that reads keys maps to these.
#pragma once

#include <cstdint>

namespace con {

// The scan codes of the extended keys alone: what follows the 0 that getch
// gives first.
namespace scan {
inline constexpr uint8_t home = 71, up = 72, pgup = 73, left = 75, centre = 76, right = 77,
                         end = 79, down = 80, pgdn = 81, ins = 82, del = 83;
inline constexpr uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66,
                         f9 = 67, f10 = 68, f11 = 133, f12 = 134, backtab = 15;
}  // namespace scan

// clang-format off
enum class PcKey : uint8_t {
    up, down, left, right, home, end, pgup, pgdn, ins, del, centre,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, backtab,
};
// clang-format on

// 0: the PC has no such key.
struct PcCodes {
    uint8_t plain, shift, ctrl, alt;
};
inline constexpr PcCodes pc_codes[] = {
    {scan::up, scan::up, 141, 152},            // up
    {scan::down, scan::down, 145, 160},        // down
    {scan::left, scan::left, 115, 155},        // left
    {scan::right, scan::right, 116, 157},      // right
    {scan::home, scan::home, 119, 151},        // home
    {scan::end, scan::end, 117, 159},          // end
    {scan::pgup, scan::pgup, 132, 153},        // pgup
    {scan::pgdn, scan::pgdn, 118, 161},        // pgdn
    {scan::ins, scan::ins, 146, 162},          // ins
    {scan::del, scan::del, 147, 163},          // del
    {scan::centre, scan::centre, 143, 0},      // centre of the keypad
    {scan::f1, 84, 94, 104},                   // f1
    {scan::f2, 85, 95, 105},                   // f2
    {scan::f3, 86, 96, 106},                   // f3
    {scan::f4, 87, 97, 107},                   // f4
    {scan::f5, 88, 98, 108},                   // f5
    {scan::f6, 89, 99, 109},                   // f6
    {scan::f7, 90, 100, 110},                  // f7
    {scan::f8, 91, 101, 111},                  // f8
    {scan::f9, 92, 102, 112},                  // f9
    {scan::f10, 93, 103, 113},                 // f10
    {scan::f11, 135, 137, 139},                // f11
    {scan::f12, 136, 138, 140},                // f12
    {scan::backtab, scan::backtab, 148, 165},  // shift+tab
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
    case '-':
        return 130;
    case '=':
        return 131;
    case '[':
        return 26;
    case ']':
        return 27;
    case ';':
        return 39;
    case '\'':
        return 40;
    case '`':
        return 41;
    case '\\':
        return 43;
    case ',':
        return 51;
    case '.':
        return 52;
    case '/':
        return 53;
    default:
        return 0;
    }
}
inline constexpr uint8_t alt_backspace_scan = 14;
// Ctrl+Space (the PC's Ctrl+2) gives 0 and this.
inline constexpr uint8_t ctrl_space_scan = 3;

}  // namespace con
