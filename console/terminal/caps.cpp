#include "console/terminal/caps.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace con {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The character set of the locale the environment names, without changing the
// process's own locale.
std::string locale_codeset() {
    if (locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        std::string cs = nl_langinfo_l(CODESET, l);
        freelocale(l);
        return cs;
    }
    // A locale that is not installed: go by its name.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        std::string v = lower(env(name));
        if (v.empty()) continue;
        if (v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos)
            return "UTF-8";
        auto dot = v.find('.');
        if (dot == std::string::npos) return "";
        return v.substr(dot + 1, v.find('@', dot) - dot - 1);  // without a modifier (@euro)
    }
    return "";
}

// Terminals known to take an image protocol, by TERM or TERM_PROGRAM. Only
// those that take it in every release that sets these names.
struct ImageTerminal {
    bool by_program;  // matched against TERM_PROGRAM, else TERM
    const char* name;
    bool prefix;  // the name may go on ("foot-extra")
    TermGraphics protocol;
};
constexpr ImageTerminal image_terminals[] = {
    {false, "xterm-kitty", false, TermGraphics::kitty},
    {false, "xterm-ghostty", false, TermGraphics::kitty},
    {true, "ghostty", false, TermGraphics::kitty},
    {false, "foot", true, TermGraphics::sixel},
    {false, "mlterm", true, TermGraphics::sixel},
    {false, "contour", true, TermGraphics::sixel},
    {true, "WezTerm", false, TermGraphics::sixel},
};

// Terminals that erase in the background colour set, by TERM, as it is or
// followed by "-" and more.
constexpr const char* colour_erasers[] = {"xterm",     "vte",  "gnome", "konsole",
                                          "alacritty", "foot", "linux", "tmux"};

bool erases_in_colour(const TermEnv& e) {
    // KITTY_WINDOW_ID: kitty, whatever TERM its user set.
    if (e.kitty || e.term == "xterm-kitty" || e.term == "xterm-ghostty") return false;
    for (const char* name : colour_erasers)
        if (e.term == name || e.term.starts_with(std::string(name) + "-")) return true;
    return false;
}

// Whether a title pushed now can be popped at the end. TERM alone may lie
// inside a multiplexer (tmux sets "screen" by default), so tmux and screen
// are told by their own variables first. VTE_VERSION and TERM_PROGRAM live on
// in whatever terminal is started from those terminals: each counts only
// beside a TERM its terminal sets.
bool keeps_titles(const TermEnv& e) {
    auto named = [&](const char* name) {
        return e.term == name || e.term.starts_with(std::string(name) + "-");
    };
    if (named("linux")) return false;
    if (e.screen) return named("tmux");  // tmux inside screen; else screen's own, not known
    if (e.tmux || named("tmux")) return true;
    // kitty (xterm-kitty) and the others of the xterm line.
    if (named("xterm") || named("foot")) return true;
    if (e.vte && (named("vte") || named("gnome"))) return true;
    return e.term_program == "WezTerm" && named("wezterm");
}

}  // namespace

TermEnv term_env() {
    TermEnv e{env("TERM"), env("COLORTERM"), locale_codeset()};
    e.term_program = env("TERM_PROGRAM");
    e.kitty = std::getenv("KITTY_WINDOW_ID") != nullptr;
    e.tmux = std::getenv("TMUX") != nullptr;
    e.screen = std::getenv("STY") != nullptr;
    e.multiplexed = e.tmux || e.screen;
    e.vte = std::getenv("VTE_VERSION") != nullptr;
    return e;
}

TermGraphics detect_graphics(GraphicsSetting setting, const TermEnv& e, bool sixel) {
    switch (setting) {
    case GraphicsSetting::blocks:
        return TermGraphics::blocks;
    case GraphicsSetting::kitty:
        return TermGraphics::kitty;
    case GraphicsSetting::sixel:
        return TermGraphics::sixel;
    case GraphicsSetting::detect:
        break;
    }
    const bool multiplexer = e.multiplexed || e.term.starts_with("tmux") ||
                             e.term.starts_with("screen") || e.term_program == "tmux";
    if (multiplexer) return TermGraphics::blocks;
    // KITTY_WINDOW_ID lives on in whatever is started from kitty, another
    // terminal too: it counts only beside a TERM that kitty sets or that its
    // users set in its place.
    if (e.kitty && (e.term == "xterm-kitty" || e.term == "xterm-256color"))
        return TermGraphics::kitty;
    for (const ImageTerminal& t : image_terminals) {
        const std::string& v = t.by_program ? e.term_program : e.term;
        if (v == t.name || (t.prefix && v.starts_with(std::string(t.name) + "-")))
            return t.protocol == TermGraphics::sixel && !sixel ? TermGraphics::blocks : t.protocol;
    }
    return TermGraphics::blocks;
}

TermCaps detect_caps(ColourDepth depth, const TermEnv& e) {
    TermCaps caps;
    switch (depth) {
    case ColourDepth::truecolour:
        caps.colours = TermColours::truecolour;
        break;
    case ColourDepth::palette256:
        caps.colours = TermColours::palette256;
        break;
    case ColourDepth::ansi16:
        caps.colours = TermColours::ansi16;
        break;
    case ColourDepth::detect: {
        const std::string ct = lower(e.colorterm), term = lower(e.term);
        if (ct == "truecolor" || ct == "24bit" || term.ends_with("-direct"))
            caps.colours = TermColours::truecolour;
        else if (term.find("256col") != std::string::npos)
            caps.colours = TermColours::palette256;
        else
            caps.colours = TermColours::ansi16;
        break;
    }
    }
    caps.erase_in_colour = erases_in_colour(e);
    caps.title_stack = keeps_titles(e);
    const std::string cs = lower(e.codeset);
    caps.utf8 = cs.empty() || cs == "utf-8" || cs == "utf8" || cs == "ansi_x3.4-1968" ||
                cs == "ascii" || cs == "us-ascii";
    return caps;
}

bool is_linux_console(const TermEnv& e) {
    return e.term == "linux" || e.term.starts_with("linux-");
}

}  // namespace con
