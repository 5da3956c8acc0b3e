#include "murvex/gallery/record.h"

#include <vector>

namespace murvex {

namespace {

constexpr std::string_view header = "murvex gallery record 1\n";

bool plainname(std::string_view n) {
    if (n.empty() || n.size() > 255 || n[0] == '.') return false;
    std::size_t dots = 0;
    for (const char c : n) {
        if (c == '.')
            ++dots;
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return dots <= 1;
}

bool plainpath(std::string_view p) {
    for (std::size_t from = 0;;) {
        const std::size_t slash = p.find('/', from);
        if (!plainname(p.substr(from, slash == std::string_view::npos ? slash : slash - from)))
            return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

bool hexdigest(std::string_view d) {
    return d.size() == 64 && d.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::optional<Record> readrecord(std::string_view text) {
    if (!text.starts_with(header)) return std::nullopt;
    text.remove_prefix(header.size());
    std::vector<std::string_view> lines;
    for (std::size_t end; !text.empty(); text.remove_prefix(end + 1)) {
        end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        lines.push_back(text.substr(0, end));
    }
    if (lines.empty() || !lines[0].starts_with("made by ")) return std::nullopt;
    Record r;
    r.madeby = lines[0].substr(8);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (l.starts_with("folder ") && plainpath(l.substr(7))) {
            r.folders.emplace(l.substr(7));
            continue;
        }
        const std::size_t space = l.rfind(' ');
        if (!l.starts_with("file ") || space < 5) return std::nullopt;
        const std::string_view path = l.substr(5, space - 5), digest = l.substr(space + 1);
        if (!plainpath(path) || !(digest == "-" || hexdigest(digest))) return std::nullopt;
        r.files[std::string(path)] = digest == "-" ? "" : std::string(digest);
    }
    return r;
}

std::string writerecord(const Record& r) {
    std::string out(header);
    out += "made by " + r.madeby + "\n";
    for (const std::string& f : r.folders) out += "folder " + f + "\n";
    for (const auto& [path, digest] : r.files)
        out += "file " + path + " " + (digest.empty() ? "-" : digest) + "\n";
    return out;
}

}  // namespace murvex
