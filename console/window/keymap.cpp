/*
 * Turns an SDL key event into a PC keypress (character code or extended scan code) or into a
 * window action. key_action tries its cases in a fixed order, and the first match wins: Alt+Enter,
 * the extended-key table, modified Tab, left Alt+Backspace, the plain control keys, left Alt with
 * a symbol, then Ctrl. text_is_typed says whether the text event of the same keystroke counts, and
 * text_keys turns that text into code page 437 characters.
 */
#include "console/window/keymap.h"

#include <cstring>

#include "console/pc/cp437.h"
#include "console/pc/pckeys.h"

namespace con {

namespace {

// One row per physical key, giving the PcKey whose scan-code row is used.
struct ExtendedKey {
    SDL_Scancode scancode;
    PcKey key;
    bool keypad;  // the keypad's: a key only with Num Lock off (on, its digits come as text)
};

// The grey keys, the function keys and the keypad.
constexpr ExtendedKey extended[] = {
    {SDL_SCANCODE_UP, PcKey::up, false},         {SDL_SCANCODE_KP_8, PcKey::up, true},
    {SDL_SCANCODE_DOWN, PcKey::down, false},     {SDL_SCANCODE_KP_2, PcKey::down, true},
    {SDL_SCANCODE_LEFT, PcKey::left, false},     {SDL_SCANCODE_KP_4, PcKey::left, true},
    {SDL_SCANCODE_RIGHT, PcKey::right, false},   {SDL_SCANCODE_KP_6, PcKey::right, true},
    {SDL_SCANCODE_HOME, PcKey::home, false},     {SDL_SCANCODE_KP_7, PcKey::home, true},
    {SDL_SCANCODE_END, PcKey::end, false},       {SDL_SCANCODE_KP_1, PcKey::end, true},
    {SDL_SCANCODE_PAGEUP, PcKey::pgup, false},   {SDL_SCANCODE_KP_9, PcKey::pgup, true},
    {SDL_SCANCODE_PAGEDOWN, PcKey::pgdn, false}, {SDL_SCANCODE_KP_3, PcKey::pgdn, true},
    {SDL_SCANCODE_INSERT, PcKey::ins, false},    {SDL_SCANCODE_KP_0, PcKey::ins, true},
    {SDL_SCANCODE_DELETE, PcKey::del, false},    {SDL_SCANCODE_KP_PERIOD, PcKey::del, true},
    {SDL_SCANCODE_KP_5, PcKey::centre, true},    {SDL_SCANCODE_F1, PcKey::f1, false},
    {SDL_SCANCODE_F2, PcKey::f2, false},         {SDL_SCANCODE_F3, PcKey::f3, false},
    {SDL_SCANCODE_F4, PcKey::f4, false},         {SDL_SCANCODE_F5, PcKey::f5, false},
    {SDL_SCANCODE_F6, PcKey::f6, false},         {SDL_SCANCODE_F7, PcKey::f7, false},
    {SDL_SCANCODE_F8, PcKey::f8, false},         {SDL_SCANCODE_F9, PcKey::f9, false},
    {SDL_SCANCODE_F10, PcKey::f10, false},       {SDL_SCANCODE_F11, PcKey::f11, false},
    {SDL_SCANCODE_F12, PcKey::f12, false},
};

// Keys that give one fixed character code once the earlier cases in key_action have passed them
// by.
struct PlainKey {
    SDL_Scancode scancode;
    uint8_t code;
};
constexpr PlainKey plain[] = {
    {SDL_SCANCODE_ESCAPE, 27},   {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9},
};

KeyAction code(uint8_t c) { return {KeyAction::key, KeyPress{c, 0}}; }
// A zero scan means the PC has no code for that combination, so the action is empty and the key
// does nothing.
KeyAction extended_key(uint8_t s) {
    return s ? KeyAction{KeyAction::key, KeyPress{0, s}} : KeyAction{};
}

// Ctrl wins over Alt, which wins over Shift: Ctrl+Shift+Up takes the ctrl scan.
uint8_t pc_scan(PcKey k, bool shift, bool ctrl, bool alt) {
    const PcCodes& c = pc_codes[static_cast<int>(k)];
    return ctrl ? c.ctrl : alt ? c.alt : shift ? c.shift : c.plain;
}

}  // namespace

KeyAction key_action(SDL_Scancode sc, SDL_Keycode sym, uint16_t mods) {
    const bool shift = mods & KMOD_SHIFT, ctrl = mods & KMOD_CTRL, alt = mods & KMOD_ALT;
    // Only the left Alt is the PC's Alt: the right one types characters on
    // many layouts (AltGr) and is left to text input.
    const bool left_alt = mods & KMOD_LALT;
    // `alt` counts either Alt key, so right Alt+Enter also toggles fullscreen.
    if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))
        return {KeyAction::fullscreen, {}};
    // With Num Lock on, the keypad rows are skipped, so their digits arrive through text input
    // instead.
    for (const ExtendedKey& k : extended)
        if (k.scancode == sc && !(k.keypad && (mods & KMOD_NUM)))
            return extended_key(pc_scan(k.key, shift, ctrl, alt));
    // An unmodified Tab falls through to the plain table and gives 9.
    if (sc == SDL_SCANCODE_TAB && (shift || ctrl || alt))
        return extended_key(pc_scan(PcKey::backtab, shift, ctrl, alt));
    if (sc == SDL_SCANCODE_BACKSPACE && left_alt) return extended_key(alt_backspace_scan);
    for (const PlainKey& k : plain)
        if (k.scancode == sc) return code(k.code);
    // Symbols above 127 reach alt_scan as 0.
    if (left_alt) return extended_key(alt_scan(sym < 128 ? static_cast<int>(sym) : 0));
    if (ctrl) {
        // The control codes of the user's layout's letters; Ctrl+C stops the
        // program as it does in a terminal.
        if (sym == SDLK_c) return {KeyAction::interrupt, {}};
        // Follows the layout's keycode, not the key's position: Ctrl+A gives 1 and Ctrl+Z gives
        // 26.
        if (sym >= SDLK_a && sym <= SDLK_z) return code(static_cast<uint8_t>(sym - SDLK_a + 1));
        // Subtracting '@' gives '[' 27, '\\' 28 and ']' 29.
        if (sym == SDLK_LEFTBRACKET || sym == SDLK_BACKSLASH || sym == SDLK_RIGHTBRACKET)
            return code(static_cast<uint8_t>(sym - '@'));
        if (sym == SDLK_SPACE) return extended_key(ctrl_space_scan);
    }
    // Any other key gives an empty action and is left to text input.
    return {};
}

// Left Alt and Ctrl keystrokes were handled by key_action, so their text is dropped; AltGr text
// still passes.
bool text_is_typed(uint16_t mods) { return !(mods & KMOD_LALT) && !(mods & KMOD_CTRL); }

std::vector<KeyPress> text_keys(const char* utf8) {
    std::vector<KeyPress> keys;
    const std::size_t n = std::strlen(utf8);
    for (std::size_t i = 0; i < n;) {
        const char32_t u = utf8_next(utf8, n, i);
        if (u < 0x20) continue;  // control characters arrive as keys, not text
        // Characters with no code page 437 form are dropped.
        if (auto b = cp437_from_unicode(u)) keys.push_back(KeyPress{*b, 0});
    }
    return keys;
}

}  // namespace con
