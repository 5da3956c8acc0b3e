#include "console/run/suggest.h"

#include <algorithm>

namespace con {

namespace {

// Edits from a to b, a swap of two neighbours counting one (the commonest
// slip of the fingers).
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string nearest_option(std::string_view given, const std::vector<std::string>& options) {
    given = given.substr(0, given.find('='));
    // A long word costs a table of its length: no option is that long.
    if (given.size() > 64) return {};
    std::string best;
    std::size_t bestdistance = 3;
    for (const std::string& o : options) {
        const std::size_t letters = o.size() - std::min(o.find_first_not_of('-'), o.size());
        const std::size_t d = distance(given, o);
        // The option itself, given a value it does not take: no slip to name.
        if (d == 0) return {};
        if (d < bestdistance && d * 2 <= letters) {
            best = o;
            bestdistance = d;
        }
    }
    return best;
}

}  // namespace con
