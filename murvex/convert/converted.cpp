#include "murvex/convert/converted.h"

#include <algorithm>

#include "murvex/ansi/scenecolours.h"
#include "murvex/convert/fromsauce.h"
#include "murvex/convert/picture.h"
#include "murvex/formats/nearest.h"
#include "murvex/formats/readfile.h"

namespace murvex {

namespace {

// An LF is a new line where the options say so, or the file has Unix line
// ends alone.
bool lfnewline(LfRule rule, const PictureFile& file) {
    if (rule != LfRule::byfile) return rule == LfRule::newline;
    const std::string_view data = file.data();
    return data.find('\n') != std::string_view::npos && data.find('\r') == std::string_view::npos;
}

// The rows below the last one any cell was written on are no part of the
// picture: the row a final line end moved to, the cursor's last stop.
uint32_t drawnrows(const std::vector<uint32_t>& written, uint32_t columns) {
    for (std::size_t i = written.size(); i > 0; --i)
        if (written[i - 1] != 0) return static_cast<uint32_t>((i - 1) / columns + 1);
    return 0;
}

// The cells' own colours for the look: where a cell has none, its
// attribute's, in the look's palette and with its meaning of bit 7, as the
// monitor would draw them had no cell colours of its own.
std::vector<uint32_t> cellcolours(std::vector<uint32_t> own, const std::vector<uint8_t>& cells,
                                  const con::TextLook& look) {
    uint32_t palette[16];
    for (uint8_t i = 0; i < 16; ++i)
        palette[i] = look.palette.size() == 16 ? look.palette[i] : vgacolour(i);
    for (std::size_t i = 0; i + 1 < own.size() && i + 1 < cells.size(); i += 2) {
        const uint8_t attr = cells[i + 1];
        if (own[i] == attributecolour) own[i] = palette[attr & 15];
        if (own[i + 1] == attributecolour) own[i + 1] = palette[attr >> 4 & (look.ice ? 15 : 7)];
    }
    return own;
}

void readansi(const ConvertOptions& o, const PictureFile& file, Converted& out, bool paced,
              uint32_t& drawn) {
    LoadedPicture pic;
    std::vector<uint32_t> written;
    // The scene's reading cuts no row: its grid is as tall as a picture may be.
    loadtext(file.bytes, o.look.columns, pic, &written, lfnewline(o.lf, file), o.sauce);
    out.look.columns = pic.columns;
    if (!pic.owncolours.empty())
        out.look.cellcolours = cellcolours(std::move(pic.owncolours), pic.block, out.look);
    out.cells = std::move(pic.block);
    drawn = drawnrows(written, pic.columns);
    if (paced) out.written = std::move(written);
}

void takeformat(const ConvertOptions& o, Picture& p, Converted& out) {
    out.look.columns = p.width;
    if (!o.iceset) out.look.ice = p.ice;
    out.look.palette = std::move(p.palette);
    // A font the command line names wins over the file's own.
    if (!o.fontset && !p.font.empty()) {
        out.look.glyphs = std::move(p.font);
        out.look.glyphheight = p.fontheight;
    }
    out.look.cellcolours = std::move(p.colours);
    out.cells = std::move(p.cells);
}

}  // namespace

uint32_t convertedrows(const std::optional<Sauce>& record, uint32_t columns, uint32_t drawn,
                       Reading reading) {
    drawn = std::max<uint32_t>(drawn, 1);
    if (reading == Reading::scene && record && soundtype(*record) &&
        saucemeaning(record->datatype, record->filetype).lines) {
        const uint32_t lines = record->tinfo[1];
        // Real records' line counts are often short of the picture: they may
        // pad it, never cut a drawn row. A height past the most cells a
        // picture may have is not believed.
        if (lines > drawn && uint64_t{lines} * columns <= picturecellmax) return lines;
    }
    return drawn;
}

int loadconverted(const PictureFile& file, const ConvertOptions& o, Converted& out,
                  std::string& why, bool paced) {
    why.clear();
    if (!file.what.other.empty()) {
        out.other = file.what.other;
        why = nottextpicture(file.what.other) + "; murvex converts text pictures";
        return 2;
    }
    out.format = file.what.format;
    Picture picture;
    if (out.format != Format::ansi) {
        why = readcells(file, picture,
                        o.columnsset ? std::optional<uint32_t>(o.look.columns) : std::nullopt);
        if (!why.empty()) {
            why = unreadableas(out.format, why);
            return 1;
        }
    }
    if (o.viewer != Viewer::text) {
        // As the VGA views show it: in the scene's reading the record's look,
        // else 80 columns without iCE colours.
        const RecordHints hints = recordhints(o.sauce ? file.record : std::nullopt);
        out.look.columns = hints.columns.value_or(80);
        out.look.ice = hints.ice.value_or(false);
        if (out.format != Format::ansi) out.picture = std::move(picture);
        return 0;
    }
    out.look = o.look;
    uint32_t drawn = 0;
    if (out.format == Format::ansi) {
        readansi(o, file, out, paced, drawn);
    } else {
        drawn = picture.height;
        takeformat(o, picture, out);
    }
    const uint32_t columns = out.look.columns;
    out.rows = convertedrows(file.record, columns, drawn, o.sauce ? Reading::scene : Reading::dos);
    const std::size_t cells = std::size_t{out.rows} * columns;
    // Rows the record adds below what was drawn are black.
    out.cells.resize(cells * 2, 0);
    if (!out.look.cellcolours.empty()) out.look.cellcolours.resize(cells * 2, 0);
    if (paced) out.written.resize(cells, 0);
    return 0;
}

int loadconverted(const std::string& path, const ConvertOptions& o, Converted& out,
                  std::string& why, bool paced) {
    PictureFile file;
    if (!readpicture(path.c_str(), file)) {
        why = con::filefault();
        return 1;
    }
    return loadconverted(file, o, out, why, paced);
}

int readconverted(const PictureFile& file, ConvertOptions& o, Converted& out, std::string& why,
                  std::string& note, bool paced) {
    // The VGA views' look from a record is only its width and iCE colours,
    // which loadconverted takes itself.
    if (o.sauce && o.viewer == Viewer::text) takesauce(file.record, o, note);
    return loadconverted(file, o, out, why, paced);
}

int readconverted(const std::string& path, ConvertOptions& o, Converted& out, std::string& why,
                  std::string& note, bool paced) {
    PictureFile file;
    if (!readpicture(path.c_str(), file)) {
        why = con::filefault();
        return 1;
    }
    return readconverted(file, o, out, why, note, paced);
}

}  // namespace murvex
