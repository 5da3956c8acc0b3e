/*
 * A Display with no device: it shows nothing, has no keyboard, never has a key to poll, gives an
 * empty KeyPress when waited on, and returns from sleep at once.
 */
#include "console/run/headless.h"

namespace con {

namespace {

class HeadlessDisplay final : public Display {
public:
    void present(const Machine&) override {}
    bool has_keyboard() const override { return false; }
    std::optional<KeyPress> poll_key(const Machine&) override { return std::nullopt; }
    KeyPress wait_key(const Machine&) override { return {}; }
    void sleep(const Machine&, unsigned) override {}
    void beep() override {}
    void finish(const Machine&) override {}
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace con
