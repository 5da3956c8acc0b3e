/*
 * Builds ARC archives for tests by packing each file with one of ARC's methods. Runs from arc_runs
 * feed both the Huffman squeezer and the 12-bit LZW cruncher, while squashing applies 13-bit LZW
 * to the raw bytes. arc_pack picks the chain by method number, and arc_archive wraps each result
 * in an entry header. GroupWriter writes the LZW codes, widening them from 9 bits as the table
 * fills.
 */
#include "support/arc_encode.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "support/oldarchive_fields.h"

namespace vtest {

using namespace std::string_literals;

namespace {

// Codes lowest bit first, in groups of as many bytes as the width has bits:
// a group is written whole, padded, when the width grows.
class GroupWriter {
public:
    explicit GroupWriter(int most_bits) : most_bits_(most_bits) {}
    // Appends `code` at the current width, then widens once `free_entry` passes the largest code
    // that width holds; the LZW loop passes the next unassigned entry, so the code is written
    // before the widening it triggers.
    void put(unsigned code, unsigned free_entry) {
        for (int b = 0; b < bits_; ++b) {
            if (offset_ / 8 >= group_.size()) group_.push_back(0);
            if ((code >> b) & 1)
                group_[offset_ / 8] = static_cast<char>(group_[offset_ / 8] | (1 << (offset_ % 8)));
            ++offset_;
        }
        // Eight codes of bits_ bits fill exactly bits_ bytes, e.g. 9 bytes at 9 bits.
        if (offset_ == static_cast<std::size_t>(bits_) * 8) flush(false);
        if (free_entry > max_code()) {
            // A partial group is zero-padded to bits_ bytes before the width changes; only the
            // final group in finish() is left short.
            if (offset_ > 0) flush(true);
            ++bits_;
        }
    }
    std::string finish() {
        if (offset_ > 0) out_ += group_;
        return out_;
    }

private:
    unsigned max_code() const {
        // At the top width the limit is 1<<most_bits, which free_entry never exceeds, so widening
        // stops; below it, 9 bits widen once free_entry reaches 512.
        return bits_ == most_bits_ ? (1u << most_bits_) : (1u << bits_) - 1;
    }
    void flush(bool pad) {
        if (pad) group_.resize(static_cast<std::size_t>(bits_), '\0');
        out_ += group_;
        group_.clear();
        offset_ = 0;
    }
    int most_bits_;
    int bits_ = 9;
    std::string out_, group_;
    std::size_t offset_ = 0;
};

}  // namespace

std::string arc_runs(std::string_view data) {
    std::string out;
    // Each pass takes one run of up to 255 equal bytes, so the count fits one byte: "aaaa" becomes
    // 'a' 0x90 4, while "aa" stays as is.
    for (std::size_t i = 0; i < data.size();) {
        const char c = data[i];
        std::size_t n = 1;
        while (i + n < data.size() && data[i + n] == c && n < 255) ++n;
        if (c == '\x90') {
            // No run repeats 0x90: each is written as 0x90 0.
            for (std::size_t k = 0; k < n; ++k) out += "\x90"s + '\0';
        } else if (n >= 3) {
            out += c;
            out += '\x90';
            out += static_cast<char>(n);
        } else {
            out.append(n, c);
        }
        i += n;
    }
    return out;
}

std::string arc_lzw(std::string_view data, int most_bits) {
    GroupWriter w(most_bits);
    if (data.empty()) return w.finish();
    const unsigned most = 1u << most_bits;
    std::map<std::pair<unsigned, uint8_t>, unsigned> table;
    // Bytes are codes 0 to 255 and 256 is never assigned, so new strings start at 257; the table
    // stops growing when free_entry reaches 1<<most_bits.
    unsigned free_entry = 257;
    unsigned ent = static_cast<uint8_t>(data[0]);
    for (std::size_t i = 1; i < data.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(data[i]);
        const auto found = table.find({ent, c});
        if (found != table.end()) {
            ent = found->second;
            continue;
        }
        // The longest known string before c is emitted, (ent, c) becomes a new entry, and c starts
        // the next string.
        w.put(ent, free_entry);
        if (free_entry < most) table[{ent, c}] = free_entry++;
        ent = c;
    }
    w.put(ent, free_entry);
    return w.finish();
}

std::string arc_squeeze(std::string_view data) {
    // Huffman over the bytes and the end (256), built by joining the two
    // lightest; nodes numbered from the root, leaves as -1 less their value.
    std::vector<uint64_t> count(257, 0);
    for (const char c : data) ++count[static_cast<uint8_t>(c)];
    // The end symbol gets weight 1 so it always has a code, even for empty data.
    count[256] = 1;
    struct Tree {
        uint64_t weight;
        int leaf;  // -1 for a join
        int left, right;
    };
    std::vector<Tree> trees;
    std::vector<int> open;
    for (int v = 0; v < 257; ++v)
        if (count[static_cast<std::size_t>(v)]) {
            trees.push_back({count[static_cast<std::size_t>(v)], v, -1, -1});
            open.push_back(static_cast<int>(trees.size()) - 1);
        }
    // Sorting heaviest first leaves the two lightest at the back, where they are popped and
    // joined.
    while (open.size() > 1) {
        std::sort(open.begin(), open.end(), [&](int a, int b) {
            return trees[static_cast<std::size_t>(a)].weight >
                   trees[static_cast<std::size_t>(b)].weight;
        });
        const int a = open.back();
        open.pop_back();
        const int b = open.back();
        open.pop_back();
        trees.push_back(
            {trees[static_cast<std::size_t>(a)].weight + trees[static_cast<std::size_t>(b)].weight,
             -1, a, b});
        open.push_back(static_cast<int>(trees.size()) - 1);
    }
    // Number the joins from the root, breadth first, and note each leaf's code.
    std::vector<std::pair<int16_t, int16_t>> nodes;
    std::vector<std::string> code(257);  // '0' and '1'
    std::vector<std::pair<int, std::string>> queue;
    const int root = open[0];
    // A leaf records its bit path as its code and becomes -(value+1), e.g. byte 65 gives -66 and
    // the end -257; a join is queued, and its queue index equals its node index because nodes are
    // appended in queue order.
    auto ref = [&](int t, const std::string& path) -> int16_t {
        const Tree& tr = trees[static_cast<std::size_t>(t)];
        if (tr.leaf >= 0) {
            code[static_cast<std::size_t>(tr.leaf)] = path;
            return static_cast<int16_t>(-(tr.leaf + 1));
        }
        queue.push_back({t, path});
        return static_cast<int16_t>(queue.size() - 1);  // its place among the nodes
    };
    // The root is a leaf only for empty data, since any byte adds a second leaf beside the end.
    if (trees[static_cast<std::size_t>(root)].leaf >= 0) {
        // The end alone: one node, both ways the end.
        nodes.push_back({-257, -257});
        code[256] = "0";
    } else {
        queue.push_back({root, ""});
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const auto [t, path] = queue[q];
            nodes.emplace_back();
            const std::size_t self = nodes.size() - 1;
            const int16_t l = ref(trees[static_cast<std::size_t>(t)].left, path + "0");
            const int16_t r = ref(trees[static_cast<std::size_t>(t)].right, path + "1");
            nodes[self] = {l, r};
        }
    }
    // Output is the node count, each node's two references, then every code's bits lowest first
    // within each byte, ending with the end's code and a zero-filled last byte.
    std::string out = le(static_cast<uint32_t>(nodes.size()), 2);
    for (const auto& [l, r] : nodes)
        out += le(static_cast<uint16_t>(l), 2) + le(static_cast<uint16_t>(r), 2);
    uint64_t acc = 0;
    int have = 0;
    auto put = [&](const std::string& bits) {
        for (const char b : bits) {
            acc |= uint64_t(b == '1') << have;
            if (++have == 8) {
                out += static_cast<char>(acc);
                acc = 0;
                have = 0;
            }
        }
    };
    for (const char c : data) put(code[static_cast<uint8_t>(c)]);
    put(code[256]);
    if (have) out += static_cast<char>(acc);
    return out;
}

std::string arc_pack(std::string_view data, int method) {
    if (method == 3) return arc_runs(data);
    if (method == 4) return arc_squeeze(arc_runs(data));
    // Crunched data is preceded by one byte 0x0c; methods other than 3, 4, 8 or 9 store the bytes
    // unchanged.
    if (method == 8) return '\x0c' + arc_lzw(arc_runs(data), 12);
    if (method == 9) return arc_lzw(data, 13);
    return std::string(data);
}

std::string arc_archive(const std::vector<ArcFile>& files) {
    std::string out;
    for (const ArcFile& f : files) {
        const std::string data = arc_pack(f.bytes, f.method);
        std::string name = f.name;
        // Names are padded with zeros or cut to 13 bytes.
        name.resize(13, '\0');
        out += '\x1a';
        out += static_cast<char>(f.method);
        // Packed size, two fixed fields, then the crc16 and size of the unpacked bytes.
        out += name + le(static_cast<uint32_t>(data.size()), 4) + le(0x2121, 2) + le(0, 2) +
               le(crc16(f.bytes), 2) + le(static_cast<uint32_t>(f.bytes.size()), 4) + data;
    }
    return out + "\x1a" + '\0';
}

}  // namespace vtest
