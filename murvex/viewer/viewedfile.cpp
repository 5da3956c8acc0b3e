#include "murvex/viewer/viewedfile.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "murvex/sauce/sauce.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/openpicture.h"
#include "murvex/viewer/viewexit.h"

namespace murvex {

namespace {

// The file's bytes as one pass gives them: the first ones and the last ones
// always, the whole while it stays within the limit.
struct Pass {
    std::string head, tail, whole;
    uint64_t size = 0;
    bool kept = true;  // `whole` holds the file
};

void take(Pass& p, const char* data, std::size_t n, uint32_t maxbytes) {
    auto append = [&](std::string& to, std::size_t count, std::size_t from) {
        if (data)
            to.append(data + from, count);
        else
            to.append(count, '\0');  // a hole in a sparse file
    };
    if (p.head.size() < detecthead) append(p.head, std::min(n, detecthead - p.head.size()), 0);
    const std::size_t keep = std::min(n, saucetailmax);
    append(p.tail, keep, n - keep);
    // The tail grows to twice its size before the older half goes.
    if (p.tail.size() >= 2 * saucetailmax) p.tail.erase(0, p.tail.size() - saucetailmax);
    p.size += n;
    if (p.kept && p.size <= maxbytes) {
        append(p.whole, n, 0);
    } else {
        p.kept = false;
        std::string().swap(p.whole);
    }
}

}  // namespace

ViewedFile readviewed(const char* name, uint32_t maxbytes, Reading reading) {
    Pass p;
    con::File* f = openpicture(name);
    for (con::Block b = con::readblock(f); b.size > 0; b = con::readblock(f))
        take(p, reinterpret_cast<const char*>(b.data), b.size, maxbytes);
    closepicture(f, name);
    if (p.tail.size() > saucetailmax) p.tail.erase(0, p.tail.size() - saucetailmax);

    ViewedFile v;
    const std::optional<Sauce> record = parsesauce(p.tail, p.size);
    const Detected d = detect(p.head, record, name);
    if (!d.other.empty()) {
        v.shown = Shown::notext;
        v.what = d.other;
        return v;
    }
    v.format = d.format;
    const RecordHints hints = recordhints(record);
    if (d.format == Format::ansi) {
        if (reading == Reading::dos) return v;
        v.columns = hints.columns.value_or(80);
        v.ice = hints.ice.value_or(false);
        return v;
    }
    if (!p.kept) {
        v.shown = Shown::unreadable;
        v.what = "over the viewer's " + std::to_string(maxbytes) + " bytes";
        return v;
    }
    v.what = readformat(d.format, picturebytes(p.whole, record), hints, v.picture);
    v.shown = v.what.empty() ? Shown::cells : Shown::unreadable;
    if (v.shown == Shown::unreadable) v.picture = Picture{};
    return v;
}

Reading viewreading() { return bysauce ? Reading::scene : Reading::dos; }

std::string viewednotice(const ViewedFile& v) {
    switch (v.shown) {
    case Shown::notext:
        return v.what + ", not a text picture";
    case Shown::unreadable:
        return std::string("not readable as ") + formatname(v.format) + ": " + v.what;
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
