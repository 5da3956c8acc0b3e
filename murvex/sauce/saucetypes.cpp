/*
 * Maps SAUCE data and file type numbers to names through two tables indexed by number: datatypes
 * for the data type, and filetypes for each data type's file-type count and names. Every lookup is
 * bounded first by std::size or saucefiletypes, so a number from a record never indexes past a
 * table; saucetype joins the names for messages.
 */
#include "murvex/sauce/saucetypes.h"

#include <iterator>
#include <string>

#include "murvex/sauce/sauce.h"

namespace murvex {

namespace {

// The order is the data type number, and must line up with filetypes below; the static_assert
// checks only that the two lengths agree.
constexpr const char* datatypes[] = {"None",       "Character", "Bitmap",  "Vector",    "Audio",
                                     "BinaryText", "XBin",      "Archive", "Executable"};

constexpr const char* character[] = {"ASCII",  "ANSi", "ANSiMation", "RIP script", "PCBoard",
                                     "Avatar", "HTML", "Source",     "TundraDraw"};
constexpr const char* bitmap[] = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI", "FLC", "BMP",
                                  "GL",  "DL",  "WPG",     "PNG", "JPG", "MPG", "AVI"};
constexpr const char* vector[] = {"DXF", "DWG", "WPG", "3DS"};
constexpr const char* audio[] = {"MOD",     "669", "STM",  "S3M",   "MTM",   "FAR",    "ULT",
                                 "AMF",     "DMF", "OKT",  "ROL",   "CMF",   "MID",    "SADT",
                                 "VOC",     "WAV", "SMP8", "SMP8S", "SMP16", "SMP16S", "PATCH8",
                                 "PATCH16", "XM",  "HSC",  "IT"};
constexpr const char* archive[] = {"ZIP", "ARJ", "LZH", "ARC", "TAR",
                                   "ZOO", "RAR", "UC2", "PAK", "SQZ"};
// A data type's file types: how many it defines, and their names, or null
// where they have none (the types with one file type; BinaryText's widths).
struct Names {
    const char* const* names;
    std::size_t count;
};
// A count of 1 with no names: file type 0 is defined but has no name.
constexpr Names single{nullptr, 1};

// The count comes from the array's own type, so it cannot disagree with the names.
template <std::size_t N>
constexpr Names of(const char* const (&names)[N]) {
    return {names, N};
}

// BinaryText (5) defines all 256 file types, unnamed, since its file type is a width (2 * filetype
// columns in saucecolumns).
constexpr Names filetypes[] = {single,         of(character), of(bitmap),  of(vector), of(audio),
                               {nullptr, 256}, single,        of(archive), single};
static_assert(std::size(filetypes) == std::size(datatypes));

}  // namespace

const char* saucedatatype(uint8_t datatype) {
    return datatype < std::size(datatypes) ? datatypes[datatype] : nullptr;
}

std::size_t saucefiletypes(uint8_t datatype) {
    return datatype < std::size(filetypes) ? filetypes[datatype].count : 0;
}

const char* saucefiletype(uint8_t datatype, uint8_t filetype) {
    // Data type 9 gives a count of 0, so any file type returns null here before filetypes[9] would
    // be read.
    if (filetype >= saucefiletypes(datatype)) return nullptr;
    const Names& n = filetypes[datatype];
    return n.names ? n.names[filetype] : nullptr;
}

std::string saucetype(const Sauce& s) {
    const char* data = saucedatatype(s.datatype);
    if (!data) return "data type " + std::to_string(s.datatype);
    std::string words = data;
    // Character with file type 9 reads "Character / file type 9"; a defined but unnamed type such
    // as XBin's 0 adds nothing and stays "XBin".
    if (s.filetype >= saucefiletypes(s.datatype))
        words += " / file type " + std::to_string(s.filetype);
    else if (const char* file = saucefiletype(s.datatype, s.filetype))
        words += std::string(" / ") + file;
    return words;
}

}  // namespace murvex
