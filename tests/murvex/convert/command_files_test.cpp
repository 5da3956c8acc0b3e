// What murvex's commands will not read, as a user runs them: a picture that
// is a symbolic link (to a file outside, to /proc/self/environ, by a path
// out of its folder), and one over 1 MiB (a sparse file of 3 GB behind a
// real picture). Each is refused with its reason and exit code 1, nothing
// of it written anywhere; in a gallery each is left out of its pack's page
// and named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::TempDir;

constexpr const char* secret = "root:secret-hash:20000:0:99999:7:::";
const std::string picture = "\x1b[1;33mA picture\r\nof two lines\r\n";

vtest::RunResult run_murvex(const TempDir& dir, std::vector<std::string> args) {
    vtest::RunOptions opts;
    opts.args = std::move(args);
    opts.no_terminal = true;
    opts.snapshots = false;
    opts.env = {{"PACK_SECRET", secret}};  // what /proc/self/environ would give away
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

// pack/ beside secret.txt: GOOD.VRK, links leading out of it, and BIG.VRK,
// a picture followed by a hole to 3 GB.
void hostile_pack(const TempDir& dir) {
    dir.write("secret.txt", secret);
    fs::create_directory(dir.path() / "pack");
    dir.write("pack/GOOD.VRK", picture);
    fs::create_symlink(dir.path() / "secret.txt", dir.path() / "pack/SHADOW.VRK");
    fs::create_symlink("/proc/self/environ", dir.path() / "pack/ENV.VRK");
    fs::create_symlink("../secret.txt", dir.path() / "pack/X.VRK");
    const int fd =
        ::open((dir.path() / "pack/BIG.VRK").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
    ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
    ::close(fd);
}

// Every byte written under `root`, and whether any file holds `needle`.
uint64_t bytes_under(const fs::path& root, const std::string& needle, bool& found) {
    uint64_t total = 0;
    found = false;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        total += e.file_size();
        found = found || vtest::read_file(e.path()).find(needle) != std::string::npos;
    }
    return total;
}

TEST(MurvexCommands, APictureThatIsALinkOrOverOneMibIsNeverRead) {
    TempDir dir;
    hostile_pack(dir);
    const std::pair<std::string, std::string> refused[] = {
        {"pack/SHADOW.VRK", "Is a symbolic link"},
        {"pack/ENV.VRK", "Is a symbolic link"},
        {"pack/X.VRK", "Is a symbolic link"},
        {"pack/BIG.VRK", "Larger than 1 MiB"},
    };
    for (const auto& [pic, why] : refused)
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--export", "OUT.PNG", pic},
                                                   {"--export", "OUT.PNG", "--mode", "640", pic},
                                                   {"--cat", pic},
                                                   {"--cat", "--sauce", pic},
                                                   {"--info", pic}}) {
            SCOPED_TRACE(args[0] + " " + args[1] + " " + pic);
            const auto r = run_murvex(dir, args);
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "murvex: " + pic + ": " + why + "\n");
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(dir.path() / "OUT.PNG"));
        }
    // The pack's own picture is read as ever.
    const auto r = run_murvex(dir, {"--cat", "pack/GOOD.VRK"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("A picture"), std::string::npos);
}

#ifdef VORK_HAVE_FONT
TEST(MurvexGallery, ADirectoryPacksLinksAndHugeFilesAreLeftOutAndNamed) {
    TempDir dir;
    hostile_pack(dir);
    const auto r = run_murvex(dir, {"--gallery", "out", "--jobs", "2", "pack"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex: pack: BIG.VRK: it is larger than 1 MiB (left out)\n"
              "murvex: pack: ENV.VRK: it is a symbolic link (left out)\n"
              "murvex: pack: SHADOW.VRK: it is a symbolic link (left out)\n"
              "murvex: pack: X.VRK: it is a symbolic link (left out)\n");
    const std::string page = vtest::read_file(dir.path() / "out/pack/index.html");
    EXPECT_NE(page.find("GOOD.VRK"), std::string::npos);
    for (const char* name : {"BIG.VRK", "ENV.VRK", "SHADOW.VRK", "X.VRK"})
        EXPECT_EQ(page.find(name), std::string::npos) << name;
    bool leaked = true;
    EXPECT_LT(bytes_under(dir.path() / "out", secret, leaked), uint64_t{1} << 20);
    EXPECT_FALSE(leaked) << "a file of the gallery holds the secret";
    EXPECT_EQ(vtest::read_file(dir.path() / "out/pack/files/good_vrk.vrk"), picture);
}
#endif

}  // namespace
