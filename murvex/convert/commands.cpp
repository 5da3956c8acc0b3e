#include "murvex/convert/commands.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/catcut.h"
#include "murvex/convert/converted.h"
#include "murvex/convert/fromsauce.h"
#include "murvex/convert/messages.h"
#include "murvex/convert/operands.h"
#include "murvex/convert/options.h"
#include "murvex/convert/outnames.h"
#include "murvex/convert/picture.h"
#include "murvex/convert/source.h"
#include "murvex/formats/readfile.h"

namespace murvex {

namespace {

// A VGA viewer's raster of the picture as read for it: an ANSI file's
// bytes drawn by the interpreter, another format's cells as read.
void load(const PictureFile& file, const ConvertOptions& o, const Converted& c,
          LoadedPicture& pic) {
    if (c.format != Format::ansi)
        drawraster(c.picture, o.viewer, pic);
    else
        loadraster(file.bytes, o.viewer, pic, c.look.columns, c.look.ice);
}

// Names that say another image type: a PNG under such a name is opened by
// the wrong decoder or served with the wrong type.
struct OtherType {
    const char* ending;
    const char* type;
};
constexpr OtherType othertypes[] = {
    {".jpg", "JPEG"},  {".jpeg", "JPEG"},   {".jpe", "JPEG"},      {".jfif", "JPEG"},
    {".gif", "GIF"},   {".bmp", "BMP"},     {".dib", "BMP"},       {".webp", "WebP"},
    {".tif", "TIFF"},  {".tiff", "TIFF"},   {".svg", "SVG"},       {".svgz", "SVG"},
    {".ico", "icon"},  {".cur", "icon"},    {".avif", "AVIF"},     {".heic", "HEIF"},
    {".heif", "HEIF"}, {".jxl", "JPEG XL"}, {".jp2", "JPEG 2000"}, {".tga", "TGA"},
    {".pcx", "PCX"},   {".ppm", "PNM"},     {".pgm", "PNM"},       {".pbm", "PNM"},
    {".pnm", "PNM"},   {".xpm", "XPM"},     {".xbm", "XBM"},       {".psd", "Photoshop"},
};

// The image type another than PNG that the name's ending says, case ignored;
// nothing for any other name.
const char* othertype(const std::string& name) {
    for (const OtherType& t : othertypes) {
        const std::size_t n = std::strlen(t.ending);
        if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, t.ending) == 0)
            return t.type;
    }
    return nullptr;
}

// One picture, found and its pack entered, read once, drawn and written to
// `out` (its pack left first); the exit code. The options are the
// picture's own: its record may set them.
int exportpicture(const std::string& out, const std::string& operand, const PictureSource& source,
                  ConvertOptions o) {
    // Read once: the record, the cells and a VGA mode's raster all come
    // from these bytes.
    PictureFile file;
    if (!readpicture(source.path.c_str(), file)) return failed(source.name, con::filefault());
    std::string note, why;
    Converted c;
    const int read = readconverted(file, o, c, why, note);
    // A note, not a failure: the picture is still drawn.
    if (!note.empty()) failed(source.name, note);
    if (read) return failed(source.name, why, read);
    LoadedPicture pic;
    const bool text = o.viewer == Viewer::text;
    if (!text) load(file, o, c, pic);
    // OUT is where the command line was given: a directory pack entered
    // meanwhile is no place for it.
    con::leavepack();
    if (const std::string refused = con::pngrefusal(out.c_str(), operand.c_str()); !refused.empty())
        return failed(out, refused, 2);
    const con::PngSize size =
        text ? con::textpngsize(c.rows, o.scale, c.look)
             : con::PngSize{uint64_t{pic.width} * static_cast<unsigned>(o.scale),
                            uint64_t{pic.lines} * static_cast<unsigned>(o.scale)};
    if (const std::string over = imagerefusal(size.width, size.height); !over.empty()) {
        const auto s = static_cast<uint64_t>(o.scale);
        const bool smaller = s > 1 && imagerefusal(size.width / s, size.height / s).empty();
        return usage("the PNG image would be " + over +
                     (smaller ? "; a smaller --scale fits" : ""));
    }
    why = text ? con::writetextpng(out.c_str(), c.cells.data(), c.rows, o.scale, c.look)
               : con::writerasterpng(out.c_str(), pic.block.data(), pic.width, pic.lines, o.scale,
                                     c.picture.palette);
    return why.empty() ? 0 : failed(out, why);
}

// --export OUTDIR/ PICTURE...: each picture into the folder, made when
// missing, under a name of its own; one that fails is named, the others
// still made.
int exportfolder(const std::string& outdir, const ConvertOptions& o) {
    if (std::string why = con::openoutfolder(outdir.c_str()); !why.empty())
        return failed(outdir, why);
    OutNames names;
    return eachpicture(
        "--export " + outdir, o.pictures,
        [&](const PictureSource& source, const std::string& operand, const std::string& name) {
            const std::string out = outdir + names.take(name.empty() ? operand : name);
            return exportpicture(out, operand, source, o);
        });
}

}  // namespace

int exportcommand(const std::vector<std::string>& args) {
    if (args.empty()) return usage("--export needs the PNG file to write and the picture");
    const std::string& out = args[0];
    ConvertOptions o;
    if (const std::string why = readoptions(args, 1, ConvertCommand::exportpng, o); !why.empty())
        return usage(why);
    if (out.size() > 1 && out.back() == '/') return exportfolder(out, o);
    if (o.pictures.size() > 2)
        return usage(
            "--export OUT.png takes one picture, or a directory or archive and a picture's name "
            "in it; many go into a folder: --export OUTDIR/");
    const std::string& operand = o.pictures[0];
    if (const char* type = othertype(out))
        return failed(
            out, std::string("a ") + type + " name; --export writes PNG images alone (OUT.png)", 2);

    // The picture and the output swapped round would put a PNG file in the
    // picture's place: only a PNG file is replaced.
    if (const std::string why = con::pngrefusal(out.c_str(), operand.c_str()); !why.empty())
        return failed(out, why + " (--export takes the PNG file to write first)", 2);

    PictureSource source;
    const std::optional<std::string> name =
        o.pictures.size() > 1 ? std::optional<std::string>(o.pictures[1]) : std::nullopt;
    if (const int code = findsource("--export OUT", operand, lookat(operand), name, source))
        return code;
    return exportpicture(out, operand, source, o);
}

int catcommand(const std::vector<std::string>& args) {
    ConvertOptions given;
    if (const std::string why = readoptions(args, 0, ConvertCommand::cat, given); !why.empty())
        return usage(why);
    const uint32_t width = catwidth(given);
    return eachpicture(
        "--cat", given.pictures,
        [&](const PictureSource& source, const std::string&, const std::string&) {
            ConvertOptions o = given;
            // The terminal draws in its own font: a record's font is no matter here.
            std::string unused, fault;
            Converted c;
            if (const int code = readconverted(source.path, o, c, fault, unused, o.baud != 0))
                return failed(source.name, fault, code);
            // Said once a picture, where a terminal would have wrapped it.
            if (const uint32_t cut = cutcolumns(c, width)) {
                const std::string of =
                    std::to_string(cut) + " of its " + std::to_string(width + cut);
                failed(source.name, given.width ? "cut at --width " + std::to_string(width) + ": " +
                                                      of + " columns not shown"
                                                : "cut at the terminal's " + std::to_string(width) +
                                                      " columns: " + of +
                                                      " not shown (--width N to choose)");
            }
            // Only the interpreter knows when each cell was written: other formats
            // come whole.
            const bool paced = o.baud && c.written.size() == std::size_t{c.rows} * c.look.columns;
            const std::string why = con::printtext(c.cells.data(), c.rows, c.look,
                                                   paced ? c.written.data() : nullptr, o.baud);
            return why.empty() ? 0 : failed("standard output", why);
        });
}

}  // namespace murvex
