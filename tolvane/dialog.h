// The steps of the form dialog. Each writes its answer to the application file
// as the applicant types it, and throws WriteFailed when the file refuses it.
#pragma once

#include "console/console.h"

namespace tolvane {

// Text field i: its label, then every key as typed, then the line end.
void textfield(int i, con::File* Out);
// The position sought, chosen among fields 4-7.
void position(con::File* Out);
// Whether the applicant runs a board; true when the board fields follow.
bool sysop(con::File* Out);

}  // namespace tolvane
