#include "console/os/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "console/os/moduletag.h"

namespace con {

namespace {

// The module directory: VORK_MODULE_DIR (say "../lib/vorkadelic") from the
// directory of the running program. Both the build tree and an installation
// put the programs one level below the top and the modules there, so one
// relative path serves both; tests and benchmarks sit one level down too.
std::string module_file(const char* file) {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string(VORK_MODULE_DIR "/") + file;
    const std::filesystem::path dir = std::filesystem::path(std::string(exe, n)).parent_path();
    return (dir / VORK_MODULE_DIR / file).lexically_normal().string();
}

}  // namespace


void* module_symbol(const char* file, const char* symbol, std::string& why) {
    const std::string path = module_file(file);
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
