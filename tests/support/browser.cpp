#include "support/browser.h"

#include <string>

#include "support/packs.h"

namespace vtest {

int dump_dom(const std::filesystem::path& dir, int virtual_ms, int timeout_s) {
    // A profile of its own in the test's directory; file pages may load their
    // neighbours, as a page of the gallery opened from disk does.
    return shell(dir, "timeout " + std::to_string(timeout_s) +
                          " chromium --headless --no-sandbox --disable-gpu --user-data-dir=profile "
                          "--allow-file-access-from-files --virtual-time-budget=" +
                          std::to_string(virtual_ms) +
                          " --dump-dom file://$PWD/check.html > dom.html 2>/dev/null");
}

}  // namespace vtest
