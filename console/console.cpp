// The program-facing console: each operation is the machine's, with the
// display told when a frame may be due.
#include "console/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/pc/cp437.h"
#include "console/pc/printable.h"
#include "console/run/session.h"
#include "console/run/suggest.h"

namespace con {

namespace {

// The machine alone: setting up the screen needs no run begun, so that a
// program's static initialisation may do it.
Machine& pc() { return Session::pc(); }

// printf into a string; the text is at most as long as memory allows.
std::vector<char> format(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    // A first pass with no buffer measures the text, using the copy because a va_list is spent
    // once read. For "x=%d" with 42 it gives 4, so a 5-byte buffer is written and then cut back to
    // 4, dropping the terminating null.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A negative n, from a formatting error, gives an empty text.
    std::vector<char> buf(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    buf.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buf;
}

}  // namespace

const StartRequest& startrequest() { return Session::get().start; }

void textmode(int mode) { pc().textmode(mode); }
void window(int l, int t, int r, int b) { pc().window(l, t, r, b); }
void clearwindow() { pc().clearwindow(); }
void textattr(int a) { pc().textattr(a); }
void textcolor(int c) { pc().textcolor(c); }
void textbackground(int c) { pc().textbackground(c); }
void gotoxy(int x, int y) { pc().gotoxy(x, y); }
int wherex() { return pc().wherex(); }
int wherey() { return pc().wherey(); }
void _setcursortype(int t) { pc().setcursortype(t); }
void puttext(int l, int t, int r, int b, const void* cells) { pc().puttext(l, t, r, b, cells); }
void vramcopy(std::size_t offset, const void* src, std::size_t n) { pc().vramcopy(offset, src, n); }

void putch(int c) {
    Session& s = Session::get();
    // When the machine's putch returns true, the display beeps.
    if (s.machine.putch(static_cast<uint8_t>(c))) s.display->beep();
}

int cprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vector<char> text = format(fmt, ap);
    va_end(ap);
    // Each character goes through putch, so a bell inside the text beeps just as one put alone
    // does; the count returned is the number of bytes formatted.
    for (char c : text) putch(static_cast<unsigned char>(c));
    return static_cast<int>(text.size());
}

int getch() { return Session::get().read_code(); }

int getche() {
    int c = getch();
    // The code read is echoed as it is, and putch cuts a code above 255 to its low byte.
    putch(c);
    return c;
}

int kbhit() { return Session::get().key_waiting() ? 1 : 0; }

void waitms(unsigned ms) {
    Session& s = Session::get();
    // The machine's clock is advanced by the requested wait itself, before the display sleeps.
    s.machine.clock_ms += ms;
    s.display->sleep(s.machine, ms);
}

unsigned modembaud() { return Session::get().settings.baud; }
unsigned readbaud(const std::string& s) { return read_baud(s); }

// The byte goes to the run's out buffer, not to the screen.
void outbyte(int b) { Session::get().out += static_cast<char>(b); }

void outprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vector<char> text = format(fmt, ap);
    va_end(ap);
    Session::get().out.append(text.data(), text.size());
}

void errline(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vector<char> text = format(fmt, ap);
    va_end(ap);
    std::string& err = Session::get().err;
    // Each line begins with the program's short invocation name, as glibc gives it, and ends with
    // a newline.
    err += program_invocation_short_name;
    err += ": ";
    err.append(text.data(), text.size());
    err += '\n';
}

std::string printablename(const std::string& name) { return printable(name); }

std::string nearestoption(std::string_view given, const std::vector<std::string>& options) {
    return nearest_option(given, options);
}

std::string cp437text(std::string_view bytes) {
    std::string utf8;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        // Controls stay bytes, for printable to write out.
        if (b < 0x20 || b == 0x7F)
            utf8 += c;
        else
            utf8_append(utf8, cp437_glyphs[b]);
    }
    return printable(utf8);
}

// Ends the run through the session. Inside con, this name hides the C library's exit.
void exit(int code) { Session::get().end(code); }

}  // namespace con
