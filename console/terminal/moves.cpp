#include "console/terminal/moves.h"

#include "console/terminal/decimal.h"

namespace con {

namespace {

int digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// A piece of a move, appended into a CursorMove.
struct Piece {
    CursorMove& m;
    void put(char c) { m.s[m.n++] = c; }
    void push_back(char c) { put(c); }
    void num(int v) { put_decimal(*this, static_cast<unsigned>(v)); }
    // CSI n final, with n left out where it is 1 (the default).
    void csi(int n, char final) {
        put('\x1b');
        put('[');
        if (n != 1) num(n);
        put(final);
    }
};

int csi_cost(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

// Longest run of line feeds or backspaces worth sending over a CSI sequence.
constexpr int most_repeats = 4;

// The column part once the row is right: from `from` (-1: not known) to `col`.
int column_cost(int from, int col) {
    if (from == col) return 0;
    int best = csi_cost(col + 1);  // CHA
    if (col == 0) best = 1;        // CR
    if (from >= 0 && col > from) best = best < csi_cost(col - from) ? best : csi_cost(col - from);
    if (from >= 0 && col < from) {
        const int back = from - col;
        const int cost = back <= most_repeats ? back : csi_cost(back);
        best = best < cost ? best : cost;
    }
    return best;
}

void column_move(Piece p, int from, int col) {
    if (from == col) return;
    const int cost = column_cost(from, col);
    if (col == 0 && cost == 1) return p.put('\r');
    if (from >= 0 && col > from && cost == csi_cost(col - from)) return p.csi(col - from, 'C');
    if (from >= 0 && col < from) {
        const int back = from - col;
        if (back <= most_repeats && cost == back) {
            for (int k = 0; k < back; ++k) p.put('\b');
            return;
        }
        if (cost == csi_cost(back)) return p.csi(back, 'D');
    }
    p.csi(col + 1, 'G');
}

// The row part, keeping the column: 0 rows, line feeds, CUD, CUU or VPA.
enum class RowWay { none, feeds, down, up, absolute };
int row_cost(int from, int row, RowWay& way) {
    if (from == row) return way = RowWay::none, 0;
    way = RowWay::absolute;
    int best = csi_cost(row + 1);
    if (row > from) {
        const int d = row - from;
        if (d <= most_repeats && d < best) way = RowWay::feeds, best = d;
        if (csi_cost(d) < best) way = RowWay::down, best = csi_cost(d);
    } else if (csi_cost(from - row) < best) {
        way = RowWay::up, best = csi_cost(from - row);
    }
    return best;
}

}  // namespace

CursorMove cursor_move(int from_row, int from_col, int row, int col) {
    CursorMove m;
    Piece p{m};
    const int cup =
        3 + digits(row + 1) + (col > 0 ? 1 + digits(col + 1) : 0) - (row == 0 && col == 0);
    if (from_row >= 0) {
        RowWay way;
        const int rows = row_cost(from_row, row, way);
        // A row move keeps the column; a carriage return first makes it known.
        const int cols = column_cost(from_col, col);
        if (rows + cols <= cup) {
            switch (way) {
            case RowWay::none:
                break;
            case RowWay::feeds:
                for (int k = from_row; k < row; ++k) p.put('\n');
                break;
            case RowWay::down:
                p.csi(row - from_row, 'B');
                break;
            case RowWay::up:
                p.csi(from_row - row, 'A');
                break;
            case RowWay::absolute:
                p.csi(row + 1, 'd');
                break;
            }
            column_move(p, from_col, col);
            return m;
        }
    }
    p.put('\x1b');
    p.put('[');
    if (row > 0 || col > 0) p.num(row + 1);
    if (col > 0) {
        p.put(';');
        p.num(col + 1);
    }
    p.put('H');
    return m;
}

}  // namespace con
