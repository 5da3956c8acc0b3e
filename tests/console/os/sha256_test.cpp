// SHA-256 against the test vectors published with FIPS 180-4, and fed in
// pieces across its blocks' edges against coreutils' sha256sum, which
// stands beside the padding's edge cases.
#include "console/os/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "support/packs.h"
#include "support/run.h"

namespace {

// Each message's expected digest is a fixed hex string; the million-byte message runs the
// compression through many blocks in one call.
TEST(Sha256, ThePublishedTestVectors) {
    const struct {
        std::string message, digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The failure message shows the length rather than the text, so the million-byte case does not
    // flood the log.
    for (const auto& c : cases) EXPECT_EQ(con::sha256hex(c.message), c.digest) << c.message.size();
}

TEST(Sha256, EveryLengthAroundABlockAndAnyPiecesAgreeWithSha256sum) {
    vtest::TempDir dir;
    // Padding needs one 0x80 byte and an 8-byte length, so 55 bytes is the most that fits one
    // 64-byte block, 56 spills into a second, and 119 and 120 mark the same edge at two blocks.
    for (const std::size_t length : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string message;
        // The bytes change with their position, so a piece taken at a wrong offset changes the
        // digest.
        for (std::size_t i = 0; i < length; ++i) message += static_cast<char>(i * 37 + 11);
        dir.write("m", message);
        ASSERT_EQ(vtest::shell(dir.path(), "sha256sum m > sum"), 0);
        // sha256sum writes the 64 hex digits and then the file's name; only the digits are kept.
        const std::string sum = vtest::read_file(dir.path() / "sum").substr(0, 64);
        EXPECT_EQ(con::sha256hex(message), sum) << length;
        // Pieces of 1 and 7 bytes cut across block edges at many offsets; 63, 64 and 65 sit just
        // under, at and just over one block.
        for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
            con::Sha256 h;
            // substr stops at the message's end, so the last piece may be shorter than the rest.
            for (std::size_t at = 0; at < message.size(); at += piece)
                h.add(std::string_view(message).substr(at, piece));
            EXPECT_EQ(h.hex(), sum) << length << " in pieces of " << piece;
        }
    }
}

}  // namespace
