// murvex's scene reading beside the peer converter the scene draws with,
// Debian's ansilove, on a picture a test writes: both draw it to PNG
// (`ansilove -S` and `murvex --export --sauce`), and the images are compared
// a cell at a time, a cell apart when any of its pixels differs in colour.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vtest {

// Whether ansilove can be run (scripts/setup.sh installs it).
bool ansilove_installed();

struct PeerComparison {
    std::string failed;  // why a converter or the reading failed; empty when compared
    int peer_width = 0, peer_height = 0, ours_width = 0, ours_height = 0;
    long cells = 0, apart = 0;  // cells of the larger image; those apart
    double fraction() const { return cells ? static_cast<double>(apart) / cells : 1.0; }
};

// Writes `picture` (its bytes, a SAUCE record and all) to in.ans in `dir`,
// runs `ansilove <peer_args> -o peer.png in.ans` and `murvex --export
// ours.png --sauce in.ans`, and compares them in cells `cell_width` x
// `cell_height` pixels over the larger of the two: a cell only one image
// has is apart. Colours are compared as RGB. ansilove stretches the legacy
// aspect by blending rows, which no picture in the VGA's colours can show:
// given the picture `unstretched` (the same without the aspect flag), only
// the stretched rows it copies whole from that are held against ours.
PeerComparison compare_with_ansilove(const std::filesystem::path& dir, const std::string& picture,
                                     const std::vector<std::string>& peer_args, int cell_width,
                                     int cell_height, const std::string& unstretched = {});

}  // namespace vtest
