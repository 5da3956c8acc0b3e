// The application file. Every answer goes to disk key by key as it is typed,
// so an applicant who loses power loses at most the key being typed.
#pragma once

#include "console/console.h"

namespace tolvane {

// The application file, in the current directory.
inline constexpr const char* appname = "VORKAAPP.TXT";

// A write or the commit after it failed; err is the errno it left.
struct WriteFailed {
    int err;
};

// Text-mode bytes for the file, on disk before these return; throw WriteFailed.
void record(con::File* Out, const char* text);
void recordkey(con::File* Out, int key);

// Tells the applicant on row 24 of the form why the file is not what it should
// be (the message and the reason, in light red), and waits for a key.
void complain(const char* what, int err);

}  // namespace tolvane
