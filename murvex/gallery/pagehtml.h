// What every page of the gallery shares: its head with the one style sheet,
// and the few ways text is put on a page.
#pragma once

#include <cstdint>
#include <string>

namespace murvex {

// The page's start up to and with <body>, under the title and with the
// description search engines show, where one is given (text, escaped here).
std::string pagehead(const std::string& title, const std::string& description = "");
std::string pagefoot();
// "1,234 bytes".
std::string bytes(uint64_t n);
// "3 pictures".
std::string count(std::size_t n, const char* one, const char* many);

}  // namespace murvex
