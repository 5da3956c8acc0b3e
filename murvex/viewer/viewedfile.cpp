/*
 * Turns one read of the selected file into a ViewedFile that tells a viewer whether to interpret
 * ANSI, draw read cells or turn the file down, and builds the one line shown for a file turned
 * down. readviewed checks in order: not a text picture, ANSI, too big, then the format's own
 * reader.
 */
#include "murvex/viewer/viewedfile.h"

#include "console/console.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/openpicture.h"
#include "murvex/viewer/viewexit.h"

namespace murvex {

ViewedFile readviewed(const char* name, uint32_t maxbytes, Reading reading) {
    PictureFile file;
    con::File* f = openpicture(name);
    readpicture(f, name, file, maxbytes);
    closepicture(f, name);

    ViewedFile v;
    // A non-empty other is settled before the format is looked at, so such a file never reaches
    // the ANSI or cell readers.
    if (!file.what.other.empty()) {
        v.shown = Shown::notext;
        v.what = file.what.other;
        return v;
    }
    v.format = file.what.format;
    if (file.what.format == Format::ansi) {
        // The DOS reading keeps the defaults of 80 columns and no iCE colours, whatever the record
        // says.
        if (reading == Reading::dos) return v;
        const RecordHints hints = recordhints(file.record);
        v.columns = hints.columns.value_or(80);
        v.ice = hints.ice.value_or(false);
        return v;
    }
    if (!file.whole) {
        v.shown = Shown::unreadable;
        v.what = "over the viewer's " + std::to_string(maxbytes) + " bytes";
        return v;
    }
    v.what = readcells(file, v.picture);
    v.shown = v.what.empty() ? Shown::cells : Shown::unreadable;
    // A refused read leaves no partly filled picture behind.
    if (v.shown == Shown::unreadable) v.picture = Picture{};
    return v;
}

Reading viewreading() { return bysauce ? Reading::scene : Reading::dos; }

std::string viewednotice(const ViewedFile& v) {
    switch (v.shown) {
    case Shown::notext:
        return nottextpicture(v.what);
    case Shown::unreadable:
        return unreadableas(v.format, v.what);
    default:
        return {};
    }
}

bool refuseundrawn(const ViewedFile& v) {
    if (v.shown != Shown::notext && v.shown != Shown::unreadable) return false;
    constexpr std::size_t linemax = 79;
    refuse((viewednotice(v).substr(0, linemax) + "\r\n").c_str());
    return true;
}

}  // namespace murvex
