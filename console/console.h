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
// cleared; a mode this PC lacks is ignored.
void setvideomode(int mode);
// A byte to an I/O port: the graphics controller's index (0x3CE) and data
// (0x3CF) ports are wired, the rest reach nothing.
void outportb(unsigned port, uint8_t value);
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

// --- pictures handed out ------------------------------------------------
// For a program's one-shot commands (console/run/program.h): a picture the
// program drew into a block of its own, written out of the PC without any
// display. Each returns why it failed, or nothing when done; a path of "-"
// is standard output, unless that is a terminal.
//
// Why the file at `path` must not be replaced by a PNG file made from the
// file at `source`, or nothing: only a file that is absent or a PNG file
// already (by its signature) is replaced, and never `source` itself, under
// whatever name (the same file by device and inode).
std::string pngrefusal(const char* path, const char* source);
//
// `rows` rows of 80 text cells (character and attribute, as in text video
// memory) as a PNG file, drawn as the monitor shows text mode: 720 pixels
// wide and 16 lines a row in the VGA's typeface and colours, every pixel
// `scale` times larger. When blinking changes what the cells show, an
// animated PNG of the blink's two phases at the VGA's pace. A picture made
// for another screen gives its look (console/pc/textlook.h): its rows are
// look.columns cells, drawn in that font and cell width, and with iCE
// colours never animated; a font this build lacks is refused.
std::string writetextpng(const char* path, const uint8_t* cells, uint32_t rows, int scale,
                         const TextLook& look = {});
// The width and height in pixels of the image writetextpng makes.
struct PngSize {
    uint64_t width = 0, height = 0;
};
PngSize textpngsize(uint32_t rows, int scale, const TextLook& look = {});
// `lines` lines of `width` colour indices 0-15 as a PNG file in the VGA's
// colours, every pixel `scale` times larger.
std::string writerasterpng(const char* path, const uint8_t* pix, uint32_t width, uint32_t lines,
                           int scale);
// The text cells printed on standard output for a terminal to show later: in
// the terminal display's colours and glyphs, each row ending with a colour
// reset and a newline, blinking cells blinking, no control byte from a cell.
// look.columns cells a row; with look.ice, bright backgrounds for the blink.
// With `arrived`, for each of the rows' cells how many of the picture's
// bytes had come when it was last written (0: never): written out in real
// time as the picture would have come over a modem at `baud` bits a second,
// each cell once it and all before it are final.
std::string printtext(const uint8_t* cells, uint32_t rows, const TextLook& look = {},
                      const uint32_t* arrived = nullptr, unsigned baud = 0);

// --- many pictures in one run --------------------------------------------
// For a command that converts whole packs: each pack entered in turn, the
// work spread over the machine's cores, and a folder of files written out.
//
// Makes the directory or archive at `path` the PC's current directory, as a
// start in it would (an archive read-only, from memory); a relative path is
// taken from where the program started. Why not, or nothing.
std::string enterplace(const char* path);
// What the place entered last left out: an archive's files it could not
// read, a directory's links and files over a command's limit (fopen); the
// entry and why, each printable.
std::vector<std::string> leftout();
// The name the file with the DOS name `dosname` has in the place entered,
// on disk or in the archive, its bytes as they are there: an alias's long
// name, the DOS name itself where it is the file's own.
std::string longname(const std::string& dosname);
// The bytes of the archive entered last, when it holds at most `most`;
// false for a directory, a larger archive or one that cannot be read again.
bool packbytes(std::string& bytes, std::size_t most);
// The PNG file writetextpng makes (the same bytes), into `png`; and a still
// thumbnail of the picture's first screen (25 rows, or all when fewer), half
// as large each way with only the VGA's colours. Why not, or nothing.
std::string textpng(std::string& png, const uint8_t* cells, uint32_t rows, int scale,
                    const TextLook& look = {});
std::string textthumbnail(std::string& png, const uint8_t* cells, uint32_t rows,
                          const TextLook& look = {});
// The folder the files go into, made when missing and locked while the
// program runs (another program writing it is refused); then files put in it
// by a path inside it ("pack/index.html"): each name of the path plain (no
// "..", no empty name), followed through no link, the file replaced only
// when finished and only when its bytes differ. Why not, or nothing.
std::string openoutfolder(const char* path);
std::string putoutfile(const std::string& rel, const std::string& bytes);
// Removes the file at `rel`, or the link, FIFO or the like; never a folder.
void removeoutfile(const std::string& rel);
// Whether anything stands at `rel` ("" the folder itself), a link not followed.
bool outfileexists(const std::string& rel);
// The SHA-256 of the ordinary file at `rel`, 64 hex digits, or "" where
// there is none (a link is none); and of `bytes`, to set beside it.
std::string outfiledigest(const std::string& rel);
std::string sha256(const std::string& bytes);
// The ordinary file at `rel` into `bytes`, when it has at most `most`.
bool readoutfile(const std::string& rel, std::string& bytes, std::size_t most);
// The names in the folder at `rel` ("" the folder itself); nothing where it
// is no folder or cannot be read.
std::optional<std::vector<std::string>> outfolderlist(const std::string& rel);
// The name a part file left by a file's writing was made beside ("a.png"
// for "a.png.1234-0.part"), or "" when `name` is no part file's.
std::string partfilebase(const std::string& name);
// The cores the program may use.
unsigned cores();
// Items 0 to count - 1 worked on by up to `jobs` copies of the program at
// once, the program driving the work as a loop, the way fork is used:
//     spreadstart(jobs, count);
//     for (long i; (i = spreadnext()) >= 0;) spreadput(work(i));
//     results = spreadresults();
// In a copy, spreadnext gives each item it is to do and ends the copy when
// there are none; in the program it gives -1 once every item is done. Each
// result in its item's place: nothing for an item whose copy crashed on it.
// A progress bar on standard error while it runs, when that is a terminal.
void spreadstart(unsigned jobs, std::size_t count);
long spreadnext();
void spreadput(const std::string& result);
std::vector<std::optional<std::string>> spreadresults();

// --- standard output and the end -----------------------------------------
// Bytes for the program's standard output. They leave after the display has
// handed the device back, so they follow the last screen.
void outbyte(int b);
void outprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A line for standard error, after the program's name and ": ": it leaves
// once the display has handed the device back, so it stands below the last
// screen instead of in the middle of it.
void errline(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A name from outside the program (a path on its command line) as a message
// may quote it: every control byte, C1 ones too, written out as \xHH so
// that the terminal shows it instead of obeying it.
std::string printablename(const std::string& name);
// Text a file holds in code page 437 (a picture's credits) as UTF-8 for
// standard output: each byte its glyph, the control bytes (0-31 and 127)
// written out as \xHH, and the backslash as \\.
std::string cp437text(std::string_view bytes);
[[noreturn]] void exit(int code);

}  // namespace con
