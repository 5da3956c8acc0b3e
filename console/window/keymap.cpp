#include "console/window/keymap.h"

#include <cstring>

#include "console/cp437.h"

namespace con {

namespace {

struct ScanKey {
    SDL_Scancode scancode;
    uint8_t scan;
};

// The grey keys, and the keypad's as they are with Num Lock off.
constexpr ScanKey extended[] = {
    {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_PAGEUP, 73},   {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_HOME, 71},     {SDL_SCANCODE_END, 79},      {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
};
constexpr ScanKey keypad[] = {
    {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

struct PlainKey {
    SDL_Scancode scancode;
    uint8_t code;
};
constexpr PlainKey plain[] = {
    {SDL_SCANCODE_ESCAPE, 27},   {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9},
};

// F1..F10 give scan codes 59..68; with Shift, Ctrl or Alt the BIOS moves them
// to 84.., 94.. and 104...
constexpr uint8_t f1_scan = 59, shift_f1 = 84, ctrl_f1 = 94, alt_f1 = 104;
constexpr uint8_t shift_tab_scan = 15;

KeyAction code(uint8_t c) { return {KeyAction::key, KeyPress{c, 0}}; }
KeyAction scan(uint8_t s) { return {KeyAction::key, KeyPress{0, s}}; }

}  // namespace

KeyAction key_action(SDL_Scancode sc, SDL_Keycode sym, uint16_t mods) {
    const bool shift = mods & KMOD_SHIFT, ctrl = mods & KMOD_CTRL, alt = mods & KMOD_ALT;
    if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) return {KeyAction::fullscreen, {}};
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        const auto n = static_cast<uint8_t>(sc - SDL_SCANCODE_F1);
        return scan(static_cast<uint8_t>(n + (alt ? alt_f1 : ctrl ? ctrl_f1 : shift ? shift_f1 : f1_scan)));
    }
    if (sc == SDL_SCANCODE_TAB && shift) return scan(shift_tab_scan);
    for (const PlainKey& k : plain)
        if (k.scancode == sc) return code(k.code);
    for (const ScanKey& k : extended)
        if (k.scancode == sc) return scan(k.scan);
    if (!(mods & KMOD_NUM))
        for (const ScanKey& k : keypad)
            if (k.scancode == sc) return scan(k.scan);
    // Ctrl with a letter of the user's layout: the control codes 1..26, of
    // which Ctrl+C stops the program as it does in a terminal.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
        if (sym == SDLK_c) return {KeyAction::interrupt, {}};
        return code(static_cast<uint8_t>(sym - SDLK_a + 1));
    }
    return {};
}

std::vector<KeyPress> text_keys(const char* utf8) {
    std::vector<KeyPress> keys;
    const std::size_t n = std::strlen(utf8);
    for (std::size_t i = 0; i < n;) {
        const char32_t u = utf8_next(utf8, n, i);
        if (u < 0x20) continue;  // control characters arrive as keys, not text
        if (auto b = cp437_from_unicode(u)) keys.push_back(KeyPress{*b, 0});
    }
    return keys;
}

}  // namespace con
