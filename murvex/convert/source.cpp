/*
 * lookat asks the console what the operand is and, for a pack, enters it. findsource then decides
 * by that place and by whether a name was given. The order matters: findinpack searches the pack
 * that lookat entered.
 */
#include "murvex/convert/source.h"

#include "murvex/convert/messages.h"

namespace murvex {

Operand lookat(const std::string& operand) {
    Operand o;
    o.place = con::enterpack(operand.c_str(), o.what);
    return o;
}

int findsource(const std::string& command, const std::string& operand, const Operand& looked,
               const std::optional<std::string>& name, PictureSource& out) {
    const std::string& what = looked.what;
    const con::Place place = looked.place;
    if (!name) {
        // Both path and name are set here, so a lone picture, or a file that cannot be read,
        // reaches its reading named as the operand.
        out = {operand, operand};
        switch (place) {
        case con::Place::picture:
        case con::Place::unreadable:
            return 0;
        case con::Place::pack:
            // A name that begins with a dash comes after "--".
            return failed(operand,
                          what + "; to convert a picture inside it: murvex " + command +
                              (operand.starts_with('-') ? " -- " : " ") + con::shellword(operand) +
                              " NAME",
                          2);
        case con::Place::refused:
            return failed(operand, what, 2);
        }
    }
    // From here on a name was given, so only a pack can hold it.
    switch (place) {
    case con::Place::picture:
        return failed(operand, "a picture, not a directory or archive", 2);
    case con::Place::unreadable:
    case con::Place::refused:
        return failed(operand, what, 1);
    case con::Place::pack:
        break;
    }
    std::string why;
    const std::optional<std::string> dosname = con::findinpack(*name, why);
    if (!dosname) return failed(operand, why, 1);
    // The path is the DOS name inside the entered pack, and messages say "PACK: NAME".
    out = {*dosname, operand + ": " + *name};
    return 0;
}

}  // namespace murvex
