// What a module and the program that loads it must agree on: the release and
// the compiler both were built with. Each module exports it as
// `vork_module_tag`; the loader compares it with its own.
#pragma once

#ifndef VORK_VERSION
#error "VORK_VERSION comes from the build"
#endif

#define VORK_MODULE_TAG_TEXT "vorkadelic " VORK_VERSION " " __VERSION__

// The definition a module makes, once in each module.
#define VORK_EXPORT_MODULE_TAG                                                       \
    extern "C" __attribute__((visibility("default"))) const char vork_module_tag[] = \
        VORK_MODULE_TAG_TEXT;

namespace con {

inline constexpr char module_tag[] = VORK_MODULE_TAG_TEXT;

}  // namespace con
