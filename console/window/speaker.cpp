#include "console/window/speaker.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace con {

namespace {

// The BIOS's bell: timer divisor 1331 (896 Hz) for 31/64 of a second.
constexpr int tone_hz = 1'193'182 / 1331;
constexpr int tone_ms = 31 * 1000 / 64;
constexpr int16_t loudness = 6000;  // of 32767: a speaker, not a siren

// Holds standard error off for a scope. Sound libraries probing a machine
// without sound write their complaints straight to it, and a missing sound
// card only makes the beep silent.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace

Speaker::~Speaker() { close(); }

bool Speaker::open() {
    if (device_) return true;
    if (failed_) return false;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &format_, 0);
    if (!device_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed_ = true;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::beep() {
    if (!open()) return;
    const int samples = format_.freq * tone_ms / 1000;
    const Uint32 bytes = static_cast<Uint32>(samples) * sizeof(int16_t);
    // Bells rung faster than they sound run together into one tone, as the
    // BIOS would have kept the program waiting for each.
    if (SDL_GetQueuedAudioSize(device_) > bytes / 2) return;
    std::vector<int16_t> wave(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const long half_waves = static_cast<long>(i) * 2 * tone_hz / format_.freq;
        wave[static_cast<std::size_t>(i)] = half_waves % 2 ? -loudness : loudness;
    }
    SDL_QueueAudio(device_, wave.data(), bytes);
}

void Speaker::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

}  // namespace con
