// What a file's first bytes or its name say of it, from the table of
// formats: the format a reading took, named for a message that tells a
// person what the file is ("a ZIP archive"); the refusal of a format of the
// scene's years murvex does not read (ACE, UC2, SQZ, HYP, LIMIT, StuffIt,
// ZPAQ), so that such a file is not taken for a picture; and whether a name
// says archive. Naming decides nothing: whether a file is an archive at all
// is the archive reading's call (archive.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace con {

// How many of the first bytes archive_kind looks at (an ISO 9660 image
// says so 32 KiB in).
inline constexpr std::size_t archive_kind_head = 32774;

// The format `head` begins as, with its article; "an archive" when none
// here is known by it.
std::string archive_kind(std::string_view head);

// The same for the file at `path`, its first bytes read.
std::string archive_kind_of(const std::string& path);

// The refusal for a file whose first bytes are a refused format's ("an ACE
// archive: a format murvex does not read"), else nothing.
std::optional<std::string> foreign_archive(std::string_view head);

// Whether the file name `name` ends as an archive's does, of a format read
// or refused, case ignored (PACK.ZIP, ART.LZH, OLD.ACE). Such a file that
// no format takes is a damaged or foreign archive, refused as one instead of
// shown as a picture.
bool named_as_archive(std::string_view name);

}  // namespace con
