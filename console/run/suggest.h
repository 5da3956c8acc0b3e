// The option a mistyped one most likely meant, for the refusal to name it:
// "--expor" is --export's, "--sacue" --sauce's. Only a near miss is named,
// so that a word nobody would take for an option gets no guess.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace con {

// The one of `options` nearest `given` (its part before any '='): at most
// two edits away (a letter added, dropped, changed, or two side by side
// swapped), and no more than half the option's letters after its dashes.
// The first of the nearest in `options`' order; "" when none is that near,
// or when `given` is one of them ("--ice=1": the value is what is wrong).
std::string nearest_option(std::string_view given, const std::vector<std::string>& options);

}  // namespace con
