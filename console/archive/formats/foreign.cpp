#include "console/archive/formats/foreign.h"

namespace con::archives {

namespace {

struct Mark {
    std::size_t at;
    std::string_view bytes;
};

struct Foreign {
    const char* name;  // with its article, as the refusal says it
    Mark first, second;
};

// A second mark with no bytes is none.
constexpr Foreign formats[] = {
    // The main header: its type 0 and the name after the flags.
    {"an ACE archive", {4, std::string_view("\0", 1)}, {7, "**ACE**"}},
    {"a UC2 archive", {0, "UC2\x1a"}, {}},
    {"an SQZ archive", {0, "HLSQZ"}, {}},
    {"a HYP archive", {0, "\x1aHP%"}, {}},
    {"a HYP archive", {0, "\x1aST%"}, {}},
    {"a LIMIT archive", {0, "LM\x1a"}, {}},
    {"a StuffIt archive", {0, "SIT!"}, {10, "rLau"}},
    {"a StuffIt archive", {0, "StuffIt (c)1997-"}, {}},
    {"a ZPAQ archive", {0, "7kSt"}, {}},
};

bool holds(std::string_view head, const Mark& m) {
    return m.at + m.bytes.size() <= head.size() && head.substr(m.at, m.bytes.size()) == m.bytes;
}

}  // namespace

std::optional<std::string> foreign_archive(std::string_view head) {
    for (const Foreign& f : formats)
        if (holds(head, f.first) && holds(head, f.second))
            return std::string(f.name) + ": a format murvex does not read";
    return std::nullopt;
}

}  // namespace con::archives
