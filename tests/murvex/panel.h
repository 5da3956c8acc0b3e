// The menu's file panel as a snapshot shows it: the names in its slots,
// column by column, and the selected one.
#pragma once

#include <string>
#include <vector>

#include "support/run.h"

namespace vtest {

// The slots that hold a name (in the panel's colours, 40, or 46 for the
// selection) as the screen bytes have it, and which of them is selected.
struct Panel {
    std::vector<std::string> names;
    std::string selected;
};

inline Panel panel_of(const Snapshot& s) {
    static const int panelx[4] = {7, 26, 45, 63};
    Panel p;
    for (int x : panelx)
        for (int row = 16; row <= 21; ++row) {
            const int attr = s.attr(x, row);
            if (attr != 40 && attr != 46) continue;
            std::string name;
            for (int c = x; c < x + 12; ++c) name += static_cast<char>(s.ch(c, row));
            name.erase(name.find_last_not_of(' ') + 1);
            p.names.push_back(name);
            if (attr == 46) p.selected = name;
        }
    return p;
}
inline std::vector<std::string> panel(const Snapshot& s) { return panel_of(s).names; }
inline std::string selected(const Snapshot& s) { return panel_of(s).selected; }

}  // namespace vtest
