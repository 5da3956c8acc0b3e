// What the SAUCE tests share: a record's tail read as the converter reads
// it, a sound record changed and read back, and the look a record gives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "murvex/sauce/sauce.h"
#include "murvex/sauce_record.h"

namespace saucetest {

using murvex::Sauce;
using murvex::SauceLook;
using vtest::SauceRecord;

inline std::optional<Sauce> parse(const std::string& file) {
    const std::size_t n = std::min(file.size(), murvex::saucetailmax);
    return murvex::parsesauce(std::string_view(file).substr(file.size() - n), file.size());
}

// The file of a sound record changed by make.
inline std::string made(SauceRecord& r, const std::function<void(SauceRecord&)>& make) {
    make(r);
    return r.bytes();
}

// That file read, where it must be found whole and without a fault: the
// picture's size as the record was made.
inline std::optional<Sauce> readsound(SauceRecord& r,
                                      const std::function<void(SauceRecord&)>& make) {
    std::optional<Sauce> s = parse(made(r, make));
    if (s) {
        EXPECT_EQ(s->faults, std::vector<std::string>{});
        EXPECT_EQ(s->unused, 0u);
        EXPECT_EQ(s->filesize, r.picture.size());
    }
    return s;
}

struct Look {
    std::optional<int> columns;
    std::optional<bool> ice;
    std::optional<int> spacing;
    std::string font;
};

// What an ordinary ANSi's record gives a converter.
inline const Look vgalook = {80, false, std::nullopt, "IBM VGA"};

inline void expectlook(const Sauce& s, const Look& want) {
    const SauceLook got = murvex::saucelook(s);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.ice, want.ice);
    EXPECT_EQ(got.spacing, want.spacing);
    EXPECT_EQ(got.font, want.font);
}

}  // namespace saucetest
