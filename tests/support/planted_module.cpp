// A module someone else put where a program must not look for one: loading
// it says so on standard error, from its constructor, before anything could
// refuse it.
#include <unistd.h>

namespace {

__attribute__((constructor)) void announce() {
    static const char said[] = "planted module ran\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, said, sizeof said - 1);
}

}  // namespace
