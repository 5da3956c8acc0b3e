// Archive formats of the scene's years that murvex does not read (ACE, UC2,
// SQZ, HYP, LIMIT, StuffIt, ZPAQ), known by their signatures so that the
// refusal names the format instead of taking the file for a picture. Only
// signatures no text picture starts with are listed (a NUL, a ^Z or a run of
// letters no art begins with), so a picture is never turned down as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace con::archives {

// The refusal for a file whose first bytes are such an archive's ("an ACE
// archive: a format murvex does not read"), else nothing.
std::optional<std::string> foreign_archive(std::string_view head);

}  // namespace con::archives
