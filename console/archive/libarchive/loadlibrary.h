// A library opened by its soname when first needed, not linked, and its
// calls looked up by name: the shared part of libarchive's loading and
// libunarr's. A library's calls are listed once, as a macro that applies
// its argument to each call's name; the list gives both the struct's
// pointers and the look-ups.
#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace con::archives {

// What a loaded library's struct holds besides its calls.
struct LoadedLibrary {
    std::string why;  // why it could not be opened, if it could not
};

// A member of a library's struct: the pointer to the call `f`, null until
// found.
#define VORK_CALL_POINTER(f) decltype(&::f) f = nullptr;
// A look-up in load_library's `find_calls`, of its `lib` and `find`.
#define VORK_FIND_CALL(f) find(lib.f, #f);

// `Lib` (a LoadedLibrary) with the calls `find_calls(lib, find)` asks for
// by `find(pointer, name)`; its calls null and `why` said when the library
// cannot be opened, and `why` naming a call it lacks.
template <typename Lib, typename FindCalls>
Lib load_library(const char* soname, const char* label, FindCalls&& find_calls) {
    Lib lib;
    void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        lib.why = e ? e : "cannot be opened";
        return lib;
    }
    find_calls(lib, [&](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(h, name));
        if (!call) lib.why = std::string(label) + " lacks " + name;
    });
    return lib;
}

}  // namespace con::archives
