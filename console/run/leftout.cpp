#include "console/run/leftout.h"

#include "console/pc/printable.h"
#include "console/pc/shellword.h"

namespace con {

std::string left_out_line(const LeftOut& l, std::string_view between) {
    return printable(l.what) + std::string(between) + printable(l.why);
}

namespace {

// The command line that shows `folder` of `place`.
std::string showing_command(const char* program, const std::string& place,
                            const std::string& folder) {
    // Options come before the place; a name that begins with a dash comes
    // after "--".
    const bool dashes = place.starts_with('-') || folder.starts_with('-');
    return std::string(program) + (dashes ? " --" : "") +
           (place.empty() ? "" : " " + shell_word(place)) + " " + shell_word(folder);
}

}  // namespace

std::string left_out_report(const char* program, const std::string& place,
                            const std::vector<LeftOut>& left_out) {
    const std::string from =
        std::string(program) + ": " + (place.empty() ? "" : printable(place) + ": ");
    // A folder is named with the command that shows it.
    auto line = [&](const LeftOut& l) {
        return from + left_out_line(l, " left out: ") +
               (l.folder.empty() ? ""
                                 : "; to show it: " + showing_command(program, place, l.folder)) +
               "\n";
    };
    std::string out, rest;
    std::size_t named = 0, more = 0;
    for (const LeftOut& l : left_out) {
        if (l.rest) {
            rest += line(l);
        } else if (named < left_out_named) {
            out += line(l);
            ++named;
        } else {
            ++more;
        }
    }
    if (more) out += from + std::to_string(more) + " more left out\n";
    return out + rest;
}

}  // namespace con
