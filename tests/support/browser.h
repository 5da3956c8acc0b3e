// Headless Chromium for the tests that check what a browser makes of our
// pages and images: a test writes its own check.html (a page whose script
// writes its findings into the document), and the browser's document after
// the script has run is read back as text.
#pragma once

#include <filesystem>

namespace vtest {

// Loads `dir`/check.html in headless Chromium, letting its timers run for
// `virtual_ms` of virtual time, and writes the document it ends with to
// `dir`/dom.html. Gives up after `timeout_s` seconds of real time. The
// browser's exit status: 0 when the document was written.
int dump_dom(const std::filesystem::path& dir, int virtual_ms, int timeout_s);

}  // namespace vtest
