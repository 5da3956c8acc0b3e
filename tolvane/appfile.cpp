#include "tolvane/appfile.h"

#include <cerrno>
#include <string>

namespace tolvane {

namespace {

// The bytes must be on disk, not only handed to the system, before the next
// key is read.
void committed(con::File* Out, int written) {
    if (written < 0 || con::fcommit(Out) != 0) throw WriteFailed{errno};
}

}  // namespace

void record(con::File* Out, const char* text) { committed(Out, con::fputs(text, Out)); }

void recordkey(con::File* Out, int key) { committed(Out, con::fputc(key, Out)); }

void complain(const char* what, int err) {
    std::string line = std::string(what) + con::file_error(err);
    // One row only: a longer message would wrap and scroll the form away.
    if (line.size() > 80) line.resize(80);
    con::textattr(0x0C);
    con::gotoxy(1, 24);
    con::cprintf("%s", line.c_str());
    con::getch();
}

}  // namespace tolvane
