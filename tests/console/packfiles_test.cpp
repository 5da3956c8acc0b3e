// A pack's files as the console lists and opens them: never through a
// symbolic link, also one put in a file's place after the listing, and in a
// command never past a pack's file's most, whatever the file does meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "console/archive/packfile.h"
#include "console/console.h"
#include "console/host.h"
#include "console/run/keyscript.h"
#include "console/run/session.h"
#include "console/run/testhooks.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* secret = "root:secret-hash:20000:0:99999:7:::\n";

class PackFiles : public ::testing::Test {
protected:
    PackFiles() {
        fs::create_directory(dir_.path() / "pack");
        here_ = std::make_unique<vtest::CurrentDir>(dir_.path() / "pack");
    }
    void SetUp() override {
        con::Session::get().restart(con::KeyScript{});
        dir_.write("secret.txt", secret);
        dir_.write("pack/PIC.VRK", "the picture");
    }
    void TearDown() override { con::Session::get().restart(con::KeyScript{}); }

    // Every byte the file gives by blocks, holes as zeros; whether a read
    // failed on the way.
    static std::string read_blocks(con::File* f, bool& failed) {
        std::string bytes;
        for (con::Block b = con::readblock(f); b.size > 0; b = con::readblock(f)) {
            if (bytes.size() + b.size > (std::size_t{8} << 20)) {
                ADD_FAILURE() << "read on past 8 MiB";
                break;
            }
            if (b.data)
                bytes.append(reinterpret_cast<const char*>(b.data), b.size);
            else
                bytes.append(b.size, '\0');
        }
        failed = con::ferror(f) != 0;
        return bytes;
    }

    // A sparse file of `size` bytes: `start` and a hole.
    void sparse(const char* name, const std::string& start, uint64_t size) const {
        const int fd =
            ::open((dir_.path() / "pack" / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::close(fd);
    }

    vtest::TempDir dir_;
    std::unique_ptr<vtest::CurrentDir> here_;
};

// Listed as a picture, then swapped for a link before it is opened: the link
// is not followed, by its DOS name or by a path, whatever it points to.
TEST_F(PackFiles, ALinkPutInAFilesPlaceAfterTheListingIsNeverOpened) {
    const fs::path pic = dir_.path() / "pack/PIC.VRK";
    const std::string targets[] = {(dir_.path() / "secret.txt").string(), "../secret.txt",
                                   "/proc/self/environ"};
    for (const std::string& target : targets)
        for (const std::string& name : {std::string("PIC.VRK"), pic.string()}) {
            SCOPED_TRACE(name + " -> " + target);
            dir_.write("pack/PIC.VRK", "the picture");
            con::ffblk blk;
            ASSERT_EQ(con::dirfirst("*.VRK", &blk, con::attr_normal), 0);
            ASSERT_EQ(std::string(blk.ff_name), "PIC.VRK");
            con::test_hooks().before_open = [&](const char*) {
                fs::remove(pic);
                fs::create_symlink(target, pic);
            };
            EXPECT_EQ(con::fopen(name.c_str(), "rb"), nullptr);
            EXPECT_EQ(con::filefault(), "Is a symbolic link");
            con::test_hooks().before_open = nullptr;
            EXPECT_NE(con::dirfirst("PIC.VRK", &blk, con::attr_normal), 0) << "no longer listed";
            fs::remove(pic);
        }
}

// In a command, a file over 1 MiB is left out of the listing and refused by
// name; one of 1 MiB exactly is read whole.
TEST_F(PackFiles, ACommandLeavesOutAndRefusesFilesOverTheMost) {
    con::Session& s = con::Session::get();
    s.dos.limit_files(con::pack_file_most);
    const std::string start = "\x1b[1;31mred";
    sparse("EDGE.VRK", start, con::pack_file_most);
    sparse("OVER.VRK", start, con::pack_file_most + 1);
    sparse("HUGE.VRK", start, uint64_t{3} << 30);

    con::ffblk blk;
    std::string listed;
    for (int r = con::dirfirst("*.*", &blk, con::attr_normal); r == 0; r = con::dirnext(&blk))
        listed += std::string(blk.ff_name) + " ";
    EXPECT_EQ(listed, "EDGE.VRK PIC.VRK ");
    std::string left_out;
    for (const std::string& l : con::leftout()) left_out += l + "\n";
    EXPECT_EQ(left_out,
              "HUGE.VRK: it is larger than 1 MiB\n"
              "OVER.VRK: it is larger than 1 MiB\n");

    for (const char* name : {"OVER.VRK", "HUGE.VRK", "../pack/HUGE.VRK"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(con::dirfirst(name, &blk, con::attr_normal), 0);
        EXPECT_EQ(con::fopen(name, "rb"), nullptr);
        EXPECT_EQ(con::filefault(), "Larger than 1 MiB");
    }
    con::File* f = con::fopen("EDGE.VRK", "rb");
    ASSERT_NE(f, nullptr);
    bool failed = true;
    const std::string bytes = read_blocks(f, failed);
    con::fclose(f);
    EXPECT_FALSE(failed) << con::filefault();
    EXPECT_EQ(bytes.size(), con::pack_file_most);
    EXPECT_EQ(bytes.substr(0, start.size()), start);

    // The viewers keep their own rules: with no limit, the file is listed.
    s.dos.limit_files(UINT64_MAX);
    EXPECT_EQ(con::dirfirst("HUGE.VRK", &blk, con::attr_normal), 0);
    EXPECT_EQ(blk.ff_fsize, uint32_t{3} << 30);
}

// A file of 1 MiB when opened grows to 3 GB (a hole) or by a byte while it
// is read: the read fails at the most, by blocks and by bytes, and nothing
// past it is handed out.
TEST_F(PackFiles, AFileThatGrowsPastTheMostWhileReadFailsThere) {
    con::Session::get().dos.limit_files(con::pack_file_most);
    const std::string start(1000, 'x');
    for (const uint64_t grown : {uint64_t{3} << 30, uint64_t{con::pack_file_most} + 1})
        for (const bool by_blocks : {true, false}) {
            SCOPED_TRACE(std::to_string(grown) + (by_blocks ? " by blocks" : " by bytes"));
            sparse("GROWS.VRK", start, con::pack_file_most);
            con::File* f = con::fopen("GROWS.VRK", "rb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(
                ::truncate((dir_.path() / "pack/GROWS.VRK").c_str(), static_cast<off_t>(grown)), 0);
            bool failed = false;
            uint64_t read = 0;
            if (by_blocks) {
                read = read_blocks(f, failed).size();
            } else {
                while (con::readbyte(f) >= 0) ++read;
                failed = con::ferror(f) != 0;
            }
            con::fclose(f);
            EXPECT_TRUE(failed);
            EXPECT_EQ(con::filefault(), "Larger than 1 MiB");
            EXPECT_LE(read, con::pack_file_most);
        }
}

}  // namespace
