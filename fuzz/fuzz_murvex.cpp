// murvex as a whole: a directory of fuzzer-made files, or a pack of them,
// and a fuzzer-made keyboard (mask edits, every viewer, every scroll key, any
// code), on a PC that may be short of memory or whose disk may fail. Besides what the
// sanitizers catch, every run must end one of the program's own ways, with
// its buffers freed, its files closed, its settings in range and nothing on
// the screen a terminal would take for a command.
#include <cstdlib>
#include <cstring>

#include "console/os/exitcodes.h"
#include "console/run/session.h"
#include "fuzz/wholerun.h"
#ifdef VORK_FUZZ_ARCHIVES
#include "fuzz/packed.h"
#endif
#include "murvex/program.h"
#include "murvex/vga/views.h"
#include "murvex/viewer/globals.h"

namespace {

using wholerun::require;
using wholerun::row_starts;

bool settings_in_range() {
    using namespace murvex;
    return std::memchr(mask, 0, sizeof mask) != nullptr && last >= 0 && last < maxfiles &&
           top >= 0 && top <= cur && cur <= top + 23 && cur <= last && speed >= 0 && speed <= 20 &&
           (browse == 0 || browse == 1) && vgamode >= 0 && vgamode <= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static wholerun::FileDir dir;
    const wholerun::Input in = wholerun::split(data, size);

    // Bits 4-5 of the settings byte: the files as a directory, or packed as
    // the program's argument (a deflated ZIP, a stored ZIP or one of the
    // first PKZIP's methods, a tar.gz); bit 6
    // puts them in one top folder of the pack, bit 7 cuts the pack short.
    con::InProcessSetup setup;
    const int packing = (in.settings >> 4) & 3;
    bool cut = false;
    (void)packing;  // a build without libarchive takes every input's files as a directory
#ifdef VORK_FUZZ_ARCHIVES
    if (packing != 0) {
        std::string bytes = wholerun::pack(in.files, static_cast<wholerun::PackKind>(packing - 1),
                                           (in.settings & 0x40) != 0);
        cut = (in.settings & 0x80) != 0;
        if (cut) bytes.resize(bytes.size() * 2 / 3);
        dir.fill({{"PACK.ZIP", bytes}});
        setup.start_dir = "PACK.ZIP";
    } else
#endif
        dir.fill(in.files);

    // Bits 0-1: the far memory there is (all, too little for the VGA
    // viewers, too little for any viewer); bits 2-3 the opens after which
    // the disk fails (never, 0, 1, 2).
    // Under the sanitizers a VGA viewing of a tall picture takes most of a
    // second: the keys stop before the seventh Enter.
    setup.keys = wholerun::keys_from_bytes(in.keys, 6);
    if ((in.settings & 3) == 1) setup.memory = 449999;
    if ((in.settings & 3) == 2) setup.memory = 399999;
    const int failing = (in.settings >> 2) & 3;
    setup.opens_before_failure = failing - 1;

    // The program's globals start as they do when it is loaded.
    murvex::resetsettings();
    *murvex::vga320.pix = nullptr;
    *murvex::vga640.pix = nullptr;
    dir.enter();
    const con::InProcessRun r = con::run_in_process(murvex::main, std::move(setup));
    dir.leave();
    const con::Machine& m = con::Session::get().machine;

    require(r.open_files == 0);
    require(settings_in_range());
    switch (r.code) {
    case 0:  // Esc in the menu: the farewell, everything given back
        require(r.out == "\x1b[0;37;40m\n");
        require(r.far_blocks == 0);
        require(m.mode() == 3 && row_starts(m, 0, "Vorkadelic") &&
                row_starts(m, 1, "murvex vers 4.0"));
        break;
    case 1:  // only a disk that fails ends it so, on the text screen
        require(failing != 0);
        require(m.mode() == 3 && row_starts(m, 2, "File not found"));
        require(r.far_blocks <= 1 && r.out.empty());
        break;
    case con::exit_keys_ended:  // stopped wherever it was
        require(r.far_blocks <= 1 && r.out.empty());
        break;
    case con::exit_bad_setting:  // only a pack cut short, refused before the program ran
        require(cut && r.out.empty() && !r.err.empty());
        break;
    default:
        require(false);
    }
    if (m.mode() == 3) require(wholerun::page_safe_for_terminal(m.textpage()));
    return 0;
}
