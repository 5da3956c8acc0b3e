// The host's services for a program's commands: things no DOS program had,
// done on the Linux machine around the PC rather than in it. Pictures written
// out of the PC as files or terminal lines, packs entered one after another,
// a folder of files written safely, and work spread over the machine's
// cores. A program's full-screen run never needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/pc/textlook.h"

namespace con {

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
// colours, or in `palette`'s sixteen (0xRRGGBB) when it has them, every
// pixel `scale` times larger.
std::string writerasterpng(const char* path, const uint8_t* pix, uint32_t width, uint32_t lines,
                           int scale, const std::vector<uint32_t>& palette = {});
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
// The columns of the terminal standard output is, as it says (else its
// COLUMNS); 0 when standard output is no terminal: a pipe or a file takes
// lines of any length.
uint32_t terminalcolumns();

// --- a picture in a pack ---------------------------------------------------
// For a command given a picture, or a pack and a picture's name in it: each
// told apart and found as a start of the viewer tells and finds them.
//
// What a start in `path` takes it for: a picture, left for the program to
// read; a pack (a directory, or an archive a format takes), now the PC's
// current directory, `what` naming it ("a directory", "a ZIP archive"); an
// archive a start refuses, `what` saying why; or a path that cannot be
// looked at or opened, `what` the system's reason. A relative path is taken
// from where the program started.
enum class Place { picture, pack, refused, unreadable };
Place enterpack(const char* path, std::string& what);
// The picture `name` in the pack entered last: its name there or its DOS
// name, or a path of folders and then the file ("ART/A.ANS"), case ignored,
// never ".." nor a path from the root. Its DOS name in the folder now
// shown, to open it by; nothing, `why` saying why, where there is no such
// file or it is a folder.
std::optional<std::string> findinpack(const std::string& name, std::string& why);
// Back where the program started, no pack entered.
void leavepack();
// A name as one word of a shell's command line, quoted where it must be.
std::string shellword(const std::string& word);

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
// entry and why, each printable. Its folders are not among them.
std::vector<std::string> leftout();
// The folders directly in the folder the place shows, each as a path from
// the folder it showed first ("ART", "ART/SUB"), its bytes as they are; a
// hidden folder (its name begins with a dot) is none of them.
std::vector<std::string> packfolders();
// Shows the folder at `folder` (a path packfolders gave, or "" for the one
// shown first) of the place entered last: an archive's from the same
// reading, a directory's entered a step at a time, never through a link.
// What a directory's folder leaves out, its folders too, is known once it
// is listed (dirfirst). Why not, or nothing.
std::string enterfolder(const std::string& folder);
// The name the file with the DOS name `dosname` has in the place entered,
// on disk or in the archive, its bytes as they are there: an alias's long
// name, the DOS name itself where it is the file's own.
std::string longname(const std::string& dosname);
// The bytes of the archive entered last, when it holds at most `most`;
// false for a directory, a larger archive or one that cannot be read again.
bool packbytes(std::string& bytes, std::size_t most);
// The size in bytes of the archive entered last; 0 for a directory or one
// that cannot be looked at again.
uint64_t packsize();
// A place on the machine as itself, whatever path names it: its device and
// inode, and its real path (no link, no "." or ".." in it).
struct PlaceId {
    uint64_t device = 0, inode = 0;
    std::string real;
    bool same(const PlaceId& o) const { return device == o.device && inode == o.inode; }
    // Whether this place is `o` or stands anywhere below it.
    bool within(const PlaceId& o) const {
        return same(o) || real == o.real ||
               (real.size() > o.real.size() && real.starts_with(o.real) &&
                (o.real == "/" || real[o.real.size()] == '/'));
    }
};
// The place at `path` (a relative one from where the program started, a link
// followed: the command line named it); nothing where it cannot be looked at.
std::optional<PlaceId> placeid(const std::string& path);
// The folder a directory pack shows now (enterfolder); nothing for an archive.
std::optional<PlaceId> shownfolderid();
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
// The folder openoutfolder made removed again, when nothing stands in it;
// a folder that was there before is left. Whether it is gone.
bool dropoutfolder();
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

}  // namespace con
