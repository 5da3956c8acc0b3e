#include "console/os/module.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "console/os/moduletag.h"

namespace con {

namespace {

// The running program's own file, absolute: the kernel's link to it, else
// (no /proc: a chroot, a small container) the path it was started by, when
// that is absolute, its links resolved. Empty when neither can be had.
std::string program_file() {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0 && exe[0] == '/') return std::string(exe, static_cast<std::size_t>(n));
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (!started || started[0] != '/') return {};
    char resolved[PATH_MAX];
    return ::realpath(started, resolved) ? resolved : std::string();
}

// The module directory beside the program's own file; empty, with the reason
// in `why`, when that file could not be found.
std::string module_directory(const std::string& program, std::string& why) {
    // A relative path would be taken from the current directory, where anyone
    // may have put a module of their own: then no module at all.
    if (program.empty() || program[0] != '/') {
        why =
            "the program's own directory cannot be found (no /proc, and it was not started "
            "by an absolute path)";
        return {};
    }
    // Both the build tree and an installation put the programs one level
    // below the top and the modules there, so one relative path serves both;
    // tests and benchmarks sit one level down too.
    const std::filesystem::path dir = std::filesystem::path(program).parent_path();
    return (dir / VORK_MODULE_DIR).lexically_normal().string();
}

}  // namespace

void* module_symbol(const char* file, const char* symbol, std::string& why) {
    const std::string dir = module_directory(program_file(), why);
    if (dir.empty()) return nullptr;
    const std::string path = dir + "/" + file;
    // Never closed: what it started (SDL's threads, glib's) lives to the end.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* e = ::dlerror();
        why = e ? e : path + ": cannot be loaded";
        return nullptr;
    }
    // A module of another release or compiler may not agree with this
    // program on a single type: it is refused rather than trusted.
    const auto* tag = static_cast<const char*>(::dlsym(module, "vork_module_tag"));
    if (!tag || std::strcmp(tag, module_tag) != 0) {
        why = path + " is of another build of the programs";
        return nullptr;
    }
    void* address = ::dlsym(module, symbol);
    if (!address) why = path + " has no " + symbol;
    return address;
}

}  // namespace con
