// The console services of the emulated PC, as the programs call them.
// The console starts on first use, so a global constructed before main may
// already call it; it shuts down (restoring the terminal) when the program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/pckeys.h"
#include "console/pc/screen.h"
#include "console/pc/textlook.h"
#include "console/run/program.h"

namespace con {

// --- the start -------------------------------------------------------------
// What the command line asked the program's full-screen run to start with
// (console/run/program.h): the program asks once, before its first screen,
// and sets its own start values from it.
const StartRequest& startrequest();

// --- text console --------------------------------------------------------
void textmode(int mode);
void window(int left, int top, int right, int bottom);
void clearwindow();
void textattr(int attr);
void textcolor(int colour);
void textbackground(int colour);
void gotoxy(int x, int y);
int wherex();
int wherey();
void putch(int c);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void _setcursortype(int type);  // 0 hidden, 2 normal underline
void puttext(int left, int top, int right, int bottom, const void* cells);
// The byte copy into the text page at segment 0xB800.
void vramcopy(std::size_t offset, const void* src, std::size_t n);

// --- VGA ---------------------------------------------------------------------
// The BIOS video mode set (interrupt 10h, function 0): 0x03 colour text,
// 0x13 320x200 in 256 colours, 0x12 640x480 in 16. The new mode's memory is
// cleared, and the DAC, the blink toggle and the font memory are put back as
// the BIOS leaves them: the default colours (console/pc/palette.h), blink on,
// the built-in font in every block, both selections block 0. A mode this PC
// lacks is ignored.
void setvideomode(int mode);
// A byte to an I/O port: the graphics controller's index (0x3CE) and data
// (0x3CF) ports, and the DAC's: outportb(0x3C8, i) picks entry i, then three
// outportb(0x3C9, v) give its red, green and blue, 6 bits each (0-63), and
// the entry steps on by itself (255 to 0). The DAC's entries 0-15 are text
// mode's sixteen colours and all that 12h shows; 13h shows all 256. Other
// ports reach nothing.
void outportb(unsigned port, uint8_t value);
// The BIOS's blink toggle (interrupt 10h, AX 1003h): 1 (what a mode set
// leaves) makes attribute bit 7 blink the text; 0 makes it pick one of 16
// backgrounds, the bright backgrounds art drawn in iCE colours needs. Any
// value but 0 is taken as 1.
void setblink(int on);
// The VGA's font memory as a program loads it (interrupt 10h, AX 1110h):
// `count` glyphs of `height` lines (1 to 32), one byte a line, the high bit
// the leftmost dot, for the codes from `first` on, into font block `block`
// (0 to 7). A glyph of another height than the cell's 16 lines is drawn from
// the cell's top: a shorter one has blank lines below it, a taller one is cut
// at the cell; the screen keeps its 25 rows. A call with any number out of
// range (codes past 255 among them) is refused and writes nothing.
void loadfont(const uint8_t* glyphs, int first, int count, int height, int block);
// Which font block text mode draws from (interrupt 10h, AX 1103h): `plain`
// for attributes with bit 3 clear, `bright` for those with it set; two
// different blocks give 512 characters. A block outside 0-7 is refused and
// changes nothing. A terminal shows each code's usual glyph whatever the font.
void selectfonts(int plain, int bright);
// Byte reads and writes of video memory at segment 0xA000. In 12h a read
// loads the latches and a write goes through the graphics controller.
uint8_t peekvga(uint32_t offset);
void pokevga(uint32_t offset, uint8_t value);

// --- keyboard and time ---------------------------------------------------
int getch();
int getche();
int kbhit();
void waitms(unsigned ms);
// The pace of the PC's modem in bits a second (VORK_BAUD), or 0 when it has
// none: a viewer may then draw a picture as its bytes would have arrived.
unsigned modembaud();
// A modem's pace as written on a command line, in bits a second: the number,
// or 0 when it is none the PC's modem takes (300 to 115200).
unsigned readbaud(const std::string& s);

// --- memory --------------------------------------------------------------
void* farmalloc(uint32_t n);
void farfree(void* p);

// --- DOS directory search ------------------------------------------------
struct DosEntry;
struct ffblk {
    uint32_t ff_fsize = 0;
    char ff_name[13] = {};
    // The search in progress.
    std::shared_ptr<std::vector<DosEntry>> matches;
    std::size_t next = 0;
};
inline constexpr int attr_normal = 0;                       // ordinary files only
int dirfirst(const char* pattern, ffblk* blk, int attrib);  // 0 = found
int dirnext(ffblk* blk);

// --- files ---------------------------------------------------------------
// "rb" opens the ordinary file standing at the name, never one a symbolic
// link there points to ("Is a symbolic link"). In a command (console/run/
// program.h) no file over a pack's file's most, 1 MiB, is read: fopen
// refuses a larger one and a read that would go past it fails, both
// "Larger than 1 MiB"; the viewers keep their own rules.
struct File;
File* fopen(const char* name, const char* mode);  // "rb" or "wt"; null on failure
int readbyte(File* f);                            // 0-255, or -1 with the end flag set
bool atend(const File* f);
// The next bytes of a file opened "rb", as many as come at once, for a pass
// that looks at many bytes together. `data` null with `size` above 0 is a
// run of zero bytes the disk does not hold (a hole in a sparse file). Size 0
// at the end, with the end flag set as by readbyte.
struct Block {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};
Block readblock(File* f);
// Nonzero once a read has failed; the end flag is then set too. A read the
// disk does not answer within a few seconds fails, so no file holds the
// program for ever.
int ferror(const File* f);
// Why the last fopen that failed, or the last read that failed, did, in a
// few words for standard error ("Permission denied").
const std::string& filefault();
int fputc(int c, File* f);          // the byte, or -1 on failure
int fputs(const char* s, File* f);  // >= 0, or -1 on failure
int fclose(File* f);                // 0, or -1 when data could not be written
// DOS's commit: what was written is forced onto the disk, so a power cut
// cannot take it. 0, or -1 on failure.
int fcommit(File* f);
// "wt" never writes a file that was there: a new one, made with the mode the
// umask leaves, takes the name's place, and an old ordinary file of one name
// is replaced by it (the system may refuse that: another user's file in a
// sticky directory). Whatever else stands at the name is left as it is, and
// fopen fails with ELOOP (a symbolic link), EISDIR, ENXIO (a FIFO, socket or
// device) or EMLINK (a file with other names). The words for errno as fopen
// and the writes leave it: those, or the system's own.
const char* file_error(int err);

// --- standard output and the end -----------------------------------------
// Bytes for the program's standard output. They leave after the display has
// handed the device back, so they follow the last screen.
void outbyte(int b);
void outprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A line for standard error, after the program's name and ": ": it leaves
// once the display has handed the device back, so it stands below the last
// screen instead of in the middle of it.
void errline(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The picture with the DOS name `dosname` in the current directory is shown:
// the display's title names it by its real name (the long one behind an
// alias) and its pack, where the display can put the title back afterwards
// (a terminal with a title stack, the window); "" puts it back as it was.
// It is put back at the end of the run in any case.
void title(std::string_view dosname);
// A name from outside the program (a path on its command line) as a message
// may quote it: every control byte, C1 ones too, written out as \xHH so
// that the terminal shows it instead of obeying it.
std::string printablename(const std::string& name);
// The one of `options` a mistyped option most likely meant, for a refusal
// to name ("--scael": "--scale"); "" when none is near (console/run/suggest.h).
std::string nearestoption(std::string_view given, const std::vector<std::string>& options);
// Text a file holds in code page 437 (a picture's credits) as UTF-8 for
// standard output: each byte its glyph, the control bytes (0-31 and 127)
// written out as \xHH, and the backslash as \\.
std::string cp437text(std::string_view bytes);
[[noreturn]] void exit(int code);

}  // namespace con
