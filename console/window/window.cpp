// The window display: the VGA's picture in an SDL window, pixel for pixel,
// scaled by whole factors on a black 4:3 screen area.
#include "console/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/monitor/render.h"
#include "console/os/exitcodes.h"
#include "console/pc/palette.h"
#include "console/pc/printable.h"
#include "console/window/keymap.h"
#include "console/window/placement.h"
#include "console/window/speaker.h"
#include "console/window/videodriver.h"
#include "console/window/windowmanager.h"
#include "console/window/xconnection.h"

namespace con {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto frame_time = std::chrono::microseconds(1'000'000 / vga_hz);
constexpr int base_w = 720, base_h = 540;  // 4:3 and room for every mode at scale 1

class WindowDisplay final : public Display {
public:
    WindowDisplay();
    ~WindowDisplay() override { close(); }

    void present(const Machine& m) override;
    bool has_keyboard() const override { return true; }
    std::optional<KeyPress> poll_key(const Machine& m) override;
    KeyPress wait_key(const Machine& m) override;
    void sleep(const Machine& m, unsigned ms) override;
    void beep() override { speaker_.beep(); }
    void title(std::string_view name, std::string_view pack) override;
    void finish(const Machine&) override { close(); }

private:
    void close();
    // Handles one event; waits for it until `until` when `wait` is set.
    // Returns false when no event came.
    bool next_event(bool wait, Clock::time_point until);
    void handle(const SDL_Event& e);
    void push(KeyPress k);
    void toggle_fullscreen();
    // Full screen without a window manager: the window itself over the display.
    void toggle_covering();
    // Puts the last frame on screen again, as the window now is.
    void draw();
    // Presents when the blink phase has moved on since the last frame.
    void keep_blinking(const Machine& m);
    Clock::time_point next_blink(const Machine& m) const;
    BlinkPhase phase_now() const { return blink_phase(Clock::now() - start_); }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    Frame shown_, scratch_;
    BlinkPhase shown_phase_;
    bool have_frame_ = false;
    std::vector<uint32_t> rgb_;
    std::array<uint32_t, 256> colours_{};
    Speaker speaker_;
    std::deque<KeyPress> keys_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_present_{};
    bool covering_ = false;  // set while toggle_covering holds the display
    SDL_Rect windowed_{};    // where the window was before it covered the display
};

WindowDisplay::WindowDisplay() {
    // A text-mode program, not a game: the screen saver may run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    std::string why;
    if (!open_video(why))
        throw RunEnd{"no display server for the window display (" + why +
                         "); run it on a desktop, or set VORK_DISPLAY=terminal",
                     1};
    video_ = true;
    watch_x_connection();
    // The largest whole multiple of the base size that the desktop holds.
    int k = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (base_w * (k + 1) <= usable.w && base_h * (k + 1) <= usable.h) ++k;
    window_ =
        SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, base_w * k, base_h * k, SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        std::string why = SDL_GetError();
        close();
        throw RunEnd{"cannot open the window display: " + why, 1};
    }
    SDL_SetWindowMinimumSize(window_, 160, 120);
    // Only keys and the window's own events wake the program.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                        SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYUP})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

void WindowDisplay::close() {
    speaker_.close();
    // With the display server gone there is nothing left to tear down, and
    // asking it would wait forever.
    if (!x_connection_lost()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_Quit();
    }
    video_ = false;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void WindowDisplay::title(std::string_view name, std::string_view pack) {
    if (!window_) return;
    // The window is the program's own: its title is put back to its name.
    std::string t =
        name.empty() ? std::string(program_invocation_short_name) : printable(name, 120);
    if (!name.empty() && !pack.empty()) t += " \u2014 " + printable(pack, 120);
    SDL_SetWindowTitle(window_, t.c_str());
}

void WindowDisplay::present(const Machine& m) {
    if (!window_) return;
    last_present_ = Clock::now();
    const BlinkPhase phase = phase_now();
    render(m, phase, scratch_);
    shown_phase_ = phase;
    if (have_frame_ && scratch_ == shown_) return;  // nothing new to show
    std::swap(shown_, scratch_);
    have_frame_ = true;
    draw();
}

void WindowDisplay::draw() {
    if (!have_frame_ || !renderer_) return;
    if (!texture_ || texture_w_ != shown_.width || texture_h_ != shown_.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     shown_.width, shown_.height);
        texture_w_ = shown_.width;
        texture_h_ = shown_.height;
    }
    for (int i = 0; i < 256; ++i) colours_[static_cast<std::size_t>(i)] = rgb24(shown_.dac[i]);
    rgb_.resize(shown_.pixels.size());
    std::transform(shown_.pixels.begin(), shown_.pixels.end(), rgb_.begin(),
                   [this](uint8_t i) { return colours_[i]; });
    SDL_UpdateTexture(texture_, nullptr, rgb_.data(), shown_.width * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Area a = place_frame(w, h, shown_.width, shown_.height);
    const SDL_Rect dst{a.x, a.y, a.w, a.h};
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void WindowDisplay::push(KeyPress k) {
    if (keys_.size() < keyboard_buffer) keys_.push_back(k);
}

void WindowDisplay::toggle_fullscreen() {
    if (covering_ || !fullscreen_is_handled(window_)) {
        toggle_covering();
        return;
    }
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    draw();
}

void WindowDisplay::toggle_covering() {
    // Nobody is there to act on a full-screen request, so the window is moved
    // and sized by the program, which the server does at once; the size it
    // reports back then places the picture.
    covering_ = !covering_;
    if (covering_) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) {
            covering_ = false;
            return;
        }
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    SDL_ShowCursor(covering_ ? SDL_DISABLE : SDL_ENABLE);
    draw();
}

void WindowDisplay::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The window closed, or the program was interrupted: ends it as Ctrl-C
        // in a terminal does; the session's exit handler hands everything back.
        std::exit(exit_interrupted);
    case SDL_KEYDOWN: {
        const KeyAction a = key_action(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
        if (a.kind == KeyAction::key)
            push(a.press);
        else if (a.kind == KeyAction::fullscreen && !e.key.repeat)
            toggle_fullscreen();
        else if (a.kind == KeyAction::interrupt)
            std::exit(exit_interrupted);
        break;
    }
    case SDL_TEXTINPUT:
        if (!text_is_typed(static_cast<uint16_t>(SDL_GetModState()))) break;
        for (KeyPress k : text_keys(e.text.text)) push(k);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            draw();
        break;
    default:
        break;
    }
}

bool WindowDisplay::next_event(bool wait, Clock::time_point until) {
    SDL_Event e;
    int got;
    if (!wait) {
        got = SDL_PollEvent(&e);
    } else if (until == Clock::time_point::max()) {
        got = SDL_WaitEvent(&e);
    } else {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        got = left <= 0 ? SDL_PollEvent(&e)
                        : SDL_WaitEventTimeout(&e, static_cast<int>(std::min<long>(left, 1 << 30)));
    }
    if (got) handle(e);
    return got;
}

Clock::time_point WindowDisplay::next_blink(const Machine& m) const {
    if (!has_blink(m)) return Clock::time_point::max();
    const auto since = Clock::now() - start_;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(until_next_blink(since));
}

void WindowDisplay::keep_blinking(const Machine& m) {
    if (has_blink(m) && phase_now() != shown_phase_) present(m);
}

std::optional<KeyPress> WindowDisplay::poll_key(const Machine&) {
    while (keys_.empty() && next_event(false, {})) {
    }
    if (keys_.empty()) return std::nullopt;
    KeyPress k = keys_.front();
    keys_.pop_front();
    return k;
}

KeyPress WindowDisplay::wait_key(const Machine& m) {
    while (keys_.empty()) {
        next_event(true, next_blink(m));
        keep_blinking(m);
    }
    KeyPress k = keys_.front();
    keys_.pop_front();
    return k;
}

void WindowDisplay::sleep(const Machine& m, unsigned ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // The machine stands still while the program sleeps: one frame shows it,
    // held back until the frame rate allows, and then only the blink moves.
    bool shown = false;
    for (;;) {
        const auto now = Clock::now();
        if (!shown && now - last_present_ >= frame_time) {
            present(m);
            shown = true;
        } else if (shown) {
            keep_blinking(m);
        }
        if (now >= end) return;
        const auto wake = std::min(end, shown ? next_blink(m) : last_present_ + frame_time);
        next_event(true, wake);
    }
}

}  // namespace

std::unique_ptr<Display> make_window_display() { return std::make_unique<WindowDisplay>(); }

}  // namespace con
