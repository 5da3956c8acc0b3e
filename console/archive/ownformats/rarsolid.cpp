/*
 * Reads a solid RAR older than RAR 5 through libunarr from a copy of the whole file held in
 * memory. read_solid_rar checks that the library loaded and that the file fits the reading's byte
 * limit, reads every byte, drops OwnFile's kept block and hands the bytes to SolidRar, which opens
 * a memory stream and a RAR reader over them. Each next() parses one header and hands out a
 * closure that unpacks that entry from the library's current place, so entries must be unpacked in
 * order.
 */
#include "console/archive/ownformats/rarsolid.h"

#include <zlib.h>

#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/ownformats/unarrlib.h"

namespace con::archives {

namespace {

class SolidRar : public OwnFormat {
public:
    // stream_ is opened over bytes_'s buffer, which this object holds for as long as the stream is
    // open.
    SolidRar(std::string bytes) : bytes_(std::move(bytes)) {
        const LibUnarr& u = unarr();
        stream_ = u.ar_open_memory(bytes_.data(), bytes_.size());
        if (stream_) ar_ = u.ar_open_rar_archive(stream_);
        // A constructor that throws runs no destructor, so close() here releases whichever of the
        // two opened.
        if (!ar_) {
            close();
            throw ArchiveError("cannot be read (libunarr does not take it as a RAR)");
        }
    }
    ~SolidRar() override { close(); }
    SolidRar(const SolidRar&) = delete;
    SolidRar& operator=(const SolidRar&) = delete;

    Step next(OwnEntry& e, std::string& why) override {
        // Each entry unpacks through those before it: one whose data was
        // not unpacked here would be unpacked out of the budget's sight.
        if (count_ > 0 && !unpacked_) {
            why = "a solid archive reads no further than an entry left unread";
            return Step::damaged;
        }
        const LibUnarr& u = unarr();
        if (!u.ar_parse_entry(ar_)) {
            if (u.ar_at_eof(ar_)) return Step::end;
            why = "the archive is damaged";
            return Step::damaged;
        }
        unpacked_ = false;
        ArchiveEntry& a = e.entry;
        const char* name = u.ar_entry_get_name(ar_);
        const char* fault = !name || !*name ? "its name cannot be read" : bad_name(name);
        // A missing, empty or refused name becomes "entry N", N counting from 1 over every entry
        // parsed here.
        a.path = fault ? "entry " + std::to_string(count_ + 1) : std::string(name);
        if (fault) a.problem = fault;
        for (char& c : a.path)
            if (c == '\\') c = '/';
        a.size = u.ar_entry_get_size(ar_);
        e.header_bytes = 32;  // a file header's fixed part
        ++count_;
        // e.packed stays 0, so OwnSteps reads no bytes and the packed view is empty; the closure
        // uses this object and must run before the next next().
        e.unpack = [this, size = a.size](std::string_view, std::string& out) -> std::string {
            unpacked_ = true;
            out.assign(size, '\0');
            if (size && !unarr().ar_entry_uncompress(ar_, out.data(), size)) {
                out.clear();
                return "its data is damaged";
            }
            return "";
        };
        return Step::entry;
    }

private:
    void close() {
        if (ar_) unarr().ar_close_archive(ar_);
        if (stream_) unarr().ar_close(stream_);
        ar_ = nullptr;
        stream_ = nullptr;
    }

    std::string bytes_;
    ar_stream* stream_ = nullptr;
    ar_archive* ar_ = nullptr;
    std::size_t count_ = 0;
    bool unpacked_ = false;
};

}  // namespace

std::unique_ptr<OwnFormat> read_solid_rar(OwnFile& file, const ArchiveLimits& limits) {
    if (!unarr().why.empty())
        throw ArchiveError("a solid RAR archive, and libunarr cannot be opened: " + unarr().why);
    // Refused before reading, so a file over the limit is never copied in.
    if (file.size() > limits.read_bytes()) throw ArchiveError(file.too_much());
    std::string bytes = file.at(0, static_cast<std::size_t>(file.size()));
    file.forget();  // the file is held once
    // Checked after forget(), which the copy in `bytes` does not depend on.
    if (bytes.size() != file.size()) throw ArchiveError("cannot be read (the file is cut short)");
    return std::make_unique<SolidRar>(std::move(bytes));
}

}  // namespace con::archives
