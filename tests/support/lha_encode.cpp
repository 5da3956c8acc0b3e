/*
 * Packs bytes by LHarc's -lh1- method and frames files in LHA archives. lzhuf runs the shared
 * greedy matcher over a 4096-byte window and sends each literal byte or repeat length through one
 * adaptive Tree. The Tree's code for a symbol changes after every symbol it writes, so one Tree
 * must see a whole stream in order. Each repeat's distance follows its length: the upper six bits
 * by put_upper's fixed code, the low six bits as they are. lha_archive puts each file, packed
 * here, stored, or given already packed, after a header of level 0, 1 or 2.
 */
#include "support/lha_encode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "support/lz77.h"
#include "support/msbwriter.h"
#include "support/oldarchive_fields.h"

namespace vtest {

namespace {

// Symbols 256 to 313 are repeats of 3 to 60 bytes; the tree has 627 places, and the root is the
// last of them.
constexpr int symbols = 314;  // bytes, then lengths 3 to 60
constexpr int nodes = 2 * symbols - 1;
constexpr int root = nodes - 1;

// The adaptive tree LHarc's encoder and decoder both keep: each symbol's
// code is its leaf's path from the root, and after each symbol the counts
// grow and the nodes are kept in order of them.
class Tree {
public:
    // Every symbol starts at count 1. Leaves take places 0 to 313, and a leaf's son_ is its symbol
    // plus nodes, which marks it as a leaf. Each internal place j takes the pair below it, so
    // counts stay in rising order. freq_[nodes] is a sentinel above any count, which stops
    // update's scan.
    Tree() {
        for (int i = 0; i < symbols; ++i) {
            freq_[i] = 1;
            son_[i] = i + nodes;
            prnt_[i + nodes] = i;
        }
        for (int i = 0, j = symbols; j <= root; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            prnt_[i] = prnt_[i + 1] = j;
        }
        freq_[nodes] = 0xFFFF;
        prnt_[root] = 0;
    }
    void write(MsbWriter& w, int c) {
        // From the symbol's leaf up, each node's place beside its brother;
        // written from the root down.
        std::vector<int> bits;
        // Brothers sit side by side, so a node's place less its parent's son_ is 0 or 1, and that
        // is its bit.
        for (int k = prnt_[c + nodes]; k != root; k = prnt_[k]) bits.push_back(k - son_[prnt_[k]]);
        for (auto it = bits.rbegin(); it != bits.rend(); ++it) w.put(static_cast<uint32_t>(*it), 1);
        // Updating after each symbol keeps the counts and the node order moving with what has been
        // written, so each symbol's code depends on every symbol before it.
        update(c);
    }

private:
    void update(int c) {
        // Once the root's count reaches 0x8000, the counts are halved and the tree is rebuilt
        // before this symbol is counted.
        if (freq_[root] == 0x8000) reconst();
        c = prnt_[c + nodes];
        do {
            const unsigned k = ++freq_[c];
            int l = c + 1;
            // Incrementing can lift c above the next place's count. Then l runs to the last place
            // whose count is still below k, and c's subtree and l's trade places. Both sets of
            // children are re-parented, so counts stay in rising order, and counting goes on
            // upward from l.
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                int i = son_[c];
                prnt_[i] = l;
                if (i < nodes) prnt_[i + 1] = l;
                int j = son_[l];
                son_[l] = i;
                prnt_[j] = c;
                if (j < nodes) prnt_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = prnt_[c]) != 0);
    }
    // Keeps only the leaves, with counts halved and rounded up (3 becomes 2, 1 stays 1). It then
    // pairs them again from the bottom, shifts each new sum down to its place in order, and
    // finally sets every parent anew from son_.
    void reconst() {
        int j = 0;
        for (int i = 0; i < nodes; ++i)
            if (son_[i] >= nodes) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        for (int i = 0, n = symbols; n < nodes; i += 2, ++n) {
            const unsigned f = freq_[n] = freq_[i] + freq_[i + 1];
            int k = n - 1;
            while (f < freq_[k]) --k;
            ++k;
            for (int m = n; m > k; --m) {
                freq_[m] = freq_[m - 1];
                son_[m] = son_[m - 1];
            }
            freq_[k] = f;
            son_[k] = i;
        }
        for (int i = 0; i < nodes; ++i) {
            const int k = son_[i];
            if (k >= nodes)
                prnt_[k] = i;
            else
                prnt_[k] = prnt_[k + 1] = i;
        }
    }
    unsigned freq_[nodes + 1];
    // A leaf's parent is kept at its symbol plus nodes, past the internal places.
    int prnt_[nodes + symbols];
    int son_[nodes];
};

// The fixed code of a distance's upper six bits, as (code, length).
void put_upper(MsbWriter& w, unsigned upper) {
    // The counts add up to 64 codes, one for each upper value. Within a length, codes count up;
    // the next length starts at the following code doubled. For upper 1: after length 3, code is 2
    // and first is 1, so it is sent as 0010 in four bits.
    static const int counts[] = {1, 3, 8, 12, 24, 16};  // of lengths 3 to 8
    unsigned code = 0, first = 0;
    for (int i = 0, len = 3; i < 6; ++i, ++len) {
        if (upper < first + counts[i]) {
            w.put(code + (upper - first), len);
            return;
        }
        code = (code + counts[i]) << 1;
        first += counts[i];
    }
}

}  // namespace

std::string lzhuf(std::string_view data) {
    MsbWriter w;
    Tree tree;
    std::size_t i = 0;
    // -lh1-: a window of 4 KiB, repeats of up to 60 bytes.
    for (const Repeat& r : greedy_repeats(data, 4096, 60)) {
        if (r.length) {
            tree.write(w, static_cast<int>(256 + r.length - 3));
            // Distance 100 is sent as 99: upper value 1 by put_upper, then 35 in six bits.
            put_upper(w, static_cast<unsigned>((r.distance - 1) >> 6));
            w.put(static_cast<uint32_t>((r.distance - 1) & 63), 6);
        } else {
            tree.write(w, static_cast<uint8_t>(data[i]));
        }
        i += r.step();
    }
    return w.finish();
}

std::string lzhuf_with_repeat(std::string_view data, std::size_t distance, std::size_t length) {
    MsbWriter w;
    Tree tree;
    for (const char c : data) tree.write(w, static_cast<uint8_t>(c));
    tree.write(w, static_cast<int>(256 + length - 3));
    put_upper(w, static_cast<unsigned>((distance - 1) >> 6));
    w.put(static_cast<uint32_t>((distance - 1) & 63), 6);
    return w.finish();
}

std::string lha_archive(const std::vector<LhaFile>& files, int level) {
    std::string out;
    for (const LhaFile& f : files) {
        // A given method wins over packed, and its data is kept as it stands; the CRC below is
        // taken from f.bytes in every case.
        const std::string data = !f.method.empty() ? f.data : f.packed ? lzhuf(f.bytes) : f.bytes;
        const std::string method = !f.method.empty() ? f.method : f.packed ? "-lh1-" : "-lh0-";
        // Packed size, original size, then a fixed value in the time stamp field.
        const std::string sizes = le(static_cast<uint32_t>(data.size()), 4) +
                                  le(static_cast<uint32_t>(f.bytes.size()), 4) + le(0x21210000, 4);
        const std::string crc = le(crc16(f.bytes), 2);
        // Levels 0 and 1 open with the header's length and its 8-bit byte sum; neither counts
        // those two bytes.
        auto summed = [](const std::string& h) {
            uint8_t sum = 0;
            for (const char c : h) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
            return static_cast<char>(h.size()) + std::string(1, static_cast<char>(sum)) + h;
        };
        if (level == 0) {
            out += summed(method + sizes + '\x20' + '\0' + static_cast<char>(f.name.size()) +
                          f.name + crc);
        } else if (level == 1) {
            // The name's last step in the header, its folders (0xFF after
            // each) in an extended header, which the packed size counts.
            const std::size_t cut = f.name.rfind('\\') + 1;  // 0 for none
            std::string folder = f.name.substr(0, cut);
            std::replace(folder.begin(), folder.end(), '\\', '\xff');
            const std::string ext =
                folder.empty() ? "" : '\x02' + folder + le(0, 2);  // the last: no next
            // At level 1, the packed size counts the extended header that follows the base header
            // as well as the data.
            const std::string packed = le(static_cast<uint32_t>(ext.size() + data.size()), 4);
            const std::string base = f.name.substr(cut);
            out += summed(method + packed + sizes.substr(4) + '\x20' + '\x01' +
                          static_cast<char>(base.size()) + base + crc + 'M' +
                          le(static_cast<uint32_t>(ext.size()), 2)) +
                   ext;
        } else {
            // The header's CRC-16, then the name; the sum taken with its field zero.
            std::string h = method + sizes + '\x20' + '\x02' + crc + 'U' + le(5, 2);
            // The first extended header holds the header's CRC (type 0, two zero bytes for now),
            // and its next-size field gives the name header's size, 3 plus the name. The le(5, 2)
            // before it is the first header's own size.
            h += std::string("\x00\x00\x00", 3) + le(static_cast<uint32_t>(3 + f.name.size()), 2);
            h += '\x01' + f.name + le(0, 2);
            // The level 2 total length counts its own two bytes too.
            h = le(static_cast<uint32_t>(h.size() + 2), 2) + h;
            const std::string sum = le(crc16(h), 2);
            // Offset 27 is that CRC field: 2 bytes of length, 24 of base header up to the extended
            // header, and 1 for its type.
            h.replace(27, 2, sum);
            out += h;
        }
        out += data;
    }
    // A zero byte where the next header's length would be ends the archive.
    return out + '\0';
}

void make_lha_lh1(const std::filesystem::path& lzh, const std::vector<LhaFile>& files, int level) {
    std::ofstream(lzh, std::ios::binary) << lha_archive(files, level);
}

}  // namespace vtest
