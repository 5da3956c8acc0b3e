// The whole-program fuzzer's files packed into an archive in memory with
// libarchive's writer, so that murvex may run on them as a pack: a ZIP
// (deflated, stored, or by one of the first PKZIP's methods) or a tar.gz,
// flat or in one top folder, whole or cut short as a broken download is.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

#include "fuzz/wholerun.h"
#include "support/pkzip_encode.h"

namespace wholerun {

enum class PackKind { zip_deflated, zip_stored_or_old, tar_gz };

// The first PKZIP's methods, as its packers of 1989 to 1992 wrote them,
// made by the tests' own packers: shrink, reduce 1 to 4, implode with each
// window and tree set. One method for the pack, picked by its contents.
inline std::string pack_old(const std::vector<Input::File>& files, bool in_folder, int pick) {
    static const vtest::Packing methods[] = {{1},    {2},    {3},    {4},   {5},
                                             {6, 0}, {6, 2}, {6, 4}, {6, 6}};
    std::vector<vtest::PkzipFile> old;
    for (const Input::File& f : files)
        old.push_back({(in_folder ? "PACK/" : "") + f.name, std::string(f.content)});
    return vtest::pkzip_archive(old, methods[pick % 9]);
}

inline std::string pack(const std::vector<Input::File>& files, PackKind kind, bool in_folder) {
    if (kind == PackKind::zip_stored_or_old) {
        std::size_t sum = files.size();
        for (const Input::File& f : files) sum += f.content.size();
        if (sum % 10 != 0) return pack_old(files, in_folder, static_cast<int>(sum % 10) - 1);
    }
    std::string out;
    archive* a = archive_write_new();
    if (kind == PackKind::tar_gz) {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
    } else {
        archive_write_set_format_zip(a);
        archive_write_set_options(a, kind == PackKind::zip_stored_or_old
                                         ? "zip:compression=store"
                                         : "zip:compression=deflate");
    }
    archive_write_set_bytes_in_last_block(a, 1);  // no padding after the end
    auto append = [](archive*, void* to, const void* data, std::size_t n) -> la_ssize_t {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), n);
        return static_cast<la_ssize_t>(n);
    };
    require(archive_write_open(a, &out, nullptr, append, nullptr) == ARCHIVE_OK);
    for (const Input::File& f : files) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, ((in_folder ? "PACK/" : "") + f.name).c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(f.content.size()));
        // A name the format cannot hold is no file of the pack.
        if (archive_write_header(a, e) >= ARCHIVE_WARN)
            archive_write_data(a, f.content.data(), f.content.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

}  // namespace wholerun
