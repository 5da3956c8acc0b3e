// The file reader's place in a file: its own, not the open file's, so that
// readers on duplicated descriptors (and copies of the program made by fork)
// read without moving each other.
#include "console/os/filereader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

std::string file_of_blocks(int blocks) {
    std::string bytes;
    for (int b = 0; b < blocks; ++b)
        bytes.append(con::FileReader::block, static_cast<char>('a' + b));
    return bytes;
}

int memfd_with(const std::string& bytes) {
    const int fd = memfd_create("reader-test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(lseek(fd, 0, SEEK_SET), 0);
    return fd;
}

char first_byte(con::FileReader& r) {
    const con::FileReader::Result got = r.read(false);
    EXPECT_EQ(got.error, 0);
    EXPECT_FALSE(got.late);
    return got.got == 0 ? '\0' : static_cast<char>(r.data()[0]);
}

constexpr std::chrono::milliseconds deadline{60000};

TEST(FileReader, ReadersOnDuplicatedDescriptorsKeepTheirOwnPlace) {
    const int fd = memfd_with(file_of_blocks(4));
    con::FileReader one(fd, deadline, {});
    con::FileReader two(fcntl(fd, F_DUPFD_CLOEXEC, 0), deadline, {});
    // Interleaved, each reads the file from its start.
    EXPECT_EQ(first_byte(one), 'a');
    EXPECT_EQ(first_byte(two), 'a');
    EXPECT_EQ(first_byte(one), 'b');
    EXPECT_EQ(first_byte(two), 'b');
    // A seek moves only the reader that made it.
    EXPECT_EQ(two.seek(3 * con::FileReader::block, SEEK_SET).at, 3 * con::FileReader::block);
    EXPECT_EQ(first_byte(one), 'c');
    EXPECT_EQ(first_byte(two), 'd');
    EXPECT_EQ(first_byte(two), '\0');
}

TEST(FileReader, SeeksFromEachOrigin) {
    const int fd = memfd_with(file_of_blocks(3));
    con::FileReader r(fd, deadline, {});
    constexpr int64_t block = con::FileReader::block;
    struct Case {
        int64_t offset;
        int whence;
        int64_t at;
        char next;
    };
    const Case cases[] = {
        {block, SEEK_SET, block, 'b'},      {0, SEEK_CUR, 2 * block, 'c'},  // after the read above
        {-2 * block, SEEK_END, block, 'b'}, {-block, SEEK_CUR, block, 'b'},
        {0, SEEK_END, 3 * block, '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seek " + std::to_string(c.offset) + " whence " + std::to_string(c.whence));
        EXPECT_EQ(r.seek(c.offset, c.whence).at, c.at);
        EXPECT_EQ(first_byte(r), c.next);
    }
    // Before the start: refused, the place kept.
    EXPECT_EQ(r.seek(-1, SEEK_SET).error, EINVAL);
}

// A read takes no more than it is asked for, and one that meets a hole
// tells the hole and stops there: nothing after it is read until asked.
TEST(FileReader, AReadStopsAtTheBytesAskedForAndAtAHole) {
    constexpr std::size_t block = con::FileReader::block;
    const int fd = memfd_with("abc");
    ASSERT_EQ(ftruncate(fd, 3 * block), 0);
    ASSERT_EQ(pwrite(fd, "xyz", 3, 2 * block), 3);
    con::FileReader r(fd, deadline, {});
    con::FileReader::Result got = r.read(true, 1);
    ASSERT_EQ(got.got, 1u);
    EXPECT_EQ(r.data()[0], 'a');
    EXPECT_EQ(r.read(true, block - 1).got, block - 1);  // the rest of the first block
    got = r.read(true, 2);
    EXPECT_EQ(got.hole, block);
    EXPECT_EQ(got.got, 0u);
    got = r.read(true, 2);
    ASSERT_EQ(got.got, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()), 2), "xy");
}

TEST(FileReader, APipeIsReadInTurn) {
    int p[2];
    ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
    ASSERT_EQ(write(p[1], "xyz", 3), 3);
    ::close(p[1]);
    con::FileReader r(p[0], deadline, {});
    EXPECT_EQ(r.seek(0, SEEK_SET).error, ESPIPE);
    const con::FileReader::Result got = r.read(false);
    ASSERT_EQ(got.got, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()), 3), "xyz");
    EXPECT_EQ(r.read(false).got, 0u);
}

}  // namespace
