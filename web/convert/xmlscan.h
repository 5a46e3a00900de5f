// The scanner of the page's XML reader (xmlscan.cpp): in the page, the
// exports of its WebAssembly module, by the names in quotes; elsewhere
// (the fuzzer), plain functions.
#ifndef VIZSGA_XMLSCAN_H
#define VIZSGA_XMLSCAN_H

#include <cstdint>

// What an event is: four numbers (kind, the name's index, from, to).
// An OPEN or EMPTY event is followed by its attributes' events: as many as
// its from says.
enum : int32_t {
    XMLSCAN_OPEN = 0,  // a wanted element's tag <name ...>
    XMLSCAN_CLOSE = 1, // </name>
    XMLSCAN_EMPTY = 2, // <name .../>: opens and closes
    XMLSCAN_TEXT = 3,  // text with entities: from..to its bytes
    XMLSCAN_CDATA = 4, // a CDATA section's text, taken as it stands
    // After an OPEN or EMPTY, its attributes that are wanted: the name's
    // index among the attributes, from..to the value's bytes.
    XMLSCAN_ATTRIBUTE = 5,
    XMLSCAN_ATTRIBUTE_ENTITIES = 6, // the value holds entities
    // A compact element whole (see "compact"): as OPEN, with its attributes'
    // events after it, and then one CONTENT event.
    XMLSCAN_COMPACT = 7,
    // Its content: the child's index, from..to the child's text with
    // entities; from and to -1 when it has no child (or its content is
    // skipped).
    XMLSCAN_CONTENT = 8,
    // A plain element whole (see "plain"), in place of its COMPACT event
    // and the events after it: from..to its value's bytes.
    XMLSCAN_PLAIN = 9,
};

enum : int32_t {
    XMLSCAN_EVENTS = 16384,     // the most events of one scan
    XMLSCAN_NAMES = 64,         // the most names of elements, and of attributes
    XMLSCAN_NAME_BYTES = 2048,  // the room for their bytes
    XMLSCAN_ROOM = 1024 * 1024, // the room for the bytes, but in the page
    // How far past a compact element's tag the scan looks for its end
    // before it reads the element as any other.
    XMLSCAN_COMPACT_REACH = 4096,
};

extern "C" {
uint8_t* xmlscan_input();             // "input": where the bytes stand
int32_t* xmlscan_events();            // "events"
int32_t xmlscan_count();              // "count": events of the last scan
int32_t xmlscan_full();               // "full": it stopped for want of room
double xmlscan_depth();               // "depth": elements open
void xmlscan_set_depth(double depth); // "setDepth"
int32_t xmlscan_capacity();           // "capacity": XMLSCAN_EVENTS
int32_t xmlscan_name_limit();         // "nameLimit": XMLSCAN_NAMES
int32_t xmlscan_name_room();          // "nameRoom": XMLSCAN_NAME_BYTES
// "names": 0 elements, 1 attributes, 2 skip values, 3 plain values
uint8_t* xmlscan_names(int32_t which);
int32_t* xmlscan_lengths(int32_t which);        // "lengths"
int32_t xmlscan_want(int32_t which, int32_t n); // "want"
int32_t xmlscan_scan(int32_t at, int32_t n);    // "scan"
// "skipWhen": the content of the elements whose indexes are the bits of
// low and high is skipped, no event but their own closing tags, when the
// attribute of this index (-1: none) has one of the skip values
void xmlscan_skip_when(uint32_t low, uint32_t high, int32_t attribute);
// "compact": the element of this index is compact when its content is
// nothing, or only a child of the index child with text and no attribute
// (<c r="B2"><v>12</v></c>): one COMPACT event then; child -1: none is.
// Giving the elements' names makes none compact.
void xmlscan_compact(int32_t element, int32_t child);
// "plain": the compact element of this index is plain when, of the wanted
// attributes, it has only the attribute of index type, with one of the
// plain values, and that of index value, a whole number written plainly
// in at most nine digits (-12, 0, 7): one PLAIN event then, whatever its
// content; type -1: none is. Giving the elements' names makes none plain.
void xmlscan_plain(int32_t element, int32_t type, int32_t value);
// "shapes": compact elements are matched against the shapes of those
// read before them (1, as at the start), or read byte by byte (0): the
// events are the same either way
void xmlscan_shapes(int32_t on);
double xmlscan_skipping();               // "skipping": the depth skipped from, -1 none
void xmlscan_set_skipping(double depth); // "setSkipping"
// "crc": the zip's CRC-32 of the bytes from..to, carried on from crc
uint32_t xmlscan_crc(uint32_t crc, int32_t from, int32_t to);
}

#endif
