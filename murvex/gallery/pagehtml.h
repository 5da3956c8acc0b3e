// What every page of the gallery shares: its head with the one style sheet,
// and the few ways text is put on a page.
#pragma once

#include <cstdint>
#include <string>

namespace murvex {

// The page's start up to and with <body>, under the title (text, escaped
// here).
std::string pagehead(const std::string& title);
std::string pagefoot();
// "1,234 bytes".
std::string bytes(uint64_t n);
// "3 pictures".
std::string count(std::size_t n, const char* one, const char* many);

}  // namespace murvex
