#include "console/terminal/addressing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/pc/printable.h"

namespace con {

namespace {

// Names of terminals that cannot place the cursor, whatever terminfo says or
// lacks: the dumb terminal (Emacs's shell buffers set it, as "dumb" or
// "dumb-emacs-ansi"), and terminfo's names for a terminal of unknown kind.
constexpr std::string_view no_addressing[] = {
    "dumb",   "unknown", "dialup",    "network", "arpanet", "ethernet",
    "switch", "patch",   "plugboard", "lpr",     "printer", "glasstty",
};

// Families of terminals that take ANSI cursor sequences, for names the
// machine has no terminfo entry for: the name itself, or it and "-...".
constexpr std::string_view ansi_families[] = {
    "xterm",     "screen",  "tmux",        "rxvt",       "linux",   "ansi",    "vt100",
    "vt102",     "vt220",   "vt320",       "vt420",      "vt520",   "kitty",   "foot",
    "alacritty", "wezterm", "contour",     "mlterm",     "st",      "konsole", "gnome",
    "vte",       "putty",   "iterm",       "iterm2",     "ghostty", "eterm",   "Eterm",
    "mintty",    "cygwin",  "ms-terminal", "terminator", "termite", "rio",     "zellij",
};

bool named(std::string_view term, std::string_view name) {
    return term == name ||
           (term.size() > name.size() && term.starts_with(name) && term[name.size()] == '-');
}

// The compiled entry for `term`, if one of the directories has it, at most
// 64 KB (a real one is a few KB). Both layouts: <dir>/x/xterm and
// <dir>/78/xterm.
std::optional<std::string> entry(const std::string& term, const std::vector<std::string>& dirs) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    for (const std::string& dir : dirs)
        for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
            const std::string path = dir + "/" + sub + "/" + term;
            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) continue;
            std::string bytes(64 * 1024, '\0');
            const ssize_t n = ::read(fd, bytes.data(), bytes.size());
            ::close(fd);
            if (n <= 0) continue;
            bytes.resize(static_cast<std::size_t>(n));
            return bytes;
        }
    return std::nullopt;
}

// The cursor-addressing string (`cup`, string capability 10) of a compiled
// entry: "" when the entry lacks it, nothing when the bytes are no entry.
std::optional<std::string> cursor_address(std::string_view e) {
    constexpr int cup = 10;
    const auto word = [&](std::size_t at) -> int {
        if (at + 2 > e.size()) return -1;
        const int v = static_cast<uint8_t>(e[at]) | static_cast<uint8_t>(e[at + 1]) << 8;
        return v >= 0x8000 ? v - 0x10000 : v;
    };
    const int magic = word(0);
    if (magic != 0432 && magic != 01036) return std::nullopt;
    const int names = word(2), bools = word(4), nums = word(6), strs = word(8), table = word(10);
    if (names < 0 || bools < 0 || nums < 0 || strs < 0 || table < 0) return std::nullopt;
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
    at += at % 2;  // numbers start on an even byte
    at += static_cast<std::size_t>(nums) * (magic == 0432 ? 2 : 4);
    const std::size_t offsets = at, strings = at + 2 * static_cast<std::size_t>(strs);
    if (strings + static_cast<std::size_t>(table) > e.size()) return std::nullopt;
    if (strs <= cup) return std::string();
    const int off = word(offsets + 2 * cup);
    if (off < 0) return std::string();  // absent or cancelled
    if (off >= table) return std::nullopt;
    std::string_view s =
        e.substr(strings + static_cast<std::size_t>(off), static_cast<std::size_t>(table - off));
    return std::string(s.substr(0, s.find('\0')));
}

}  // namespace

std::vector<std::string> terminfo_dirs() {
    std::vector<std::string> dirs;
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                             "/usr/share/terminfo", "/usr/lib/terminfo"};
    if (const char* t = std::getenv("TERMINFO"); t && *t) dirs.push_back(t);
    if (const char* h = std::getenv("HOME"); h && *h) dirs.push_back(std::string(h) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
        std::string_view rest = list;
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (dir.empty())
                dirs.insert(dirs.end(), system.begin(), system.end());
            else
                dirs.emplace_back(dir);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    dirs.insert(dirs.end(), system.begin(), system.end());
    return dirs;
}

std::string cursor_refusal(const std::string& term, const std::vector<std::string>& dirs) {
    if (term.empty()) return "TERM is not set, so the terminal's kind is unknown";
    const std::string shown = "TERM=" + printable(term, 40);
    for (std::string_view name : no_addressing)
        if (named(term, name)) return shown + " cannot move the cursor";
    // A name that is a path, or longer than any, is no terminal's: it is not
    // looked up (it could lead the search out of the terminfo directories).
    const bool plain = term.size() <= 128 && term.find('/') == std::string::npos && term[0] != '.';
    if (const auto e = plain ? entry(term, dirs) : std::nullopt)
        if (const auto cup = cursor_address(*e)) {
            if (cup->empty()) return shown + " cannot move the cursor";
            if (!cup->starts_with("\x1b[")) return shown + " does not take ANSI cursor sequences";
            return "";
        }
    for (std::string_view family : ansi_families)
        if (named(term, family)) return "";
    return shown + " is a terminal unknown here (no terminfo entry)";
}

}  // namespace con
