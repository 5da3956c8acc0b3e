#include "console/archive/libarchive/archivereading.h"

#include <unistd.h>
#include <zlib.h>

#include <system_error>

#include "console/archive/decoders/oldzip.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/prechecks/archivechecks.h"

namespace con::archives {

Reading::Reading(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads)
    : limits_(limits),
      deadline_(reads.deadline),
      too_much_("the archive unpacks to more than " + amount(limits.total_bytes)),
      read_too_much_("more than " + amount(limits.read_bytes()) + " read from the archive") {
    try {
        src_.emplace(fd, reads);
    } catch (const std::system_error& e) {
        throw ArchiveError(e.code().message());
    }
    a_.reset(la().archive_read_new());
    if (!a_) throw ArchiveError("out of memory");
    budget_.emplace(a_.get(), *src_, limits.total_bytes, limits.read_bytes());
    src_->over = [this] { return budget_->over(); };

    check_7z_header(*src_, *budget_, limits, too_much_);
    ZipDirectory zip = zip_directory_of(*src_, size, limits, too_much_);
    in_order_ = zip.records > limits.entries;
    zip_counted_ = zip.records > 0 && !in_order_;
    old_methods_.use(std::move(zip.old_methods));
    // A ZIP the library will read through the directory counted above, as
    // it does unless another format takes the file: the directory is
    // charged as counted, and the library's reading of the file, its
    // directory again and the packed data it seeks about in, does not count.
    if (zip_counted_) {
        budget_->charge(zip.bytes);
        budget_->stop_counting_stream();
        shared_ = std::move(zip.shared);
    }
    unless_late();
    if (src_->error) throw ArchiveError(why(""));
    if (budget_->over()) throw ArchiveError(too_much());
    src_->reader.seek(0, SEEK_SET);
    src_->end = 0;
    support_formats(a_.get(), in_order_);
    // An LHA header gives no character set; read its names as bytes.
    la().archive_read_set_format_option(a_.get(), "lha", "hdrcharset", "ISO-8859-1");
    la().archive_read_set_read_callback(a_.get(), read_source);
    la().archive_read_set_seek_callback(a_.get(), seek_source);
    la().archive_read_set_callback_data(a_.get(), &*src_);
    if (la().archive_read_open1(a_.get()) != ARCHIVE_OK) {
        unless_late();
        if (src_->stopped) throw ArchiveError(too_much());
        const std::string refusal =
            "not an archive murvex can read (" + why("unknown format") + ")";
        // A file that could not be read may be anything.
        if (src_->error) throw ArchiveError(refusal);
        throw NotAnArchive(refusal);
    }
}

int Reading::next(archive_entry*& header) {
    // The blocks read to know the file's format, here and by the library
    // as it opened the file, are no part of the stream.
    if (!started_ && !zip_counted_) budget_->from_here();
    budget_->begin();
    const int r = la().archive_read_next_header(a_.get(), &header);
    unless_late();
    // The format is known from its first header: when another took the
    // file, all the stream read meanwhile counts after all.
    if (!started_) {
        started_ = true;
        seeks_entries_ = zip_counted_ && can_seek_entries();
        if (zip_counted_ && !seeks_entries_) {
            budget_->resume_counting_stream();
            shared_.clear();
        }
    }
    return r;
}

bool Reading::skips_unread() const {
    if (seeks_entries_) return true;
    switch (la().archive_format(a_.get()) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_LHA:
    case ARCHIVE_FORMAT_TAR:
    case ARCHIVE_FORMAT_CPIO:
    case ARCHIVE_FORMAT_AR:
    case ARCHIVE_FORMAT_ISO9660:
    case ARCHIVE_FORMAT_WARC:
    case ARCHIVE_FORMAT_XAR:
        return true;
    default:
        return false;
    }
}

bool Reading::keep(const ArchiveEntry& e) {
    // A local header's fixed part; its name is the one kept.
    constexpr uint64_t local_header = 30;
    budget_->charge(e.path.size() + (seeks_entries_ ? local_header : 0));
    return spent();
}

bool Reading::read_data(ArchiveEntry& e, const ZipRecord* old, bool keep) {
    budget_->begin();
    if (old) return read_old_method(e, *old, keep);
    bool over_total = false;
    e.size = 0;
    uLong crc = crc32(0, nullptr, 0);
    char buf[64 * 1024];
    for (;;) {
        la_ssize_t n = la().archive_read_data(a_.get(), buf, sizeof buf);
        unless_late();
        if (n > 0) budget_->data(static_cast<std::size_t>(n));
        if (spent()) {
            over_total = true;
            break;
        }
        if (n == 0) break;
        if (n < 0) {
            // After a fault in one entry's data some formats still find
            // the next header; the next header read says whether this
            // one does.
            // ARCHIVE_FAILED: this entry cannot be unpacked (a method the
            // library lacks), and the next can; anything else is damage.
            if (e.problem.empty()) {
                e.damaged = n != ARCHIVE_FAILED;
                const std::string words = why("");
                if (!e.damaged)
                    e.problem = words.empty() ? "it cannot be unpacked" : words;
                else
                    e.problem = words.empty() ? "its data is damaged"
                                              : "its data is damaged (" + words + ")";
            }
            break;
        }
        if (!e.problem.empty() || e.kind != ArchiveEntry::Kind::file) continue;
        if (e.size + static_cast<std::size_t>(n) > limits_.file_bytes) {
            e.problem = "it unpacks to more than " + amount(limits_.file_bytes);
            if (skips_unread()) break;
            continue;
        }
        e.size += static_cast<std::size_t>(n);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(n));
        if (keep) e.bytes.append(buf, static_cast<std::size_t>(n));
    }
    if (over_total && e.problem.empty()) e.problem = too_much();
    if (!e.problem.empty()) e.bytes = std::string();
    e.crc = static_cast<uint32_t>(crc);
    return over_total;
}

bool Reading::read_old_method(ArchiveEntry& e, const ZipRecord& old, bool keep) {
    std::string bytes;
    std::string why_not =
        unpack_old_method([this](uint64_t at, std::size_t n) { return src_->read_aside(at, n); },
                          old, limits_.file_bytes, bytes);
    unless_late();
    budget_->data(bytes.size());
    if (spent()) {
        if (e.problem.empty()) e.problem = too_much();
        return true;
    }
    if (e.problem.empty()) {
        e.damaged = why_not.starts_with("its data is");
        e.problem = std::move(why_not);
    }
    e.size = bytes.size();
    e.crc = old.crc;
    if (keep && e.problem.empty()) e.bytes = std::move(bytes);
    return false;
}

}  // namespace con::archives
