/*
 * Opens and closes a viewer's picture file; an open that fails and a pass with a read error both
 * end the program through cannotread.
 */
#include "murvex/viewer/openpicture.h"

namespace murvex {

namespace {

[[noreturn]] void cannotread(const char* name) {
    con::errline("%s: %s", name, con::filefault().c_str());
    con::cprintf("File not found\r\n");
    con::exit(1);
}

}  // namespace

con::File* openpicture(const char* name) {
    con::File* f = con::fopen(name, "rb");
    if (!f) cannotread(name);
    return f;
}

void closepicture(con::File* f, const char* name) {
    // The error flag is read before fclose, because the handle cannot be asked about once it is
    // closed.
    const bool failed = con::ferror(f) != 0;
    con::fclose(f);
    if (failed) cannotread(name);
}

}  // namespace murvex
