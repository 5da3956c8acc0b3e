/*
 * Builds schema.org JSON-LD objects as strings for a piece, a pack, and a person's or group's
 * page. Each starts from the unclosed context object, appends members that each begin with a
 * comma, and closes the object with "}".
 */
#include "murvex/gallery/schema.h"

#include "murvex/gallery/people.h"
#include "murvex/gallery/searchindex.h"

namespace murvex {

namespace {

// An empty value adds nothing, so an optional member is left out instead of appearing as "".
std::string field(const char* name, const std::string& value) {
    return value.empty() ? std::string() : std::string(",\"") + name + "\":" + jsonstring(value);
}

std::string thing(const char* type, const std::string& name) {
    return std::string("{\"@type\":\"") + type + "\",\"name\":" + jsonstring(name) + "}";
}

// An 8-character day "12345678" becomes "1234-56-78"; any other length gives "", which field then
// drops.
std::string isoday(const std::string& day) {
    return day.size() == 8 ? day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2)
                           : std::string();
}

constexpr const char* context = "{\"@context\":\"https://schema.org\"";

}  // namespace

std::string pieceschema(const GalleryPicture& p, const std::string& pack,
                        const std::string& image) {
    // The artwork is named by its title, or by its file name when it has no title.
    std::string out = std::string(context) + ",\"@type\":\"VisualArtwork\",\"name\":" +
                      jsonstring(p.title.empty() ? p.name : p.title);
    std::string artists;
    // One Person per name that authors() gives; when there are none, author is left out.
    for (const std::string& a : authors(p.author))
        artists += (artists.empty() ? "" : ",") + thing("Person", a);
    if (!artists.empty()) out += ",\"author\":[" + artists + "]";
    if (!p.group.empty()) out += ",\"publisher\":" + thing("Organization", p.group);
    out += field("dateCreated", isoday(p.day)) + field("image", image) +
           ",\"isPartOf\":" + thing("Collection", pack);
    // Only a piece with both counts above zero gets width and height, given as text such as "80
    // columns".
    if (p.columns && p.rows)
        out += ",\"width\":" + jsonstring(std::to_string(p.columns) + " columns") +
               ",\"height\":" + jsonstring(std::to_string(p.rows) + " rows");
    return out + "}";
}

std::string packschema(const GalleryPack& pack, const std::string& image) {
    std::string out = std::string(context) +
                      ",\"@type\":\"Collection\",\"name\":" + jsonstring(packtitle(pack.name));
    if (!pack.group.empty()) out += ",\"publisher\":" + thing("Organization", pack.group);
    return out + field("datePublished", isoday(pack.day)) + field("image", image) + "}";
}

std::string peopleschema(const std::string& name, bool person) {
    return std::string(context) + ",\"@type\":\"" + (person ? "Person" : "Organization") +
           "\",\"name\":" + jsonstring(name) + "}";
}

}  // namespace murvex
