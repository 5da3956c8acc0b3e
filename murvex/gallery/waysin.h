// The gallery's ways in beside its packs: a page for each artist, group and
// year the pieces' records name, listing every piece of every pack the
// folder holds that it names, whichever run made the pack. Names are matched
// folded (people.h) and shown as most pieces write them. Each page's file
// is named from the folded name alone, so that a piece's page written in
// one run links to the page a later run writes: the name itself where it is
// safe as it is, else its safe form and a digest of it, names that fold to
// one safe form kept apart. None is written where a file the gallery did
// not make stands. The pages stand beside the front page,
// "artist-NAME.html": a pack's folder has no dot, so none is ever one of
// them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/record.h"

namespace murvex {

// The kinds of way in, each with its page's prefix and its words.
enum class WayKind { artist, group, year };

// A way in a piece is listed under: its kind, its name as the piece writes
// it, and its page's file beside the front page.
struct WayLink {
    WayKind kind = WayKind::artist;
    std::string name, page;
};

// The ways in of a piece with these credits, each once, artists first, then
// its group and its year.
std::vector<WayLink> wayslisting(const std::string& author, const std::string& group,
                                 const std::string& day);

// "Artist", "Group", "Year".
const char* wayheading(WayKind kind);

struct WayPiece {
    std::string dir;  // its pack's folder
    const RecordPack* pack = nullptr;
    const RecordPiece* piece = nullptr;
};

struct WayIn {
    WayKind kind = WayKind::artist;
    std::string shown;  // the name as written, printable
    std::string page;   // its file beside the front page
    std::vector<WayPiece> pieces;
};

// Every way in, each kind sorted by its folded name (years by number), its
// pieces by date, pack and name. Only the packs `dirs` and only pieces
// `stands` says have their page and image are listed; a way whose page
// `busy` says is not the gallery's to write is left out, its page's name
// added to `busypages`.
std::vector<WayIn> waysin(const std::map<std::string, RecordPack>& packs,
                          const std::vector<std::string>& dirs,
                          const std::function<bool(const std::string&, const RecordPiece&)>& stands,
                          const std::function<bool(const std::string&)>& busy,
                          std::vector<std::string>& busypages);

std::string waypage(const WayIn& way, const Site& site);

// The front page's lists of the ways in, "" where there are none.
std::string waylists(const std::vector<WayIn>& ways);

}  // namespace murvex
