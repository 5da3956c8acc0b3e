#include "murvex/gallery/options.h"

#include "console/console.h"
#include "murvex/maskedit.h"

namespace murvex {

namespace {

constexpr unsigned maxjobs = 256;

// The value of "--name VALUE" or "--name=VALUE" at args[i], moving i past
// it; false when args[i] is not that option.
bool optionvalue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                 std::string& value) {
    const std::string& a = args[i];
    if (a == name) {
        value = i + 1 < args.size() ? args[++i] : "";
        return true;
    }
    if (!a.starts_with(name + "=")) return false;
    value = a.substr(name.size() + 1);
    return true;
}

}  // namespace

std::string readgalleryargs(const std::vector<std::string>& args, GalleryArgs& out) {
    bool optionsdone = false, haveoutdir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (optionsdone || a.size() < 2 || a[0] != '-') {
            if (haveoutdir) {
                out.packs.push_back(a);
            } else if (!a.empty() && a[0] == '-') {
                return "--gallery writes no folder whose name begins with '-' (" +
                       con::printablename(a) + "): give it as ./" + con::printablename(a);
            } else {
                out.outdir = a;
                haveoutdir = true;
            }
        } else if (!out.packs.empty()) {
            return "--gallery takes its options before the packs, not " + con::printablename(a);
        } else if (a == "--") {
            optionsdone = true;
        } else if (optionvalue(args, i, "--jobs", v)) {
            if (v.empty() || v.size() > 3 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoul(v) < 1 ||
                std::stoul(v) > maxjobs)
                return "--jobs takes a whole number from 1 to " + std::to_string(maxjobs);
            out.jobs = static_cast<unsigned>(std::stoul(v));
        } else if (optionvalue(args, i, "--mask", v)) {
            bool typable = !v.empty() && v.size() <= masklength;
            for (const char c : v)
                typable = typable && static_cast<unsigned char>(c) < 0x80 &&
                          maskchar(static_cast<unsigned char>(c));
            if (!typable)
                return "--mask takes 1 to " + std::to_string(masklength) +
                       " characters as the mask box does (no '\\')";
            out.mask = v;
        } else {
            return "no such option for --gallery: " + con::printablename(a);
        }
    }
    if (!haveoutdir) return "--gallery needs the folder to write and the packs";
    if (out.packs.empty()) return "--gallery needs the packs to read";
    return {};
}

}  // namespace murvex
