// Fuzz target for the page's XML scanner: any bytes as a workbook's XML,
// scanned whole and, as the page's reader feeds it, in two pieces cut where
// the input's first byte says, each scan going on from where the last one
// stopped and the bytes it left carried over to the next.
//
// Checked on every input, besides what the sanitizers catch:
// - a scan stops within the bytes, never before where it began, and goes
//   on only when its events filled;
// - every event is of a known kind and names a wanted name, and its bytes
//   lie inside those scanned; a tag's attributes are wanted and stand once;
// - cut anywhere, the bytes give the same tags, the same attributes and
//   the same text (a text may come in more parts) as whole, and leave the
//   same bytes unread, the same count of open elements and the same
//   skipping: a table-cell whose value-type is float has its content
//   passed over. A compact element (a c with a v, a table-cell with a p)
//   counts as its tags one by one;
// - a table-cell that is plain (a float's type and a plain value, no
//   other attribute) is one event of its value, and asked for no plain
//   element, the scanner gives the same tags one by one;
// - a name found again reads as it read the first time: the whole is
//   scanned as if no name had been seen before, the pieces with every one
//   of them seen;
// - a compact element that has the shape of one before it reads as it
//   reads byte by byte: the whole is scanned with no shape, the pieces
//   with the shapes that they keep as they go.

#include "../web/convert/xmlscan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::cerr << "scanner broke its promise: " << what << '\n';
        std::abort();
    }
}

// The names of a sheet's elements and attributes, of both formats.
const std::vector<std::string> elementNames = {
    "row", "c", "v", "t", "is", "f", "rPh", "table", "table-row", "table-cell", "p", "s", "a"};
const std::vector<std::string> attributeNames = {
    "r", "t", "s", "hidden", "value-type", "value", "number-columns-repeated", "name"};
const std::vector<std::string> skipValueNames = {"float", "date"};
constexpr uint32_t SKIPPED_ELEMENT = 9; // table-cell
constexpr int32_t SKIP_ATTRIBUTE = 4;   // value-type
// The compact elements and their children, by index: c with v, table-cell with p.
constexpr std::array<std::array<int32_t, 2>, 2> compacts = {{{1, 2}, {9, 10}}};
// A table-cell is plain by its value-type, float, and its value.
constexpr int32_t PLAIN_ELEMENT = 9;
constexpr int32_t PLAIN_TYPE = 4;
constexpr int32_t PLAIN_VALUE = 5;
const std::vector<std::string> plainTypeNames = {"float"};
// Whether a value is a whole number written plainly, in at most nine
// digits: a minus or no sign, no leading zero.
bool plainNumber(const std::string& value)
{
    const std::size_t from = !value.empty() && value[0] == '-' ? 1 : 0;
    const std::size_t digits = value.size() - from;
    constexpr std::size_t MOST_DIGITS = 9;
    if (digits < 1 || digits > MOST_DIGITS || (value[from] == '0' && digits > 1)) {
        return false;
    }
    return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(from), value.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
}

// A plain element as the events give it, the same whether the scanner
// found it plain or the rule below does.
std::string plainEvents(const std::string& value)
{
    return "<table-cell plain=" + value + "/table-cell;";
}

void giveNames(int32_t which, const std::vector<std::string>& list)
{
    uint8_t* bytes = xmlscan_names(which);
    int32_t* lengths = xmlscan_lengths(which);
    std::size_t at = 0;
    for (std::size_t k = 0; k < list.size(); k++) {
        std::copy(list[k].begin(), list[k].end(), bytes + at);
        lengths[k] = static_cast<int32_t>(list[k].size());
        at += list[k].size();
    }
    require(xmlscan_want(which, static_cast<int32_t>(list.size())) == 1, "names taken");
}

// What the scans found, as text: tags with their attributes, and the text
// between them joined, so that two ways of cutting compare.
struct Found {
    std::string events;
    std::string text;
    std::string left; // the bytes that no scan read
    double depth = 0;
    double skipping = -1;
    bool plainOn = true; // the scans ask for plain elements

    void flushText()
    {
        if (!text.empty()) {
            events += "text[" + text + "]";
            text.clear();
        }
    }
};

// The bytes of a scan: n of them from b.
struct Scanned {
    const uint8_t* b;
    int32_t n;
};

// A compact element's content event c, of the element of index element,
// added as its child's tags and text, and the element's closing tag.
void addContent(Scanned bytes, int32_t element, const int32_t* c, Found& found)
{
    const uint8_t* b = bytes.b;
    const bool isCompact = std::any_of(compacts.begin(), compacts.end(), [&](const auto& pair) {
        return pair[0] == element && pair[1] == c[1];
    });
    require(c[0] == XMLSCAN_CONTENT && isCompact, "a compact element's child");
    const bool none = c[2] == -1 && c[3] == -1;
    require(none || (c[2] >= 0 && c[2] <= c[3] && c[3] <= bytes.n),
            "a compact element's text within the bytes");
    if (!none) {
        const std::string& child = elementNames[static_cast<std::size_t>(c[1])];
        found.events += "<" + child + ">";
        found.text += std::string(b + c[2], b + c[3]);
        found.flushText();
        found.events += "/" + child + ";";
    }
    found.events += "/" + elementNames[static_cast<std::size_t>(element)] + ";";
}

// The attributes of a tag, as the plain rule reads them: the type's and
// the value's, and whether no value holds entities.
struct PlainParts {
    std::string type;
    std::string value;
    bool noEntities = true;
};

// Whether the bytes from..to lie within the n scanned.
bool within(int32_t n, int32_t from, int32_t to)
{
    return from >= 0 && from <= to && to <= n;
}

// The attributes' events of the tag e, count of them, checked and added.
PlainParts addAttributes(Scanned bytes, const int32_t* e, int32_t count, Found& found)
{
    PlainParts parts;
    std::vector<int32_t> seen;
    for (int32_t a = 1; a <= count; a++) {
        const int32_t* v = e + static_cast<std::ptrdiff_t>(a) * 4;
        require(v[0] == XMLSCAN_ATTRIBUTE || v[0] == XMLSCAN_ATTRIBUTE_ENTITIES,
                "an attribute's kind");
        require(v[1] >= 0 && v[1] < static_cast<int32_t>(attributeNames.size()),
                "an attribute's name");
        require(std::find(seen.begin(), seen.end(), v[1]) == seen.end(), "each attribute once");
        seen.push_back(v[1]);
        require(within(bytes.n, v[2], v[3]), "an attribute's value within the bytes");
        const std::string value(bytes.b + v[2], bytes.b + v[3]);
        require((v[0] == XMLSCAN_ATTRIBUTE_ENTITIES) == (value.find('&') != std::string::npos),
                "a value's entities told");
        found.events += " " + attributeNames[static_cast<std::size_t>(v[1])] + "=" + value;
        parts.noEntities = parts.noEntities && v[0] == XMLSCAN_ATTRIBUTE;
        if (v[1] == PLAIN_TYPE) {
            parts.type = value;
        } else if (v[1] == PLAIN_VALUE) {
            parts.value = value;
        }
    }
    return parts;
}

// A tag's event e, with left events after it in the scan, checked and
// added: how many of those it takes (its attributes, a compact element's
// content).
int32_t addTag(Scanned bytes, const int32_t* e, int32_t left, Found& found)
{
    require(e[1] >= 0 && e[1] < static_cast<int32_t>(elementNames.size()), "a tag's name");
    const int32_t attributeCount = e[2];
    require(attributeCount >= 0 && attributeCount <= XMLSCAN_NAMES && attributeCount <= left,
            "a tag's attributes within the events");
    found.flushText();
    const std::size_t tagAt = found.events.size();
    found.events +=
        (e[0] == XMLSCAN_EMPTY ? "</" : "<") + elementNames[static_cast<std::size_t>(e[1])];
    const PlainParts parts = addAttributes(bytes, e, attributeCount, found);
    found.events += ">";
    if (e[0] != XMLSCAN_COMPACT) {
        return attributeCount;
    }
    require(attributeCount + 1 <= left, "a compact element's content within the events");
    // A compact table-cell with only a float's type and a plain value is
    // plain: the scanner gives it so when asked to.
    const bool plain = e[1] == PLAIN_ELEMENT && attributeCount == 2 && parts.noEntities &&
                       std::find(plainTypeNames.begin(), plainTypeNames.end(), parts.type) !=
                           plainTypeNames.end() &&
                       plainNumber(parts.value);
    require(!plain || !found.plainOn, "a plain element given as plain");
    addContent(bytes, e[1], e + static_cast<std::ptrdiff_t>(attributeCount + 1) * 4, found);
    if (plain) {
        found.events.resize(tagAt);
        found.events += plainEvents(parts.value);
    }
    return attributeCount + 1;
}

// Checks the events of one scan of n bytes and adds them to found.
void addEvents(const uint8_t* b, int32_t n, Found& found)
{
    const int32_t count = xmlscan_count();
    require(count >= 0 && count <= xmlscan_capacity(), "count within the room");
    const int32_t* events = xmlscan_events();
    const auto wantedElement = [](int32_t name) {
        return name >= 0 && name < static_cast<int32_t>(elementNames.size());
    };
    for (int32_t k = 0; k < count; k++) {
        const int32_t* e = events + static_cast<std::ptrdiff_t>(k) * 4;
        const std::string bytes = within(n, e[2], e[3]) ? std::string(b + e[2], b + e[3]) : "";
        switch (e[0]) {
        case XMLSCAN_TEXT:
        case XMLSCAN_CDATA:
            require(e[1] == -1 && within(n, e[2], e[3]) && e[2] < e[3], "a text's bytes");
            found.text += (e[0] == XMLSCAN_CDATA ? "<![CDATA[" + bytes + "]]>" : bytes);
            break;
        case XMLSCAN_CLOSE:
            require(wantedElement(e[1]), "a closing tag's name");
            found.flushText();
            found.events += "/" + elementNames[static_cast<std::size_t>(e[1])] + ";";
            break;
        case XMLSCAN_PLAIN:
            require(found.plainOn && e[1] == PLAIN_ELEMENT && within(n, e[2], e[3]) &&
                        plainNumber(bytes),
                    "a plain element's value");
            found.flushText();
            found.events += plainEvents(bytes);
            break;
        case XMLSCAN_OPEN:
        case XMLSCAN_EMPTY:
        case XMLSCAN_COMPACT:
            k += addTag({b, n}, e, count - k - 1, found);
            break;
        default:
            require(false, "a known kind of event");
        }
    }
}

// Scans the pieces as the page's reader does: each one after what the last
// one left.
Found scanInPieces(const std::vector<std::string>& pieces, bool plainOn = true)
{
    Found found;
    found.plainOn = plainOn;
    std::string rest;
    xmlscan_set_depth(0);
    xmlscan_set_skipping(-1);
    for (const std::string& piece : pieces) {
        const std::string bytes = rest + piece;
        const auto n = static_cast<int32_t>(bytes.size());
        uint8_t* b = xmlscan_input();
        std::copy(bytes.begin(), bytes.end(), b);
        int32_t at = 0;
        for (;;) {
            const int32_t from = at;
            at = xmlscan_scan(at, n);
            require(at >= from && at <= n, "a scan stops within its bytes");
            addEvents(b, n, found);
            if (xmlscan_full() == 0) {
                break;
            }
            require(at > from || xmlscan_count() > 0, "a full scan went on");
        }
        rest = bytes.substr(static_cast<std::size_t>(at));
    }
    found.flushText();
    found.left = rest;
    found.depth = xmlscan_depth();
    found.skipping = xmlscan_skipping();
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1 || size > XMLSCAN_ROOM / 2) {
        return 0;
    }
    static const bool named = [] {
        giveNames(0, elementNames);
        giveNames(1, attributeNames);
        giveNames(2, skipValueNames);
        giveNames(3, plainTypeNames);
        xmlscan_skip_when(1U << SKIPPED_ELEMENT, 0, SKIP_ATTRIBUTE);
        for (const auto& pair : compacts) {
            xmlscan_compact(pair[0], pair[1]);
        }
        xmlscan_plain(PLAIN_ELEMENT, PLAIN_TYPE, PLAIN_VALUE);
        return true;
    }();
    static_cast<void>(named);
    const std::string xml(data + 1, data + size);
    const std::size_t cut = data[0] * xml.size() / 255;
    // Names given again: the whole is scanned with no name seen before, the
    // pieces after it with each of them seen.
    giveNames(1, attributeNames);
    xmlscan_shapes(0);
    const Found whole = scanInPieces({xml});
    xmlscan_shapes(1);
    const Found cutOnce = scanInPieces({xml.substr(0, cut), xml.substr(cut)});
    require(whole.events == cutOnce.events, "the same tags, attributeNames and text, cut anywhere");
    require(whole.left == cutOnce.left, "the same bytes left");
    require(whole.depth == cutOnce.depth, "the same open elementNames");
    require(whole.skipping == cutOnce.skipping, "the same skipping");
    // Asked for no plain element, the scanner gives each as its tags.
    xmlscan_plain(PLAIN_ELEMENT, -1, -1);
    const Found tagByTag = scanInPieces({xml}, false);
    xmlscan_plain(PLAIN_ELEMENT, PLAIN_TYPE, PLAIN_VALUE);
    require(tagByTag.events == whole.events, "a plain element as its tags");
    require(tagByTag.left == whole.left && tagByTag.depth == whole.depth &&
                tagByTag.skipping == whole.skipping,
            "a plain element read as its tags leaves the same");
    return 0;
}
