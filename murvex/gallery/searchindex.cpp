#include "murvex/gallery/searchindex.h"

#include <cstdio>
#include <set>

#include "murvex/gallery/piecetext.h"

namespace murvex {

namespace {

// The code point of the UTF-8 sequence at s[i] and its length; a byte that
// begins none is U+FFFD, one byte long.
char32_t decode(std::string_view s, std::size_t i, std::size_t& n) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    n = 1;
    if (c < 0x80) return c;
    // Lead bytes 0xC2 to 0xDF start two bytes, 0xE0 to 0xEF three and 0xF0 to 0xF4 four; 0x80 to
    // 0xC1 (continuation bytes and overlong two-byte leads) get 0, and so become U+FFFD.
    std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of s is one replacement character. n stays 1, so each of its
    // remaining bytes is then read as its own U+FFFD.
    if (len == 0 || len > 4 || i + len > s.size()) return 0xFFFD;
    // 0x7F >> len keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9, cp starts at 0x03 and becomes 0x03 << 6 | 0x29 = 0xE9.
    char32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms (E0 80 80 gives 0, below 0x800), values past U+10FFFF and UTF-16 surrogate
    // code points all become U+FFFD, still one byte long.
    if (cp < lowest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    n = len;
    return cp;
}

void unit(std::string& out, unsigned u) {
    char buf[8];
    // The hex is lowercase with four digits. Callers pass only values up to 0xFFFF, so the six
    // characters and the terminator fit in buf.
    std::snprintf(buf, sizeof buf, "\\u%04x", u);
    out += buf;
}

void member(std::string& out, const char* name, const std::string& value) {
    // Each member begins with its own comma, so the first member of an object must be written
    // without this helper, as packindex does with "page".
    out += std::string(",\"") + name + "\":" + jsonstring(value);
}

// Searches as you type: every piece whose words hold each word typed, case
// ignored, listed under the box with its thumbnail, at most 50. Written
// without '<' so that it reads as no markup wherever it is shown.
constexpr const char* script =
    R"(// The gallery's search: search.json, asked for once, searched as you type.
(function () {
  var box = document.getElementById('search'), field = document.getElementById('find');
  var hits = document.getElementById('hits'), pieces = null;
  if (!box || !field || !hits) return;
  var ask = new XMLHttpRequest();
  // Shown once the index is in: a page the browser will not let read it
  // (one opened from disk) keeps its box hidden, as without script.
  ask.onload = function () {
    try { pieces = JSON.parse(ask.responseText); } catch (e) { return; }
    box.hidden = false;
    show();
  };
  ask.open('GET', 'search.json');
  ask.send();
  function text(p) {
    return [p.name, p.pack, p.title, p.author, p.group, p.year, p.words].join(' ').toLowerCase();
  }
  function show() {
    var words = field.value.toLowerCase().split(/\s+/).filter(function (w) { return w; });
    hits.textContent = '';
    if (!pieces || !words.length) return;
    var found = pieces.filter(function (p) {
      var t = text(p);
      return words.every(function (w) { return t.indexOf(w) !== -1; });
    });
    found.slice(0, 50).forEach(function (p) {
      var li = document.createElement('li'), a = document.createElement('a');
      a.href = p.page;
      if (p.image) {
        var img = document.createElement('img');
        img.src = p.image;
        img.alt = p.name;
        a.appendChild(img);
      }
      var name = document.createElement('p');
      name.className = 'name';
      name.textContent = p.name + ' (' + p.pack + ')';
      li.appendChild(a);
      li.appendChild(name);
      var by = [p.title, p.author, p.group, p.year].filter(function (x) { return x; });
      if (by.length) {
        var credits = document.createElement('p');
        credits.textContent = by.join(' \u00b7 ');
        li.appendChild(credits);
      }
      hits.appendChild(li);
    });
    var count = document.getElementById('found');
    if (count) count.textContent = found.length + (found.length === 1 ? ' piece' : ' pieces');
  }
  field.addEventListener('input', show);
})();
)";

}  // namespace

std::string jsonstring(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0, n = 0; i < s.size(); i += n) {
        const char32_t cp = decode(s, i, n);
        if (cp >= 0x20 && cp < 0x7F && cp != '"' && cp != '\\' && cp != '<' && cp != '>' &&
            cp != '&') {
            out += static_cast<char>(cp);
        } else if (cp >= 0x10000) {
            unit(out, 0xD800 + ((cp - 0x10000) >> 10));
            unit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(out, cp);
        }
    }
    return out + "\"";
}

std::string textwords(std::string_view text, std::size_t most) {
    std::string out;
    std::set<std::string> seen;
    // firstwords is given the text's whole length, and the loop below splits its result at each
    // space.
    const std::string all = firstwords(text, text.size());
    for (std::size_t from = 0; from < all.size();) {
        std::size_t end = all.find(' ', from);
        if (end == std::string::npos) end = all.size();
        const std::string word = all.substr(from, end - from);
        from = end + 1;
        // A repeated word is skipped before the size test, so it never ends the list.
        if (!seen.insert(word).second) continue;
        // The separating space is counted even for the first word, so that word must fit in most -
        // 1 bytes. The first word that does not fit ends the list, even where a shorter later word
        // would have fitted.
        if (out.size() + 1 + word.size() > most) break;
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

std::string packindex(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures) {
    std::string out = "[";
    for (const GalleryPicture& p : pictures) {
        // Pieces of kind other get no entry.
        if (p.kind == PieceKind::other) continue;
        // out.size() > 1 means a piece is already written, so a comma and a newline go before this
        // one. With no pieces the result is "[\n]\n".
        out += out.size() > 1 ? ",\n{" : "\n{";
        out += "\"page\":" + jsonstring(pack.dir + "/" + piecepath(p.file));
        member(out, "image", pack.dir + "/" + shownpath(p));
        member(out, "pack", packtitle(pack.name));
        member(out, "name", p.name);
        member(out, "title", p.title);
        member(out, "author", p.author);
        member(out, "group", p.group);
        member(out, "year", p.day.size() == 8 ? p.day.substr(0, 4) : "");
        member(out, "words", textwords(p.text, 600));
        out += "}";
    }
    return out + "\n]\n";
}

std::string siteindex(const std::vector<std::string>& packindexes) {
    std::string out = "[";
    for (const std::string& p : packindexes) {
        // "[\n{...},\n{...}\n]\n": the pieces between the brackets.
        if (p.size() < 4 || !p.starts_with("[") || !p.ends_with("\n]\n")) continue;
        // For "[\n{a}\n]\n" (8 bytes) this takes substr(1, 4), which is "\n{a}". The size check
        // above keeps size() - 4 from wrapping.
        const std::string pieces = p.substr(1, p.size() - 4);
        // An empty pack's "[\n]\n" leaves nothing, so it adds no stray comma.
        if (pieces.empty()) continue;
        // Joining with commas gives the same frame packindex writes, one array for the whole site.
        out += (out.size() > 1 ? "," : "") + pieces;
    }
    return out + "\n]\n";
}

std::string searchscript() { return script; }

std::string searchbox() {
    // The box starts hidden, and the deferred script unhides it only once the index loads, so
    // without script or index it never shows.
    return "<div id=\"search\" hidden><h2>Search</h2><p><input type=\"search\" id=\"find\" "
           "placeholder=\"a word, an artist, a group, a year\" aria-label=\"Search the pieces\"> "
           "<span id=\"found\"></span></p>\n<ul class=\"grid\" "
           "id=\"hits\"></ul><h2>Packs</h2></div>\n"
           "<script src=\"search.js\" defer></script>\n";
}

}  // namespace murvex
