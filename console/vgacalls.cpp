// The program-facing VGA: the BIOS mode set and its video services (the
// blink toggle, the font memory), the port writes and the video memory
// accesses, each the machine's.
#include "console/console.h"
#include "console/run/session.h"

namespace con {

void setvideomode(int mode) { Session::pc().setmode(mode); }

void outportb(unsigned port, uint8_t value) { Session::pc().vga().out(port, value); }

void setblink(int on) { Session::pc().vga().setblink(on != 0); }

void loadfont(const uint8_t* glyphs, int first, int count, int height, int block) {
    Session::pc().vga().fonts().load(glyphs, first, count, height, block);
}

void selectfonts(int plain, int bright) { Session::pc().vga().fonts().select(plain, bright); }

uint8_t peekvga(uint32_t offset) { return Session::pc().vga().read(offset); }

void pokevga(uint32_t offset, uint8_t value) { Session::pc().vga().write(offset, value); }

}  // namespace con
