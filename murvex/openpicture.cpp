/*
 * Opens a picture file in binary mode, ending the program when it cannot.
 */
#include "murvex/openpicture.h"

namespace murvex {

con::File* openpicture(const char* name) {
    con::File* f = con::fopen(name, "rb");
    if (!f) {
        con::cprintf("File not found\r\n");
        con::exit(1);
    }
    return f;
}

}  // namespace murvex
