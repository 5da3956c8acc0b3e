// One reading of a picture: the converter commands and the gallery open a
// picture once, however much they take from it (record, cells, a VGA
// raster, the copy and its digest). In a ZIP, which unpacks an entry again
// each time it is opened, that is one unpacking of the entry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/run/session.h"
#include "console/run/testhooks.h"
#include "murvex/convert/commands.h"
#include "murvex/gallery/gallery.h"
#include "murvex/sauce_record.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Each name opened through the console's files, one a line, the gallery's
// worker processes counted too: they are forks, and append to the same log.
class OpenLog {
public:
    explicit OpenLog(fs::path path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        con::test_hooks().before_open = [fd = fd_](const char* name) {
            const std::string line = std::string(name) + "\n";
            if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                std::abort();
        };
    }
    ~OpenLog() {
        con::test_hooks().before_open = nullptr;
        ::close(fd_);
    }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    int count(const std::string& name) const {
        std::ifstream in(path_);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line == name;
        return n;
    }

private:
    fs::path path_;
    int fd_ = -1;
};

TEST(ReadOnce, EachCommandOpensAPictureInAZipOnce) {
    NEED_ARCHIVES();
    vtest::TempDir dir;
    vtest::SauceRecord record;
    record.picture = "\x1b[1;33mHELLO\x1b[0;44m PACK \x1b[0m\r\n";
    record.tinfo[0] = 40;
    vtest::make_zip(dir.path() / "pack.zip",
                    {{"PIC.ANS", record.bytes()}, {"TWO.ANS", "\x1b[32mTWO\x1b[0m\r\n"}});
    const std::string pack = (dir.path() / "pack.zip").string(),
                      png = (dir.path() / "out.png").string(),
                      outdir = (dir.path() / "pngs").string() + "/";
    // `both`: the command reads TWO.ANS too, once as well.
    const struct {
        const char* what;
        int (*command)(const std::vector<std::string>&);
        std::vector<std::string> args;
        bool both;
    } cases[] = {
        {"--export", murvex::exportcommand, {png, pack, "PIC.ANS"}, false},
        {"--export --sauce", murvex::exportcommand, {png, "--sauce", pack, "PIC.ANS"}, false},
        {"--export --mode 640",
         murvex::exportcommand,
         {png, "--mode", "640", pack, "PIC.ANS"},
         false},
        {"--export OUTDIR/",
         murvex::exportcommand,
         {outdir, "--mode", "640", pack, "PIC.ANS", pack, "TWO.ANS"},
         true},
        {"--cat --sauce", murvex::catcommand, {"--sauce", pack, "PIC.ANS"}, false},
        {"--cat of two", murvex::catcommand, {pack, "PIC.ANS", pack, "TWO.ANS"}, true},
        {"--info", murvex::infocommand, {pack, "PIC.ANS"}, false},
        {"--gallery", murvex::gallerycommand, {(dir.path() / "gallery").string(), pack}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        con::Session::get().restart(con::KeyScript{});
        const OpenLog opens(dir.path() / "opens.log");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        c.command(c.args);
        testing::internal::GetCapturedStdout();
        const std::string said = testing::internal::GetCapturedStderr();
        con::leavepack();
        EXPECT_EQ(opens.count("PIC.ANS"), 1) << said;
        EXPECT_EQ(opens.count("TWO.ANS"), c.both ? 1 : 0) << said;
    }
    con::Session::get().restart(con::KeyScript{});
}

}  // namespace
