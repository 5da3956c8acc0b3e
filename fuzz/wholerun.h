// Whole-program fuzzing: the pieces both programs' targets share. An input
// is a byte of settings, the keys, and (murvex only) the files of the
// directory the program runs in:
//
//   settings byte, key bytes, then for each file "\n--file NAME\n" CONTENT
//
// The program runs in process (console/run/inprocess.h): libFuzzer sees every
// branch and comparison of the run, and each input starts on a fresh PC.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/machine.h"
#include "console/run/inprocess.h"
#include "console/run/keyscript.h"
#include "console/terminal/frame.h"

namespace wholerun {

// A failed check: libFuzzer reports it as a crash with the input kept.
inline void require(bool ok) {
    if (!ok) __builtin_trap();
}

// Whether a screen row starts with the text, from its first column.
inline bool row_starts(const con::Machine& m, int row, std::string_view text) {
    for (std::size_t c = 0; c < text.size(); ++c)
        if (m.cell(static_cast<int>(c), row).ch != static_cast<uint8_t>(text[c])) return false;
    return true;
}

inline constexpr std::string_view file_marker = "\n--file ";
inline constexpr std::size_t max_keys = 300;
inline constexpr std::size_t max_files = 16;

struct Input {
    uint8_t settings = 0;
    std::string_view keys;
    struct File {
        std::string name;
        std::string_view content;
    };
    std::vector<File> files;
};

// A name the directory can hold: no '/' or NUL, not "." or "..", at most
// 255 bytes, never empty.
inline std::string file_name(std::string_view raw) {
    std::string name(raw.substr(0, 255));
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name.insert(0, "F");
    return name.substr(0, 255);
}

inline Input split(const uint8_t* data, std::size_t size) {
    Input in;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    if (all.empty()) return in;
    in.settings = static_cast<uint8_t>(all[0]);
    all.remove_prefix(1);
    std::size_t at = all.find(file_marker);
    in.keys = all.substr(0, at);
    while (at != std::string_view::npos && in.files.size() < max_files) {
        all.remove_prefix(at + file_marker.size());
        std::size_t eol = all.find('\n');
        std::string_view name = all.substr(0, eol);
        all.remove_prefix(eol == std::string_view::npos ? all.size() : eol + 1);
        at = all.find(file_marker);
        in.files.push_back({file_name(name), all.substr(0, at)});
    }
    return in;
}

// Key bytes as a key script: 0x00-0x7F and 0x93-0xFF are that plain code;
// 0x80-0x8F the extended keys the programs know; 0x90 N makes the next key
// one pressed while the program is busy (after:N); 0x91 N is the plain code
// N; 0x92 N is an extended key of any scan code N. At most max_keys keys, and
// the keys stop before Enter number max_enters + 1.
inline con::KeyScript keys_from_bytes(std::string_view bytes, std::size_t max_enters = max_keys) {
    static const char* const extended[16] = {"Up",   "Down", "Left", "Right", "PgUp", "PgDn",
                                             "Home", "End",  "Ins",  "Del",   "F1",   "F2",
                                             "F3",   "F4",   "F5",   "F10"};
    std::string text;
    std::size_t keys = 0, enters = 0;
    bool after = false;
    for (std::size_t i = 0; i < bytes.size() && keys < max_keys; ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        const bool has_next = i + 1 < bytes.size();
        const auto next = has_next ? static_cast<uint8_t>(bytes[i + 1]) : 0;
        const bool enter = b == 13 || (b == 0x91 && next == 13);
        if (enter && ++enters > max_enters) break;
        if (b >= 0x80 && b <= 0x8F) {
            text += extended[b - 0x80];
        } else if (b == 0x90) {
            if (!has_next || after) break;
            text += "after:" + std::to_string(next) + ' ';
            ++i;
            after = true;
            continue;
        } else if (b == 0x91 || b == 0x92) {
            if (!has_next) break;
            text += b == 0x92 ? "code:0 code:" : "code:";
            text += std::to_string(next);
            ++i;
        } else {
            text += "code:" + std::to_string(b);
        }
        text += ' ';
        after = false;
        ++keys;
    }
    if (after) text += "code:32";  // an after: mark needs its key
    return con::KeyScript::parse(text);
}

// A directory of the target's own, filled afresh for each input: in memory
// (/dev/shm) where there is one, since tolvane syncs the file after every
// key. The program runs with it as the current directory; libFuzzer's own
// paths are relative to the directory it was started in, so that one is
// entered again afterwards.
class FileDir {
public:
    FileDir() {
        std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "";
        name += "wholerun-files.XXXXXX";
        if (!mkdtemp(name.data())) std::abort();
        path_ = name;
        dir_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir_ < 0 || home_ < 0) std::abort();
    }
    ~FileDir() {
        empty();
        ::rmdir(path_.c_str());
    }
    FileDir(const FileDir&) = delete;
    FileDir& operator=(const FileDir&) = delete;

    void fill(const std::vector<Input::File>& files) {
        empty();
        for (const auto& f : files) {
            int fd = ::openat(dir_, f.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) continue;  // a name the file system refuses is no file
            std::size_t done = 0;
            while (done < f.content.size()) {
                ssize_t n = ::write(fd, f.content.data() + done, f.content.size() - done);
                if (n <= 0) std::abort();
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }

    // Anything in the directory, such as a symbolic link made by a target.
    int fd() const { return dir_; }
    void enter() const { require(fchdir(dir_) == 0); }
    void leave() const { require(fchdir(home_) == 0); }

    // Removes everything in it; a directory only when it is empty.
    void empty() {
        int fd = ::dup(dir_);
        DIR* d = fdopendir(fd);
        if (!d) std::abort();
        rewinddir(d);  // the duplicate shares the offset the last listing left at the end
        std::vector<std::string> names;
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
        for (const auto& n : names)
            if (::unlinkat(dir_, n.c_str(), 0) != 0) ::unlinkat(dir_, n.c_str(), AT_REMOVEDIR);
    }

private:
    std::string path_;
    int dir_ = -1;
    int home_ = -1;
};

// Whether bytes for the terminal are safe to send: every control byte is the
// ESC of a CSI sequence, a CR or an LF, and no C1 control is sent, raw or as
// UTF-8.
inline bool terminal_safe(std::string_view s, bool utf8) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b == 0x1B) {
            if (i + 1 >= s.size() || s[i + 1] != '[') return false;
            i += 2;
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == '?'))
                ++i;
            if (i >= s.size() || s[i] < 0x40 || s[i] > 0x7E) return false;
        } else if (b < 0x20 || b == 0x7F) {
            if (b != '\r' && b != '\n') return false;
        } else if (!utf8 && b >= 0x80 && b < 0xA0) {
            return false;
        } else if (utf8 && b == 0xC2 && i + 1 < s.size()) {
            const auto c = static_cast<uint8_t>(s[i + 1]);
            if (c >= 0x80 && c < 0xA0) return false;  // U+0080..U+009F
        }
    }
    return true;
}

// The text page as a terminal would be sent it, both as UTF-8 and as code
// page 437 bytes: nothing in it may act on the terminal.
inline bool page_safe_for_terminal(const uint8_t* textpage) {
    for (bool utf8 : {true, false}) {
        con::TermCaps caps;
        caps.utf8 = utf8;
        caps.colours = utf8 ? con::TermColours::truecolour : con::TermColours::ansi16;
        std::string out;
        con::encode_frame(con::TermScreen::unknown(), con::page_from_text(textpage, true), caps,
                          out);
        if (!terminal_safe(out, utf8)) return false;
    }
    return true;
}

}  // namespace wholerun

// Every run on the headless display, its settings from its input alone, none
// from the environment the fuzzer was started in. (Each target includes this
// header once: it is the target's own.)
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("VORK_DISPLAY", "headless", 1);
    unsetenv("VORK_KEYS");
    unsetenv("VORK_SNAPSHOTS");
    unsetenv("VORK_MEMORY");
    return 0;
}
