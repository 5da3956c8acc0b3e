// Keys of the window turned into the PC's key codes. Keys that type a
// character come through text input instead, so that the keyboard layout and
// compose keys give the character the user sees on the key.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <vector>

#include "console/pc/display.h"

namespace con {

struct KeyAction {
    enum Kind { none, key, fullscreen, interrupt } kind = none;
    KeyPress press;
};

// What a key going down means; `none` leaves it to text input.
KeyAction key_action(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mods);

// Whether text typed with these modifiers held is the user's: not with the
// left Alt or Ctrl, whose keys key_action has already turned into codes.
bool text_is_typed(uint16_t mods);

// The keys that typed text stands for: each character as its code page 437
// byte; characters the code page lacks are dropped.
std::vector<KeyPress> text_keys(const char* utf8);

}  // namespace con
