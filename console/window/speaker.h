// The PC speaker's beep as a square-wave tone through SDL audio. The audio
// device opens on the first beep; without one the beep is silent.
#pragma once

#include <SDL2/SDL_audio.h>

namespace con {

class Speaker {
public:
    Speaker() = default;
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void beep();
    void close();

private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    bool failed_ = false;
    SDL_AudioSpec format_{};
};

}  // namespace con
