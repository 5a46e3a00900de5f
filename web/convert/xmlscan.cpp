// The byte loops of the page's XML reader (xml.js), compiled to
// WebAssembly: they find the tags, attributes and texts of a workbook's XML,
// which has tens of millions of tags, several times as fast as a script
// does in some engines. The reader puts the bytes in this module's memory;
// the scan writes what it found there as events: a wanted element's tag
// opened, closed or empty, with its wanted attributes' values, and a text.
// Which names are wanted, and what a handler makes of an event, is the
// script's; so is every string. Nothing here allocates, and every loop ends
// at the bytes' end.
#include "xmlscan.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr uint8_t SPACE = 0x20; // it and every byte below it: white space between attributes
constexpr uint8_t CONTINUATION_MASK = 0xC0;
constexpr uint8_t CONTINUATION = 0x80; // a byte inside a UTF-8 character
constexpr uint8_t LEAD_2 = 0xC0;       // the first byte of a character of two bytes
constexpr uint8_t LEAD_3 = 0xE0;
constexpr uint8_t LEAD_4 = 0xF0;
constexpr int32_t LONGEST_CHARACTER = 4;
// The shapes of compact elements kept (two of a table's cells: a name's
// and a number's), the bytes of each and its attributes' events at most,
// and the longest text that one is matched over.
constexpr std::size_t SHAPES = 4;
constexpr std::size_t SHAPE_BYTES = 192;
constexpr int32_t SHAPE_EVENTS = 4;
constexpr int32_t SHAPE_TEXT = 512;
// Elements of a name that are read byte by byte this many times in a row
// (the cells of an .xlsx, each with its own reference) are no longer
// matched against shapes, nor kept as one, but for one in SHAPE_RETRY.
constexpr uint32_t SHAPE_MISSES = 16;
constexpr uint32_t SHAPE_RETRY = 1024;

bool isSpace(uint8_t c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool isQuote(uint8_t c)
{
    return c == '"' || c == '\'';
}

// The element of a at index i, which the caller keeps in range.
template <typename T, std::size_t size> T& item(std::array<T, size>& a, std::ptrdiff_t i)
{
    return *(a.data() + i);
}
template <typename T, std::size_t size>
const T& item(const std::array<T, size>& a, std::ptrdiff_t i)
{
    return *(a.data() + i);
}

// The bytes being scanned: n of them from b.
struct Bytes {
    const uint8_t* b;
    int32_t n;

    uint8_t operator[](int32_t i) const { return b[i]; }

    // Whether the bytes of what stand at from.
    [[nodiscard]] bool at(int32_t from, std::string_view what) const
    {
        const auto length = static_cast<int32_t>(what.size());
        if (from > n - length) {
            return false;
        }
        for (int32_t i = 0; i < length; i++) {
            if (b[from + i] != static_cast<uint8_t>(what[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
        return true;
    }

    // Where the bytes of what next stand at or after from, or -1.
    [[nodiscard]] int32_t find(int32_t from, std::string_view what) const
    {
        for (int32_t i = from; i < n; i++) {
            if (at(i, what)) {
                return i;
            }
        }
        return -1;
    }

    // Where the tag whose name ends at i ends: its '>' outside quotes, or
    // -1 when the bytes end first.
    [[nodiscard]] int32_t tagEnd(int32_t i, bool closing) const
    {
        while (i < n) {
            const uint8_t c = b[i];
            if (c == '>') {
                return i;
            }
            i++;
            if (isQuote(c) && !closing) {
                // A quoted value, which may hold a '>', is passed over whole.
                while (i < n && b[i] != c) {
                    i++;
                }
                i++;
            }
        }
        return -1;
    }

    // Where a text from at that runs to the end may end now: before an
    // entity or a character that the next bytes complete.
    [[nodiscard]] int32_t textCut(int32_t from) const
    {
        for (int32_t i = n - 1; i >= from && b[i] != ';'; i--) {
            if (b[i] == '&') {
                return i;
            }
        }
        int32_t lead = n - 1;
        while (lead > from && n - lead < LONGEST_CHARACTER &&
               (b[lead] & CONTINUATION_MASK) == CONTINUATION) {
            lead--;
        }
        const int32_t size = b[lead] >= LEAD_4   ? 4
                             : b[lead] >= LEAD_3 ? 3
                             : b[lead] >= LEAD_2 ? 2
                                                 : 1;
        return lead + size > n ? lead : n;
    }
};

// Whether the length bytes at a and at b are the same: compared eight at a
// time, as most names and closing tags are longer than that, with the last
// eight overlapping the ones before; four and four when they are fewer.
uint64_t word(const uint8_t* p)
{
    uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}
uint32_t halfWord(const uint8_t* p)
{
    uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}
bool sameBytes(const uint8_t* a, const uint8_t* b, int32_t length)
{
    constexpr int32_t WORD = 8;
    constexpr int32_t HALF = 4;
    if (length >= HALF && length < WORD) {
        return halfWord(a) == halfWord(b) &&
               halfWord(a + length - HALF) == halfWord(b + length - HALF);
    }
    if (length < WORD) {
        for (int32_t i = 0; i < length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }
    for (int32_t i = 0; i < length - WORD; i += WORD) {
        if (word(a + i) != word(b + i)) {
            return false;
        }
    }
    return word(a + length - WORD) == word(b + length - WORD);
}

// What a byte is in an attribute's name: most are letters of it; white
// space or '=' ends it; '>' or a quote is markup, which no name holds; a
// colon ends its prefix.
enum : uint8_t { NAME_LETTER, NAME_END, NAME_MARKUP, NAME_PREFIX };
constexpr std::size_t BYTE_KINDS = 256;
constexpr uint8_t nameByteKind(uint32_t c)
{
    if (c <= SPACE || c == '=') {
        return NAME_END;
    }
    if (c == '>' || c == '"' || c == '\'') {
        return NAME_MARKUP;
    }
    return c == ':' ? NAME_PREFIX : NAME_LETTER;
}
constexpr std::array<uint8_t, BYTE_KINDS> makeNameBytes()
{
    std::array<uint8_t, BYTE_KINDS> kinds{};
    for (uint32_t c = 0; c < BYTE_KINDS; c++) {
        *(kinds.data() + c) = nameByteKind(c);
    }
    return kinds;
}
constexpr std::array<uint8_t, BYTE_KINDS> nameBytes = makeNameBytes();

// Names that the script wants, as it sets them: their bytes one after the
// other, and each one's length. A table by slot finds a name.
class Names {
public:
    uint8_t* bytes() { return bytes_.data(); }
    int32_t* lengths() { return lengths_.data(); }

    // Takes the script's n names; false when they do not fit.
    bool take(int32_t n)
    {
        if (n < 0 || n > XMLSCAN_NAMES) {
            return false;
        }
        slotFirst_.fill(-1);
        int32_t at = 0;
        for (int32_t k = 0; k < n; k++) {
            const int32_t length = item(lengths_, k);
            if (length <= 0 || length > XMLSCAN_NAME_BYTES - at) {
                return false;
            }
            item(entries_, k) = {at, length, -1};
            at += length;
        }
        for (int32_t k = n - 1; k >= 0; k--) {
            Entry& entry = item(entries_, k);
            int32_t& first =
                item(slotFirst_, slotOf(bytes_.data(), entry.start, entry.start + entry.length));
            entry.next = first;
            first = k;
        }
        return true;
    }

    // The index of the name of the bytes from..to, or -1.
    [[nodiscard]] int32_t indexOf(const uint8_t* b, int32_t from, int32_t to) const
    {
        if (to <= from) {
            return -1;
        }
        for (int32_t k = item(slotFirst_, slotOf(b, from, to)); k >= 0;) {
            const Entry& entry = item(entries_, k);
            if (entry.length == to - from &&
                sameBytes(b + from, bytes_.data() + entry.start, entry.length)) {
                return k;
            }
            k = entry.next;
        }
        return -1;
    }

private:
    static constexpr int32_t SLOTS = 64;

    // By its length and its first and last bytes, which is cheaper to
    // reckon than a hash of every byte.
    static int32_t slotOf(const uint8_t* b, int32_t from, int32_t to)
    {
        constexpr int32_t BY_LENGTH = 7;
        constexpr int32_t BY_LAST = 3;
        return ((to - from) * BY_LENGTH + b[from] + b[to - 1] * BY_LAST) & (SLOTS - 1);
    }

    struct Entry {
        int32_t start;
        int32_t length;
        int32_t next; // of the names in the same slot
    };
    std::array<uint8_t, XMLSCAN_NAME_BYTES> bytes_{};
    std::array<int32_t, XMLSCAN_NAMES> lengths_{};
    std::array<Entry, XMLSCAN_NAMES> entries_{};
    std::array<int32_t, static_cast<std::size_t>(SLOTS)> slotFirst_{};
};

// Names as they stand in the bytes, prefix and all, once found there:
// each is then found again by comparing its bytes a word at a time, not by
// a look at each byte for where it ends, and with its index among the
// wanted names already known. Only names that are letters to their end are
// kept: no byte of one ends a name, so the bytes that match one, and then
// a byte that ends a name, are that name, as a look at each byte finds it.
class SeenNames {
public:
    static constexpr int32_t LONGEST = 48; // longer ones are looked at byte by byte

    // A name found: its length (0: none), where its local part begins
    // (past its prefix, from its first byte), and its index (-1: not wanted).
    struct Seen {
        int32_t length;
        int32_t local;
        int32_t index;
    };

    // The name kept that stands at i, followed there by a byte for which
    // ends holds; length 0 when none is.
    template <typename Ends> [[nodiscard]] Seen find(Bytes b, int32_t i, Ends ends) const
    {
        if (i + 1 >= b.n) {
            return {0, 0, -1};
        }
        const Set& set = item(sets_, setOf(b[i], b[i + 1]));
        for (const Entry& entry : set.entries) {
            const int32_t length = entry.length;
            if (length > 0 && length < b.n - i && ends(b[i + length]) &&
                sameBytes(b.b + i, entry.bytes.data(), length)) {
                return {length, entry.local, entry.index};
            }
        }
        return {0, 0, -1};
    }

    // Keeps the name of length bytes at name, followed by the byte after,
    // with its local part's start and its index, taking the place of the
    // one kept longest in its set; letter(c) is whether c cannot end a name.
    template <typename Letter> void keep(const uint8_t* name, Seen seen, Letter letter)
    {
        if (seen.length < 1 || seen.length > LONGEST) {
            return;
        }
        for (int32_t k = 0; k < seen.length; k++) {
            if (!letter(name[k])) {
                return;
            }
        }
        Set& set = item(sets_, setOf(name[0], name[1]));
        Entry& entry = item(set.entries, set.next);
        set.next = (set.next + 1) % WAYS;
        entry.length = seen.length;
        entry.local = seen.local;
        entry.index = seen.index;
        std::memcpy(entry.bytes.data(), name, static_cast<std::size_t>(seen.length));
    }

    void forget() { sets_ = {}; }

private:
    static constexpr int32_t WAYS = 4;
    static constexpr int32_t SETS = 64;
    // By a name's first two bytes (the second may be the one that ends it).
    static std::ptrdiff_t setOf(uint8_t first, uint8_t second)
    {
        constexpr uint32_t SHIFT = 2;
        return static_cast<std::ptrdiff_t>((first ^ (uint32_t{second} << SHIFT)) &
                                           static_cast<uint32_t>(SETS - 1));
    }
    struct Entry {
        int32_t length = 0;
        int32_t local = 0;
        int32_t index = -1;
        std::array<uint8_t, static_cast<std::size_t>(LONGEST)> bytes{};
    };
    struct Set {
        std::array<Entry, static_cast<std::size_t>(WAYS)> entries{};
        int32_t next = 0; // the way that the next name takes
    };
    std::array<Set, static_cast<std::size_t>(SETS)> sets_{};
};

class Scanner {
public:
    Names& elements() { return elements_; }
    Names& attributes() { return attributes_; }
    // The elements open: more than 32 bits count in a document long enough.
    [[nodiscard]] int64_t depth() const { return depth_; }
    void setDepth(int64_t depth) { depth_ = depth; }
    Names& skipValues() { return skipValues_; }
    [[nodiscard]] int64_t skippedFrom() const { return skippedFrom_; }
    void setSkippedFrom(int64_t depth) { skippedFrom_ = depth; }

    // What makes an element's content skipped: it is one of elements (a
    // bit for each name's index), and its attribute of this index (-1:
    // none) has one of skipValues().
    struct Skipping {
        uint64_t elements;
        int32_t attribute;
    };
    void skipWhen(Skipping skipping)
    {
        skipping_ = skipping;
        forgetShapes();
    }

    // The element of index element is compact with a child of index child
    // (-1: it is not compact).
    void compact(int32_t element, int32_t child)
    {
        if (element >= 0 && element < XMLSCAN_NAMES) {
            item(compactChild_, element) = child < 0 || child >= XMLSCAN_NAMES ? -1 : child;
        }
        forgetShapes();
    }
    // The compact element of index element is plain, with its type in the
    // attribute of index type and its value in that of index value (type
    // -1: it is not plain).
    void plain(int32_t element, int32_t type, int32_t value)
    {
        if (element >= 0 && element < XMLSCAN_NAMES) {
            item(plain_, element) = type < 0 || value < 0 ? Plain{-1, -1} : Plain{type, value};
        }
        forgetShapes();
    }
    Names& plainValues() { return plainValues_; }
    void noneCompact()
    {
        compactChild_.fill(-1);
        plain_.fill({-1, -1});
        forgetShapes();
    }
    // New names wanted: the indexes of those found so far no longer hold.
    void forgetNames()
    {
        seenElements_.forget();
        seenAttributes_.forget();
        forgetShapes();
    }
    // Whether compact elements are matched against the shapes kept (on,
    // unless a test compares the scan without them).
    void shapeWhen(bool on)
    {
        shaping_ = on;
        forgetShapes();
    }
    // What made a shape's events no longer holds: the names, the compact
    // or plain elements, or what makes a content skipped.
    void forgetShapes()
    {
        for (Shape& shape : shapes_) {
            shape.element = -1;
        }
        shapeMisses_.fill(0);
    }
    // Whether the compact elements of this index are matched against the
    // shapes, and kept as one, now.
    [[nodiscard]] bool shaping(int32_t element) const
    {
        const uint32_t misses = item(shapeMisses_, element);
        return shaping_ && (misses < SHAPE_MISSES || misses % SHAPE_RETRY == 0);
    }

    int32_t* events() { return events_.data(); }
    [[nodiscard]] int32_t count() const { return count_; }
    [[nodiscard]] bool full() const { return full_; }

    // Scans bytes from at into events: where the first tag or text that
    // does not stand whole in them begins (the scan goes on from there once
    // more bytes have come), or where it stopped when the events filled.
    // A text that runs to the end goes as far as it is whole.
    int32_t scan(Bytes b, int32_t at)
    {
        count_ = 0;
        full_ = false;
        while (at < b.n) {
            // Room for a text, a tag and its attributes, each wanted one
            // once at most, and a compact element's content.
            if (count_ + 3 + XMLSCAN_NAMES > XMLSCAN_EVENTS) {
                full_ = true;
                return at;
            }
            int32_t lt = at;
            while (lt < b.n && b[lt] != '<') {
                lt++;
            }
            if (lt == b.n) {
                const int32_t cut = b.textCut(at);
                if (cut > at && skippedFrom_ < 0) {
                    emit({XMLSCAN_TEXT, -1, at, cut});
                }
                return cut;
            }
            if (lt > at && skippedFrom_ < 0) {
                emit({XMLSCAN_TEXT, -1, at, lt});
            }
            if (lt + 1 == b.n) {
                return lt; // the bytes end after '<'
            }
            const int32_t end = b[lt + 1] == '!'   ? markup(b, lt)
                                : b[lt + 1] == '?' ? instructionEnd(b, lt)
                                                   : element(b, lt);
            if (end < 0) {
                return lt; // the bytes end inside it
            }
            at = end + 1;
        }
        return at;
    }

private:
    Names elements_;   // whose tags are events
    Names attributes_; // whose values are read from those tags
    // The names of tags and of attributes found so far.
    SeenNames seenElements_;
    SeenNames seenAttributes_;
    int64_t depth_ = 0;
    // Skipping: the elements (a bit for each name's index), the attribute
    // and its values that make one's content skipped, and the depth
    // inside which a scan skips now (-1: none).
    Skipping skipping_{0, -1};
    Names skipValues_;
    int64_t skippedFrom_ = -1;
    // For each element's index, its compact child's, or -1.
    std::array<int32_t, XMLSCAN_NAMES> compactChild_ = noneFor<int32_t>(-1);
    // For each element's index, the attributes that make it plain, or -1.
    struct Plain {
        int32_t type;
        int32_t value;
    };
    std::array<Plain, XMLSCAN_NAMES> plain_ = noneFor(Plain{-1, -1});
    Names plainValues_; // the types of a plain element

    struct Event {
        int32_t kind;
        int32_t name; // its index, -1 for a text
        int32_t from;
        int32_t to;
    };

    // A compact element as one was last written whole, such as a table's
    // cell of a number (<table:table-cell office:value-type="float"
    // office:value="7"><text:p>7</text:p></table:table-cell>) or of a
    // sheet (<c r="B2" s="1"><v>7</v></c>): its bytes with its child's
    // text left out, and a plain one's value or the first of another's
    // attributes that decides nothing here (the reference of a sheet's
    // cell), and the events that it gave.
    // Another element whose bytes are the same but for those, its value
    // again a plain number or its attribute without an entity, and its
    // text without a '<', gives the same events with them, as its reading
    // byte by byte would: what decides them all stands in the bytes kept.
    struct Shape {
        int32_t element; // its index; -1: none kept here
        // Where the bytes of a value in its tag were left out (-1: none):
        // a plain one's value, or the value of another's attribute that
        // the next may change (the r of <c r="B2">), whose event is then
        // the hole-th of its attributes'. The value left out was
        // holeLength bytes long.
        int32_t valueAt;
        bool plain;
        int32_t hole;
        int32_t holeLength;
        int32_t textAt; // where the text's were
        int32_t length; // of the bytes kept
        int32_t events; // of a compact one: its attributes' events
        bool skipped;   // its content is skipped
        std::array<uint8_t, SHAPE_BYTES> bytes;
        std::array<Event, SHAPE_EVENTS> attributes; // their bytes counted from its '<'
    };
    std::array<Shape, SHAPES> shapes_{};
    int32_t nextShape_ = 0; // the one a new shape replaces
    bool shaping_ = true;
    // For each element's index, how many were read byte by byte since one
    // had the shape of one kept (an unsigned count, which may wrap around).
    std::array<uint32_t, XMLSCAN_NAMES> shapeMisses_{};
    std::array<int32_t, static_cast<std::size_t>(XMLSCAN_EVENTS) * 4> events_{};
    int32_t count_ = 0;
    bool full_ = false;

    void emit(Event e)
    {
        int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(count_) * 4;
        event[0] = e.kind;
        event[1] = e.name;
        event[2] = e.from;
        event[3] = e.to;
        count_++;
    }

    // A processing instruction at lt: its last byte, or -1.
    static int32_t instructionEnd(Bytes b, int32_t lt)
    {
        const int32_t end = b.find(lt + 2, "?>");
        return end < 0 ? -1 : end + 1;
    }

    // A comment, a CDATA section (a text) or the document type at lt: its
    // last byte, or -1 when the bytes end first.
    int32_t markup(Bytes b, int32_t lt)
    {
        if (b.at(lt, "<!--")) {
            const int32_t end = b.find(lt + 4, "-->");
            return end < 0 ? -1 : end + 2;
        }
        constexpr int32_t CDATA_START = 9; // <![CDATA[
        if (lt > b.n - CDATA_START) {
            return -1; // too little to tell a CDATA section from the document type
        }
        if (b.at(lt, "<![CDATA[")) {
            const int32_t end = b.find(lt + CDATA_START, "]]>");
            if (end < 0) {
                return -1;
            }
            if (skippedFrom_ < 0 && end > lt + CDATA_START) {
                emit({XMLSCAN_CDATA, -1, lt + CDATA_START, end}); // a text has bytes
            }
            return end + 2;
        }
        return doctypeEnd(b, lt);
    }

    // The document type at lt: the '>' that ends it, or -1 when the bytes
    // end first. Its quoted strings (of its external identifier, and of the
    // declarations in its internal subset, in brackets) may hold any '[',
    // ']' or '>', and so may the subset's comments and processing
    // instructions: the document type ends at the first '>' outside them
    // all and outside the subset, so no markup inside it is ever read.
    static int32_t doctypeEnd(Bytes b, int32_t lt)
    {
        bool inSubset = false;
        uint8_t quote = 0;
        for (int32_t i = lt + 2; i < b.n; i++) {
            const uint8_t c = b[i];
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (inSubset && b.at(i, "<!--")) {
                const int32_t end = b.find(i + 4, "-->");
                if (end < 0) {
                    return -1;
                }
                i = end + 2;
            } else if (inSubset && b.at(i, "<?")) {
                const int32_t end = b.find(i + 2, "?>");
                if (end < 0) {
                    return -1;
                }
                i = end + 1;
            } else if (c == '[' || c == ']') {
                inSubset = c == '[';
            } else if (c == '>' && !inSubset) {
                return i;
            }
        }
        return -1;
    }

    // An element's tag at lt, <name ...> or </name>: its '>', or -1 when
    // the bytes end first.
    // The name of the tag at lt: where it ends, and the index of the name
    // without its prefix among the wanted elements.
    struct Name {
        int32_t end;
        int32_t index;
    };
    // Whether the byte c ends an element's name in a tag: an opening tag's
    // name also ends at a '/'.
    static bool endsName(uint8_t c, bool closing)
    {
        return c == '>' || isSpace(c) || (c == '/' && !closing);
    }

    Name nameAt(Bytes b, int32_t lt, bool closing)
    {
        const int32_t from = closing ? lt + 2 : lt + 1;
        const auto ends = [closing](uint8_t c) { return endsName(c, closing); };
        const SeenNames::Seen seen = seenElements_.find(b, from, ends);
        if (seen.length > 0) {
            return {from + seen.length, seen.index};
        }
        int32_t local = from;
        int32_t i = from;
        for (; i < b.n; i++) {
            const uint8_t c = b[i];
            if (ends(c)) {
                break;
            }
            if (c == ':') {
                local = i + 1;
            }
        }
        const int32_t index = elements_.indexOf(b.b, local, i);
        if (i < b.n) {
            // Kept when no byte of it ends a name in any tag.
            seenElements_.keep(b.b + from, {i - from, local - from, index}, [](uint8_t c) {
                return !endsName(c, false);
            });
        }
        return {i, index};
    }

    int32_t element(Bytes b, int32_t lt)
    {
        const bool closing = b[lt + 1] == '/';
        const Name name = nameAt(b, lt, closing);
        if (skippedFrom_ >= 0) {
            return skipped(b, name.end, closing, name.index);
        }
        const int32_t closed = closing ? -1 : shaped(b, lt, name);
        return closed >= 0 ? closed : read(b, lt, closing, name);
    }

    // The tag at lt, whose name is read, and what follows it when that
    // is a compact element's content: as element() gives it.
    int32_t read(Bytes b, int32_t lt, bool closing, Name found)
    {
        const int32_t nameEnd = found.end;
        const int32_t name = found.index;
        const int32_t tag = count_;
        int32_t end = -1;
        if (name >= 0 && !closing) {
            emit({XMLSCAN_OPEN, name, 0, 0});
            end = readAttributes(b, nameEnd, true);
            if (end < 0) {
                count_ = tag + 1; // read again below, once the end is known
            }
        }
        const bool read = end >= 0;
        if (!read) {
            end = b.tagEnd(nameEnd, closing);
        }
        if (end < 0) {
            count_ = tag;
            return -1;
        }
        const bool empty = !closing && b[end - 1] == '/';
        if (closing) {
            depth_--;
        } else if (!empty) {
            depth_++;
        }
        if (name < 0) {
            return end;
        }
        if (closing) {
            emit({XMLSCAN_CLOSE, name, 0, 0});
            return end;
        }
        if (!read) {
            readAttributes(Bytes{b.b, empty ? end - 1 : end}, nameEnd, false);
        }
        int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(tag) * 4;
        event[0] = empty ? XMLSCAN_EMPTY : XMLSCAN_OPEN;
        event[2] = count_ - tag - 1;
        const bool skipped = !empty && skips(b, tag);
        if (!empty && item(compactChild_, name) >= 0) {
            const int32_t closed = compacted(b, {{lt + 1, nameEnd}, end}, tag, skipped);
            if (closed != NOT_COMPACT) {
                return closed == MORE ? -1 : closed;
            }
        }
        if (skipped) {
            skippedFrom_ = depth_;
        }
        return end;
    }

    // An entry for each element's index, each one none.
    template <typename T> static std::array<T, XMLSCAN_NAMES> noneFor(T none)
    {
        std::array<T, XMLSCAN_NAMES> entries{};
        entries.fill(none);
        return entries;
    }

    // Bytes from..to of the scanned ones: a name, or a text.
    struct Span {
        int32_t from;
        int32_t to;
    };
    // An element's opening tag: its name, and its '>'.
    struct Opened {
        Span name;
        int32_t end;
    };
    // Where a compact element or its child ends: the '>' of its closing
    // tag, or NOT_COMPACT, or MORE when the bytes end before it is known.
    static constexpr int32_t NOT_COMPACT = -1;
    static constexpr int32_t MORE = -2;

    // The compact element opened, its tag's events from tag, its content
    // skipped or not: one COMPACT event and its content when it is written
    // as one, and the '>' that closes it; MORE, with its events taken back,
    // when the bytes end before that is known; else NOT_COMPACT, and it is
    // read as any other.
    int32_t compacted(Bytes b, Opened opened, int32_t tag, bool skipped)
    {
        const int32_t name = item(events_, static_cast<std::ptrdiff_t>(tag) * 4 + 1);
        const int32_t child = item(compactChild_, name);
        // Within reach of the tag: past it, the element is read as any
        // other. Running out of the bytes within reach, more may still
        // come only when they are all the bytes there are.
        const int32_t end = opened.end;
        const bool all = b.n - end - 1 <= XMLSCAN_COMPACT_REACH;
        const Bytes near{b.b, all ? b.n : end + 1 + XMLSCAN_COMPACT_REACH};
        Span text{-1, -1};
        int32_t closed = NOT_COMPACT;
        if (end + 1 < near.n && near[end + 1] == '<' && end + 2 < near.n && near[end + 2] == '/') {
            closed = closingTag(near, end + 1, opened.name);
        } else {
            const int32_t childClosed = childEnd(near, end + 1, child, text);
            closed = childClosed < 0 ? childClosed : closingTag(near, childClosed + 1, opened.name);
        }
        if (closed == MORE && !all) {
            closed = NOT_COMPACT;
        }
        if (closed == NOT_COMPACT) {
            return NOT_COMPACT;
        }
        // Whole, or waiting for more bytes: either way the element is
        // closed here, or read again from its tag.
        depth_--;
        if (closed == MORE) {
            count_ = tag;
            return MORE;
        }
        const Span value = plainValueOf(b, tag);
        // Kept as a shape, unless elements of its name no longer are.
        const bool keeping = shaping(name);
        item(shapeMisses_, name)++;
        if (keeping) {
            keepShape(b, tag, {opened.name.from - 1, closed + 1}, {value, text}, skipped);
        }
        if (value.from >= 0) {
            count_ = tag;
            emit({XMLSCAN_PLAIN, name, value.from, value.to});
            return closed;
        }
        item(events_, static_cast<std::ptrdiff_t>(tag) * 4) = XMLSCAN_COMPACT;
        emit({XMLSCAN_CONTENT, child, skipped ? -1 : text.from, skipped ? -1 : text.to});
        return closed;
    }

    // What of a compact element is left out of its shape: a plain one's
    // value (from -1 for none), and its child's text.
    struct Holes {
        Span value;
        Span text;
    };

    // The compact element whole, whose tag's events begin at tag, kept as
    // a shape when it has a child and is short: a plain one (whose value
    // is a hole) with no events, any other with its attributes'.
    void keepShape(Bytes b, int32_t tag, Span whole, Holes holes, bool skipped)
    {
        const int32_t element = item(events_, static_cast<std::ptrdiff_t>(tag) * 4 + 1);
        const bool plain = holes.value.from >= 0;
        const int32_t events = plain ? 0 : count_ - tag - 1;
        const int32_t hole = plain ? -1 : varyingAttribute(tag);
        if (hole >= 0) {
            const int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(tag + 1 + hole) * 4;
            holes.value = {event[2], event[3]};
        }
        const int32_t left = holes.text.to - holes.text.from +
                             (holes.value.from < 0 ? 0 : holes.value.to - holes.value.from);
        if (holes.text.from < 0 || events > SHAPE_EVENTS ||
            whole.to - whole.from - left > static_cast<int32_t>(SHAPE_BYTES)) {
            return;
        }
        Shape& s = item(shapes_, nextShape_);
        nextShape_ = (nextShape_ + 1) % static_cast<int32_t>(SHAPES);
        s.element = element;
        s.skipped = skipped;
        s.events = events;
        s.plain = plain;
        s.hole = hole;
        s.holeLength = holes.value.to - holes.value.from;
        for (int32_t e = 0; e < s.events; e++) {
            const int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(tag + 1 + e) * 4;
            item(s.attributes,
                 e) = {event[0], event[1], event[2] - whole.from, event[3] - whole.from};
        }
        // The bytes but the holes', which stand in order: the value in the
        // tag, the text after it.
        int32_t at = 0;
        const auto copy = [&](int32_t from, int32_t to) {
            std::memcpy(s.bytes.data() + at, b.b + from, static_cast<std::size_t>(to - from));
            at += to - from;
        };
        int32_t from = whole.from;
        s.valueAt = -1;
        if (holes.value.from >= 0) {
            copy(from, holes.value.from);
            s.valueAt = at;
            from = holes.value.to;
        }
        copy(from, holes.text.from);
        s.textAt = at;
        copy(holes.text.to, whole.to);
        s.length = at;
    }

    // Of a compact element's attributes' events, whose tag's events begin
    // at tag, the first whose value may change from one element to the
    // next without changing how the element is read: no entity in it, and
    // it is not what makes an element's content skipped or an element
    // plain. -1 for none.
    [[nodiscard]] int32_t varyingAttribute(int32_t tag) const
    {
        const Plain plain = item(plain_, item(events_, static_cast<std::ptrdiff_t>(tag) * 4 + 1));
        for (int32_t e = tag + 1; e < count_; e++) {
            const int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(e) * 4;
            if (event[0] == XMLSCAN_ATTRIBUTE && event[1] != skipping_.attribute &&
                event[1] != plain.type && event[1] != plain.value) {
                return e - tag - 1;
            }
        }
        return -1;
    }

    // The element at lt, whose tag's name is read, when it is compact and
    // has the shape of one kept: its events given, and the '>' that closes
    // it; else -1, and it is read byte by byte.
    int32_t shaped(Bytes b, int32_t lt, Name found)
    {
        const int32_t name = found.index;
        if (name < 0 || item(compactChild_, name) < 0 || !shaping(name)) {
            return -1;
        }
        for (const Shape& s : shapes_) {
            if (s.element != name) {
                continue;
            }
            Holes holes{};
            const int32_t end = fits(b, lt, s, holes);
            if (end < 0) {
                continue;
            }
            item(shapeMisses_, name) = 0;
            if (s.plain) {
                emit({XMLSCAN_PLAIN, name, holes.value.from, holes.value.to});
                return end;
            }
            // The attributes after the hole stand as much later as its
            // value is longer.
            const int32_t holeEnd = s.valueAt + s.holeLength;
            const int32_t later = holes.value.to - holes.value.from - s.holeLength;
            emit({XMLSCAN_COMPACT, name, s.events, 0});
            for (int32_t e = 0; e < s.events; e++) {
                const Event& a = item(s.attributes, e);
                const int32_t shift = a.from >= holeEnd ? later : 0;
                emit(e == s.hole ? Event{a.kind, a.name, holes.value.from, holes.value.to}
                                 : Event{a.kind, a.name, lt + a.from + shift, lt + a.to + shift});
            }
            const int32_t child = item(compactChild_, name);
            emit({XMLSCAN_CONTENT,
                  child,
                  s.skipped ? -1 : holes.text.from,
                  s.skipped ? -1 : holes.text.to});
            return end;
        }
        return -1;
    }

    // The quote that ends a value that begins where room, which lies
    // within the bytes, begins, and that ends within it; or -1.
    static int32_t valueEnd(Bytes b, Span room, uint8_t quote)
    {
        for (int32_t end = room.from; end < room.to; end++) {
            if (b[end] == quote) {
                return end;
            }
        }
        return -1;
    }

    // Whether the bytes of span hold c.
    static bool holds(Bytes b, Span span, uint8_t c)
    {
        for (int32_t i = span.from; i < span.to; i++) {
            if (b[i] == c) {
                return true;
            }
        }
        return false;
    }

    // Whether the bytes at lt are those of the shape but for its holes,
    // all of them within the bytes: the '>' that closes the element, with
    // the holes put in holes; else -1.
    static int32_t fits(Bytes b, int32_t lt, const Shape& s, Holes& holes)
    {
        int32_t i = lt;
        const int32_t head = s.valueAt >= 0 ? s.valueAt : s.textAt;
        if (head > b.n - i || !sameBytes(b.b + i, s.bytes.data(), head)) {
            return -1;
        }
        i += head;
        if (s.valueAt >= 0) {
            // Up to the quote that closes it: a plain number's bytes, or
            // an attribute's with no entity.
            constexpr int32_t LONGEST_NUMBER = 10;
            constexpr int32_t LONGEST_ATTRIBUTE = 32;
            const uint8_t quote = item(s.bytes, head);
            const int32_t longest = s.plain ? LONGEST_NUMBER : LONGEST_ATTRIBUTE;
            const int32_t end = valueEnd(b, {i, b.n - i <= longest ? b.n : i + longest + 1}, quote);
            holes.value = {i, end};
            if (end < 0 || (s.plain ? !plainNumber(b, holes.value) : holds(b, holes.value, '&'))) {
                return -1;
            }
            const int32_t middle = s.textAt - s.valueAt;
            if (middle > b.n - end || !sameBytes(b.b + end, s.bytes.data() + s.valueAt, middle)) {
                return -1;
            }
            i = end + middle;
        }
        const int32_t reach = b.n - i < SHAPE_TEXT ? b.n : i + SHAPE_TEXT;
        int32_t end = i;
        while (end < reach && b[end] != '<') {
            end++;
        }
        const int32_t tail = s.length - s.textAt;
        if (end >= reach || tail > b.n - end ||
            !sameBytes(b.b + end, s.bytes.data() + s.textAt, tail)) {
            return -1;
        }
        holes.text = {i, end};
        return end + tail - 1;
    }

    // The value of a plain element, whose tag's events begin at tag: of
    // the wanted attributes it has its type, with one of plainValues(),
    // and its value, a plain whole number, and no other; from -1 for any
    // other element.
    [[nodiscard]] Span plainValueOf(Bytes b, int32_t tag) const
    {
        const Span none{-1, -1};
        const Plain plain = item(plain_, item(events_, static_cast<std::ptrdiff_t>(tag) * 4 + 1));
        if (plain.type < 0 || count_ - tag - 1 != 2) {
            return none;
        }
        Span type = none;
        Span value = none;
        for (int32_t e = tag + 1; e < count_; e++) {
            const int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(e) * 4;
            if (event[0] != XMLSCAN_ATTRIBUTE) {
                return none;
            }
            if (event[1] == plain.type) {
                type = {event[2], event[3]};
            } else if (event[1] == plain.value) {
                value = {event[2], event[3]};
            }
        }
        if (type.from < 0 || value.from < 0 || plainValues_.indexOf(b.b, type.from, type.to) < 0 ||
            !plainNumber(b, value)) {
            return none;
        }
        return value;
    }

    // Whether the bytes of value are a whole number written plainly, in at
    // most nine digits: a minus or no sign, and no leading zero (-12, 0, 7).
    static bool plainNumber(Bytes b, Span value)
    {
        constexpr int32_t MOST_DIGITS = 9;
        int32_t i = value.from;
        if (i < value.to && b[i] == '-') {
            i++;
        }
        const int32_t digits = value.to - i;
        if (digits < 1 || digits > MOST_DIGITS || (b[i] == '0' && digits > 1)) {
            return false;
        }
        for (; i < value.to; i++) {
            if (b[i] < '0' || b[i] > '9') {
                return false;
            }
        }
        return true;
    }

    // The compact child at i: its tag, a name alone, of the name of index
    // child, then its text (put in text) and its closing tag, whose '>' it
    // gives; NOT_COMPACT or MORE as a closing tag is.
    [[nodiscard]] int32_t childEnd(Bytes b, int32_t i, int32_t child, Span& text) const
    {
        if (i >= b.n) {
            return MORE;
        }
        if (b[i] != '<') {
            return NOT_COMPACT;
        }
        const Span name{i + 1, -1};
        int32_t local = name.from;
        for (i = name.from; i < b.n && b[i] != '>'; i++) {
            const uint8_t c = b[i];
            if (c <= SPACE || c == '/' || c == '!' || c == '?' || c == '<' || isQuote(c)) {
                return NOT_COMPACT;
            }
            local = c == ':' ? i + 1 : local;
        }
        if (i == b.n) {
            return MORE;
        }
        if (elements_.indexOf(b.b, local, i) != child) {
            return NOT_COMPACT;
        }
        const Span childName{name.from, i};
        const int32_t from = i + 1;
        for (i = from; i < b.n && b[i] != '<'; i++) {
        }
        const int32_t closed = closingTag(b, i, childName);
        text = {from, i};
        return closed;
    }

    // The '>' of the closing tag </name> at at, whose name's bytes stand
    // at name; NOT_COMPACT when other bytes stand there, MORE when they
    // end first.
    static int32_t closingTag(Bytes b, int32_t at, Span name)
    {
        // The bytes that stand, each as it must be; MORE when they are all
        // right, but fewer than the tag.
        const int32_t last = at + 2 + name.to - name.from; // its '>'
        const int32_t standing = last < b.n ? last : b.n;
        if ((at < standing && b[at] != '<') || (at + 1 < standing && b[at + 1] != '/')) {
            return NOT_COMPACT;
        }
        if (last >= b.n) {
            for (int32_t i = at + 2; i < standing; i++) {
                if (b[i] != b[name.from + i - at - 2]) {
                    return NOT_COMPACT;
                }
            }
            return MORE;
        }
        if (!sameBytes(b.b + at + 2, b.b + name.from, name.to - name.from)) {
            return NOT_COMPACT;
        }
        return b[last] == '>' ? last : NOT_COMPACT;
    }

    // A tag inside an element whose content is skipped: none is an event
    // but the skipped element's own closing tag, which ends the skipping.
    int32_t skipped(Bytes b, int32_t nameEnd, bool closing, int32_t name)
    {
        const int32_t end = b.tagEnd(nameEnd, closing);
        if (end < 0) {
            return -1;
        }
        if (!closing) {
            depth_ += b[end - 1] == '/' ? 0 : 1;
            return end;
        }
        depth_--;
        if (depth_ < skippedFrom_) {
            skippedFrom_ = -1;
            if (name >= 0) {
                emit({XMLSCAN_CLOSE, name, 0, 0});
            }
        }
        return end;
    }

    // Whether the content of the element whose tag's events begin at tag
    // is skipped: it is one of skipping's elements, and the attribute
    // named has one of its values.
    bool skips(Bytes b, int32_t tag)
    {
        const int32_t* open = events_.data() + static_cast<std::ptrdiff_t>(tag) * 4;
        const auto bit = uint64_t{1} << static_cast<uint32_t>(open[1]);
        if (skipping_.attribute < 0 || (skipping_.elements & bit) == 0) {
            return false;
        }
        for (int32_t e = tag + 1; e < count_; e++) {
            const int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(e) * 4;
            if (event[1] == skipping_.attribute) {
                return event[0] == XMLSCAN_ATTRIBUTE &&
                       skipValues_.indexOf(b.b, event[2], event[3]) >= 0;
            }
        }
        return false;
    }

    // An attribute at i: the end of its name's prefix (local), of its name
    // and of its value, whose quote stands at quote; its name's index among
    // the wanted ones (-1: not wanted).
    struct Attribute {
        int32_t local;
        int32_t nameEnd;
        int32_t index;
        int32_t quote;
        int32_t end;
        bool entities; // its value holds an '&'
    };

    // The attribute whose name begins at i, or false where the bytes hold
    // none. With plain, a name that holds a '>' or a quote is none either.
    bool attributeAt(Bytes b, int32_t i, bool plain, Attribute& a)
    {
        const int32_t from = i;
        const auto ends = [](uint8_t c) { return item(nameBytes, c) == NAME_END; };
        const SeenNames::Seen seen = seenAttributes_.find(b, i, ends);
        if (seen.length > 0) {
            a.local = i + seen.local;
            a.nameEnd = i + seen.length;
            a.index = seen.index;
            return valueAt(b, a.nameEnd, a);
        }
        a.local = i;
        for (; i < b.n; i++) {
            // One look at a table for the most bytes, which are a name's.
            const uint8_t kind = item(nameBytes, b[i]);
            if (kind == NAME_LETTER) {
                continue;
            }
            if (kind == NAME_END) {
                break;
            }
            if (kind == NAME_MARKUP && plain) {
                return false;
            }
            if (kind == NAME_PREFIX) {
                a.local = i + 1;
            }
        }
        a.nameEnd = i;
        if (from == i || i == b.n) {
            return false;
        }
        a.index = attributes_.indexOf(b.b, a.local, a.nameEnd);
        seenAttributes_.keep(b.b + from, {i - from, a.local - from, a.index}, [](uint8_t c) {
            const uint8_t kind = item(nameBytes, c);
            return kind == NAME_LETTER || kind == NAME_PREFIX;
        });
        return valueAt(b, i, a);
    }

    // The '=' and the quoted value of the attribute whose name ends at i.
    static bool valueAt(Bytes b, int32_t i, Attribute& a)
    {
        while (i < b.n && b[i] <= SPACE) {
            i++;
        }
        if (i >= b.n || b[i] != '=') {
            return false;
        }
        i++;
        while (i < b.n && b[i] <= SPACE) {
            i++;
        }
        if (i >= b.n || !isQuote(b[i])) {
            return false;
        }
        // The value, up to its closing quote, in one pass that also sees
        // whether it holds entities.
        a.quote = i;
        a.end = -1;
        a.entities = false;
        const uint8_t quote = b[i];
        for (i++; i < b.n; i++) {
            const uint8_t c = b[i];
            if (c == quote) {
                a.end = i;
                return true;
            }
            a.entities = a.entities || c == '&';
        }
        return false;
    }

    // The wanted attributes of a tag's bytes from i, as events after its
    // own: the value of each, the last one where a name stands twice (as
    // office:value-type and calcext:value-type do).
    //
    // With plain, the bytes run past the tag, and it is read in one pass
    // while its end is found: that end ('>'), or -1 when the bytes end
    // first or the tag holds anything but plain attributes, such as a name
    // with a quote. Such a tag is read again without plain once its end is
    // known, over its bytes alone, where the reading stops at the first
    // bytes that are no attribute; plain reads as that does.
    int32_t readAttributes(Bytes b, int32_t i, bool plain)
    {
        const int32_t first = count_;
        Attribute a{};
        for (;;) {
            while (i < b.n && b[i] <= SPACE) {
                i++;
            }
            if (plain && i < b.n && b[i] == '>') {
                return i;
            }
            if (plain && i < b.n && b[i] == '/') {
                return i + 1 < b.n && b[i + 1] == '>' ? i + 1 : -1;
            }
            if (!attributeAt(b, i, plain, a)) {
                return -1;
            }
            found(first, a);
            i = a.end + 1;
        }
    }

    // An attribute of the tag whose attributes' events begin at first, as
    // an event when its name is wanted; of two with one name, the later.
    void found(int32_t first, const Attribute& a)
    {
        const int32_t name = a.index;
        if (name < 0) {
            return;
        }
        int32_t e = first;
        while (e < count_ && item(events_, static_cast<std::ptrdiff_t>(e) * 4 + 1) != name) {
            e++;
        }
        if (e == count_) {
            count_++;
        }
        int32_t* event = events_.data() + static_cast<std::ptrdiff_t>(e) * 4;
        event[0] = a.entities ? XMLSCAN_ATTRIBUTE_ENTITIES : XMLSCAN_ATTRIBUTE;
        event[1] = name;
        event[2] = a.quote + 1;
        event[3] = a.end;
    }
};

// The zip's CRC-32, sixteen bytes at a time: table[k][x] is the CRC of the
// byte x followed by k zero bytes.
constexpr uint32_t CRC_POLYNOMIAL = 0xEDB88320U;
constexpr std::size_t CRC_TABLES = 16;
constexpr std::size_t BYTE_VALUES = 256;
constexpr uint32_t LOW_BYTE = 0xFFU;
constexpr uint32_t BITS = 8;
using CrcTable = std::array<std::array<uint32_t, BYTE_VALUES>, CRC_TABLES>;

constexpr CrcTable makeCrcTable()
{
    CrcTable table{};
    for (uint32_t n = 0; n < BYTE_VALUES; n++) {
        uint32_t c = n;
        for (uint32_t k = 0; k < BITS; k++) {
            c = (c & 1U) != 0 ? CRC_POLYNOMIAL ^ (c >> 1U) : c >> 1U;
        }
        table[0][n] = c;
    }
    for (std::size_t k = 1; k < CRC_TABLES; k++) {
        for (std::size_t n = 0; n < BYTE_VALUES; n++) {
            const uint32_t before = table[k - 1][n];
            table[k][n] = (before >> BITS) ^ table[0][before & LOW_BYTE];
        }
    }
    return table;
}
constexpr CrcTable crcTable = makeCrcTable();

uint32_t crcOf(uint32_t crc, const uint8_t* b, int32_t n)
{
    constexpr auto STEP = static_cast<int32_t>(CRC_TABLES);
    constexpr std::size_t CRC_BYTES = 4;
    uint32_t c = ~crc;
    int32_t i = 0;
    for (; i <= n - STEP; i += STEP) {
        // The CRC's bytes join the first four; each byte is then taken by
        // the table of the zeros that follow it.
        uint32_t next = 0;
        for (std::size_t k = 0; k < CRC_TABLES; k++) {
            uint32_t x = b[i + static_cast<int32_t>(k)];
            if (k < CRC_BYTES) {
                x ^= (c >> (BITS * k)) & LOW_BYTE;
            }
            next ^= item(item(crcTable, static_cast<std::ptrdiff_t>(CRC_TABLES - 1 - k)),
                         static_cast<std::ptrdiff_t>(x));
        }
        c = next;
    }
    for (; i < n; i++) {
        c = item(crcTable[0], static_cast<std::ptrdiff_t>((c ^ b[i]) & LOW_BYTE)) ^ (c >> BITS);
    }
    return ~c;
}

// The module's one scanner: its state is the module's memory, which the
// page's reader sets before each scan.
Scanner scanner; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

Names& names(int32_t which)
{
    return which == 0   ? scanner.elements()
           : which == 1 ? scanner.attributes()
           : which == 2 ? scanner.skipValues()
                        : scanner.plainValues();
}

} // namespace

#if defined(__wasm__)
// The bytes stand at the end of the module's data, where the memory that
// the script grows begins.
extern "C" uint8_t __heap_base; // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define XMLSCAN_EXPORT(name) __attribute__((export_name(name)))
#else
namespace {
// Elsewhere (the fuzzer), in a room of a fixed size.
std::array<uint8_t, XMLSCAN_ROOM>
    room; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
} // namespace
#define XMLSCAN_EXPORT(name)
#endif

extern "C" {

XMLSCAN_EXPORT("input") uint8_t* xmlscan_input()
{
#if defined(__wasm__)
    return &__heap_base;
#else
    return room.data();
#endif
}

XMLSCAN_EXPORT("events") int32_t* xmlscan_events()
{
    return scanner.events();
}

XMLSCAN_EXPORT("count") int32_t xmlscan_count()
{
    return scanner.count();
}

XMLSCAN_EXPORT("full") int32_t xmlscan_full()
{
    return scanner.full() ? 1 : 0;
}

XMLSCAN_EXPORT("depth") double xmlscan_depth()
{
    return static_cast<double>(scanner.depth());
}

XMLSCAN_EXPORT("setDepth") void xmlscan_set_depth(double depth)
{
    scanner.setDepth(static_cast<int64_t>(depth));
}

XMLSCAN_EXPORT("skipping") double xmlscan_skipping()
{
    return static_cast<double>(scanner.skippedFrom());
}

XMLSCAN_EXPORT("setSkipping") void xmlscan_set_skipping(double depth)
{
    scanner.setSkippedFrom(static_cast<int64_t>(depth));
}

XMLSCAN_EXPORT("skipWhen") void xmlscan_skip_when(uint32_t low, uint32_t high, int32_t attribute)
{
    constexpr uint32_t HALF = 32;
    scanner.skipWhen({uint64_t{high} << HALF | low, attribute});
}

XMLSCAN_EXPORT("compact") void xmlscan_compact(int32_t element, int32_t child)
{
    scanner.compact(element, child);
}

XMLSCAN_EXPORT("plain") void xmlscan_plain(int32_t element, int32_t type, int32_t value)
{
    scanner.plain(element, type, value);
}

XMLSCAN_EXPORT("shapes") void xmlscan_shapes(int32_t on)
{
    scanner.shapeWhen(on != 0);
}

XMLSCAN_EXPORT("capacity") int32_t xmlscan_capacity()
{
    return XMLSCAN_EVENTS;
}

XMLSCAN_EXPORT("nameLimit") int32_t xmlscan_name_limit()
{
    return XMLSCAN_NAMES;
}

XMLSCAN_EXPORT("nameRoom") int32_t xmlscan_name_room()
{
    return XMLSCAN_NAME_BYTES;
}

XMLSCAN_EXPORT("names") uint8_t* xmlscan_names(int32_t which)
{
    return names(which).bytes();
}

XMLSCAN_EXPORT("lengths") int32_t* xmlscan_lengths(int32_t which)
{
    return names(which).lengths();
}

XMLSCAN_EXPORT("want") int32_t xmlscan_want(int32_t which, int32_t n)
{
    if (which == 0) {
        scanner.noneCompact();
    }
    scanner.forgetNames();
    return names(which).take(n) ? 1 : 0;
}

XMLSCAN_EXPORT("crc") uint32_t xmlscan_crc(uint32_t crc, int32_t from, int32_t to)
{
    return crcOf(crc, xmlscan_input() + from, to - from);
}

XMLSCAN_EXPORT("scan") int32_t xmlscan_scan(int32_t at, int32_t n)
{
    return scanner.scan(Bytes{xmlscan_input(), n}, at);
}
}
