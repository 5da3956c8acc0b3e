// The program-facing VGA: the BIOS mode set, the port writes and the video
// memory accesses, each the machine's.
#include "console/console.h"
#include "console/run/session.h"

namespace con {

void setvideomode(int mode) { Session::pc().setmode(mode); }

void outportb(unsigned port, uint8_t value) { Session::pc().vga().out(port, value); }

uint8_t peekvga(uint32_t offset) { return Session::pc().vga().read(offset); }

void pokevga(uint32_t offset, uint8_t value) { Session::pc().vga().write(offset, value); }

}  // namespace con
