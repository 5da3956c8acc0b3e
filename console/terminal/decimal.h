// Numbers in escape sequences: the one decimal writer every sequence builder
// of the terminal display uses. It appends to anything with push_back (a
// std::string, or the fixed buffers a signal handler may use) and works in
// constant expressions, so the compile-time tables use it too.
#pragma once

namespace con {

template <class Out>
constexpr void put_decimal(Out& out, unsigned v) {
    char d[10] = {};
    int k = 0;
    do {
        d[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (k) out.push_back(d[--k]);
}

}  // namespace con
