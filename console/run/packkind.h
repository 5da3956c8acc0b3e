// An archive's format named from its first bytes, for a message that tells
// a person what the file is ("a ZIP archive", "an LHA archive"). It decides
// nothing: whether a file is an archive at all is the archive reading's
// call (archive/archive.h); this only names what that reading took.
#pragma once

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

}  // namespace con
