// Where a program is told to run on its command line. A Linux directory
// becomes the current one, as if the program had been started there; an
// archive is read into memory and its files become the PC's current
// directory, read-only; a picture's directory becomes the current one, and
// the picture is asked to be opened at once. All before the screen is touched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/archive/archive.h"
#include "console/archive/packfile.h"
#include "console/os/runend.h"
#include "console/run/leftout.h"

namespace con {

class Session;

// Makes the directory or archive at `path` the session's current directory
// (an archive read-only, from memory): why not, or nothing. With `picture`,
// an ordinary file no archive format takes and whose name does not say
// archive is entered as a picture instead, `*picture` set, the place left as
// it was; without, it is refused as neither.
std::string enter_place(Session& s, const std::string& path, const ArchiveReads& reads,
                        bool* picture = nullptr);

// What a start in `path` takes it for, for a command given a picture or a
// pack (PACK NAME): a picture, the place left as it was; a pack, a
// directory or an archive a format takes, now entered as enter_place
// enters it, `what` naming it ("a directory", "a ZIP archive"); an archive
// a start refuses, `what` its reason (damaged, an old packer's, a name that
// says archive on a file no format takes); or a path that cannot be looked
// at or opened, `what` the system's reason.
enum class PlaceKind { picture, pack, refused, unreadable };
PlaceKind enter_pack(Session& s, const std::string& path, const ArchiveReads& reads,
                     std::string& what);

// The file `name` in the place entered last, found as a start with a place
// and a name finds it (enter_start_dir): its DOS name, the folder it is in
// now entered. Nothing where there is no such file or it is a folder, `why`
// saying so.
std::optional<std::string> find_in_pack(Session& s, const std::string& name, std::string& why);

// Enters `path` for the session: a directory, an archive, or an ordinary
// file that is neither (a picture): no archive format takes it and its name
// does not say archive (PACK.ZIP, ART.LZH...: such a name that cannot be read
// is a damaged archive, refused as one). For a picture, or a file `inside`
// names in the directory or archive (its name there, or its DOS name), the
// session's start request becomes that file's DOS name as the mask, to be
// opened at once. `inside` may name a folder there instead, or a path of
// folders and then a file or folder ("ART/SUB", "ART/A.ANS"), each step
// its name, case ignored: the run starts in that folder. ".." and a path
// from the root are refused. Throws RunEnd.
void enter_start_dir(Session& s, const std::string& path,
                     const std::optional<std::string>& inside = std::nullopt);

// Shows the folder at `folder` below the place entered last: a path of
// folders from the one the place showed first, each step its name there
// ("" that one again). An archive's is shown from the same reading; a
// directory's is entered from the directory itself a step at a time, never
// through a link. Why not, or nothing.
std::string enter_folder(Session& s, const std::string& folder);

// At the start of a program: enters `path` as above (throwing RunEnd, exit
// code 2, when it cannot) with the real PC's file reads. For a full-screen
// run (name_left_out_at_end), what damage took from the place is named on
// standard error at once, before the screen is taken, as well as at the end.
void start_in(Session& s, const std::string& path, const std::optional<std::string>& inside);

// Whether the archive entered lost entries to damage, in any of its folders:
// the run then ends with exit code 1, however it went.
bool lost_to_damage(Session& s);

// For the full-screen run of a program that takes a directory, before the
// run begins: what the place it runs in left out (an archive's entries; the
// links a directory's listing passed over) is named on standard error when
// the program ends, after the terminal is handed back.
void name_left_out_at_end();

}  // namespace con
