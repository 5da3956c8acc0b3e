/*
 * Checks the window display's keyboard mapping. key_action turns an SDL scancode, keycode and
 * modifier mask into a KeyAction: a PC key press, an interrupt, a full-screen toggle or nothing.
 * For a key press, the action carries an ASCII code or a scan code. text_is_typed decides from the
 * modifiers whether text input counts as typing. text_keys turns UTF-8 text into code page 437 key
 * presses that carry no scan code.
 */
#include "console/window/keymap.h"

#include <gtest/gtest.h>

namespace {

using con::KeyAction;
using con::KeyPress;

// One table row gives the key as SDL reports it: the scancode for the key's place, the keycode for
// the layout's symbol, and the modifier bits. It then gives the expected kind, ASCII code and scan
// code. Code and scan are both zero wherever the kind is not key.
struct Case {
    SDL_Scancode sc;
    SDL_Keycode sym;
    uint16_t mods;
    KeyAction::Kind kind;
    uint8_t code, scan;
};

TEST(WindowKeys, KeysGiveThePcCodes) {
    // Keys with an ASCII meaning expect a code and a zero scan. Extended keys expect code 0 and a
    // scan code: for example, Up is 72, F12 is 134 and Shift+Tab is 15.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, KeyAction::key, 27, 0},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, KeyAction::key, 13, 0},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, KeyAction::key, 13, 0},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, KeyAction::key, 8, 0},
        {SDL_SCANCODE_TAB, SDLK_TAB, 0, KeyAction::key, 9, 0},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, KeyAction::key, 0, 15},
        {SDL_SCANCODE_UP, SDLK_UP, 0, KeyAction::key, 0, 72},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, KeyAction::key, 0, 80},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, KeyAction::key, 0, 75},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, KeyAction::key, 0, 77},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, KeyAction::key, 0, 73},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, KeyAction::key, 0, 81},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0, KeyAction::key, 0, 71},
        {SDL_SCANCODE_END, SDLK_END, 0, KeyAction::key, 0, 79},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, KeyAction::key, 0, 82},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, KeyAction::key, 0, 83},
        {SDL_SCANCODE_F1, SDLK_F1, 0, KeyAction::key, 0, 59},
        {SDL_SCANCODE_F10, SDLK_F10, 0, KeyAction::key, 0, 68},
        {SDL_SCANCODE_F12, SDLK_F12, 0, KeyAction::key, 0, 134},
        // With Shift, Ctrl and Alt as the enhanced keyboard BIOS gives them.
        {SDL_SCANCODE_F2, SDLK_F2, KMOD_RSHIFT, KeyAction::key, 0, 85},
        {SDL_SCANCODE_F3, SDLK_F3, KMOD_LCTRL, KeyAction::key, 0, 96},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, KeyAction::key, 0, 113},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, KeyAction::key, 0, 115},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT, KeyAction::key, 0, 72},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL, KeyAction::key, 0, 148},
        // The keypad: cursor keys with Num Lock off, digits (as text) with it on.
        {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, KeyAction::key, 0, 72},
        {SDL_SCANCODE_KP_3, SDLK_KP_3, 0, KeyAction::key, 0, 81},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, KeyAction::key, 0, 83},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 0, KeyAction::key, 0, 76},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_LALT, KeyAction::none, 0, 0},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, KeyAction::none, 0, 0},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, KeyAction::none, 0, 0},
        // Control letters follow the layout's letter, not the key's place.
        {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, KeyAction::key, 1, 0},
        {SDL_SCANCODE_Y, SDLK_z, KMOD_RCTRL, KeyAction::key, 26, 0},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, KeyAction::key, 27, 0},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL, KeyAction::key, 0, 3},
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, KeyAction::interrupt, 0, 0},
        // The left Alt with character keys; the right one is AltGr on many layouts.
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, KeyAction::key, 0, 30},
        {SDL_SCANCODE_1, SDLK_1, KMOD_LALT, KeyAction::key, 0, 120},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT, KeyAction::key, 0, 14},
        {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, KeyAction::none, 0, 0},
        {SDL_SCANCODE_A, SDLK_a, 0, KeyAction::none, 0, 0},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, KeyAction::none, 0, 0},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, KeyAction::fullscreen, 0, 0},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, KeyAction::fullscreen, 0, 0},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, KeyAction::none, 0, 0},
    };
    // All three fields must match. The scancode's name and the mask go into every failure message,
    // so the failing row can be told apart.
    for (const Case& c : cases) {
        const KeyAction a = con::key_action(c.sc, c.sym, c.mods);
        EXPECT_EQ(a.kind, c.kind) << SDL_GetScancodeName(c.sc) << " mods " << c.mods;
        EXPECT_EQ(a.press.code, c.code) << SDL_GetScancodeName(c.sc) << " mods " << c.mods;
        EXPECT_EQ(a.press.scan, c.scan) << SDL_GetScancodeName(c.sc) << " mods " << c.mods;
    }
}

TEST(WindowKeys, TextBecomesCodePage437Bytes) {
    EXPECT_TRUE(con::text_is_typed(KMOD_NONE));
    EXPECT_TRUE(con::text_is_typed(KMOD_LSHIFT | KMOD_RALT | KMOD_NUM));  // AltGr types
    EXPECT_FALSE(con::text_is_typed(KMOD_LALT));                          // Alt+letter is a key
    EXPECT_FALSE(con::text_is_typed(KMOD_RCTRL));

    // Each UTF-8 string maps to the code page 437 bytes expected. A character outside the code
    // page yields no press and does not disturb its neighbours, as the a-euro-b case shows by
    // giving just a and b.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"v", {'v'}},
        {"+ ", {'+', ' '}},
        {"\xc3\xa9", {0x82}},      // é
        {"\xe2\x96\x91", {0xB0}},  // light shade
        {"\xe2\x82\xac", {}},      // the euro sign is not in the code page
        {"a\xe2\x82\xac"
         "b",
         {'a', 'b'}},
    };
    for (const auto& [text, want] : cases) {
        std::vector<uint8_t> got;
        // Every press from text_keys must carry scan 0, so the code alone gives the byte.
        for (KeyPress k : con::text_keys(text)) {
            EXPECT_EQ(k.scan, 0);
            got.push_back(k.code);
        }
        EXPECT_EQ(got, want) << text;
    }
}

}  // namespace
