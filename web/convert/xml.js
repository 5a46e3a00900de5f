// A reader of the little XML that workbooks hold, fed the UTF-8 bytes in
// pieces as they are inflated, so that a sheet is never held whole. The
// handler names the elements it wants, by local name (no prefix):
// opens[name](tag) is called when one opens, with the tag's attributes
// readable through tag.get() and tag.read(), and closes[name]() when it
// closes. Text goes to text(t) while the handler's collecting is true;
// other text is never decoded. An element that the handler names in
// compact ({ c: { child: 'v', take(tag) } }) and that holds nothing, or
// only that child with a text and no attribute, as most cells of a sheet
// are written, is given to take(tag) whole instead, the child's text read
// with tag.content() (null when it has none); any other is read as above.
// A compact element may also be plain ({ c: { child, take, plain: { type,
// values, value, take(value) } } }): one whose only attributes read are
// the attribute type, with one of the values, and the attribute value, a
// whole number written plainly in at most nine digits (-12, 0, 7), as
// most cells of numbers are written. It is given to plain.take(value)
// with that number alone, whatever it holds: as a number, or as its text
// for "-0", which no number writes back.
// The markup is read as bytes, by a scanner
// in WebAssembly (xmlscan.cpp) that finds the tags of the elements wanted
// and the values of the attributes named; only the text and attributes
// asked for become strings, which is why a sheet of millions of cells
// reads in seconds. Only the five entities of XML and
// character references are decoded: no other entity is expanded, and
// nothing is ever fetched. Comments, processing instructions and the
// document type are skipped.
const ENTITY = /&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);/g;
const NAMED = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

export function decode(text) {
  if (!text.includes('&')) return text;
  return text.replace(ENTITY, (_, name) => {
    if (name[0] !== '#') return NAMED[name];
    const code = name[1] === 'x' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
    return code <= 0x10FFFF ? String.fromCodePoint(code) : '\uFFFD';
  });
}

const AMP = 0x26;

const isSpace = (c) => c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D;

// The text of UTF-8 bytes. Bytes that are no UTF-8 (a part written in
// another encoding than the one it declares) end the reading with
// NotUtf8: decoded as they stand, each accented letter would be wrong.
export class NotUtf8 extends Error {}
const utf8 = new TextDecoder('utf-8', { fatal: true });
function utf8Text(bytes) {
  try {
    return utf8.decode(bytes);
  } catch (e) {
    throw new NotUtf8();
  }
}

// The text of the UTF-8 bytes from..to of a short text (a name in a cell),
// decoded here, as strictly as the decoder above: a call of the decoder
// costs some engines more than such a text's letters. NotUtf8 for bytes
// that are no UTF-8: a stray continuation byte, a character cut short, a
// longer form than the character needs, a surrogate, or past U+10FFFF.
const SHORT_TEXT = 64;
const units = new Uint16Array(2 * SHORT_TEXT);
// An array of n numbers for each n, made once, which the units are copied
// into: a plain array is spread into arguments at once, where a typed one,
// or a view made for each text, costs more than the text's letters.
const unitsUpTo = Array.from({ length: units.length + 1 }, (_, n) => new Array(n).fill(0));
function shortUtf8Text(b, from, to) {
  let n = 0;
  // A byte-order mark at the start is no letter, as the decoder takes it.
  const start = to - from >= 3 && b[from] === 0xEF && b[from + 1] === 0xBB && b[from + 2] === 0xBF ? from + 3 : from;
  for (let i = start; i < to;) {
    const c = b[i];
    if (c < 0x80) {
      units[n++] = c;
      i++;
      continue;
    }
    let code;
    let more;
    let least;
    if (c >= 0xC2 && c <= 0xDF) {
      code = c & 0x1F;
      more = 1;
      least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      code = c & 0x0F;
      more = 2;
      least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      code = c & 0x07;
      more = 3;
      least = 0x10000;
    } else {
      throw new NotUtf8();
    }
    if (i + more >= to) throw new NotUtf8();
    for (let k = 1; k <= more; k++) {
      const next = b[i + k];
      if ((next & 0xC0) !== 0x80) throw new NotUtf8();
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) throw new NotUtf8();
    if (code >= 0x10000) {
      units[n++] = 0xD800 + ((code - 0x10000) >> 10);
      units[n++] = 0xDC00 + ((code - 0x10000) & 0x3FF);
    } else {
      units[n++] = code;
    }
    i += more + 1;
  }
  const codes = unitsUpTo[n];
  for (let k = 0; k < n; k++) codes[k] = units[k];
  return String.fromCharCode.apply(null, codes);
}
const encoder = new TextEncoder();
// Short ASCII values (numbers, types, styles: most values of a sheet) are
// each made once and then found again by their bytes, packed into a
// number: no two values of up to seven such bytes pack alike. A string
// found again is also one whose hash the engine knows, which makes
// comparing and looking it up cheap.
const SHORT = 7;
const CACHE_SLOTS = 4096;
const cachedKeys = new Float64Array(CACHE_SLOTS).fill(-1);
const cachedTexts = new Array(CACHE_SLOTS).fill('');
const ONE = Array.from({ length: 128 }, (_, c) => String.fromCharCode(c));
// The whole numbers of up to three digits, the values of most cells.
const DECIMAL = Array.from({ length: 1000 }, (_, n) => String(n));

// The text of bytes from..to, its entities decoded. A short one in ASCII
// is made without the decoder, whose every call costs more than such a
// text.
export function textOf(b, from, to) {
  if (to - from === 1) {
    const c = b[from];
    if (c < 0x80 && c !== AMP) return ONE[c];
  } else if (to - from <= SHORT) {
    if (to - from <= 3 && b[from] > 0x30 && b[from] <= 0x39) {
      let n = 0;
      let i = from;
      for (; i < to && b[i] >= 0x30 && b[i] <= 0x39; i++) n = n * 10 + b[i] - 0x30;
      if (i === to) return DECIMAL[n];
    }
    let key = to - from; // "0" and "\0\0" apart
    let h = 0;
    let i = from;
    for (; i < to; i++) {
      const c = b[i];
      if (c >= 0x80 || c === AMP) break;
      key = key * 128 + c;
      h = (Math.imul(h, 31) + c) | 0;
    }
    if (i === to) {
      const slot = (h ^ (h >>> 12)) & (CACHE_SLOTS - 1);
      if (cachedKeys[slot] === key) return cachedTexts[slot];
      let text = '';
      for (let k = from; k < to; k++) text += String.fromCharCode(b[k]);
      cachedKeys[slot] = key;
      cachedTexts[slot] = text;
      return text;
    }
  }
  if (to - from <= SHORT_TEXT) return shortText(b, from, to);
  return decode(utf8Text(b.subarray(from, to)));
}

// Short texts past ASCII (names, most of them) are kept as they are
// decoded, with their bytes, and found again by them: a sheet that writes
// each cell's text where it stands, as an .ods does, writes the same
// names and words again and again. A text with an entity is decoded each
// time.
const TEXT_SLOTS = 1024;
const textLengths = new Int32Array(TEXT_SLOTS).fill(-1);
const textBytes = new Uint8Array(TEXT_SLOTS * SHORT_TEXT);
const texts = new Array(TEXT_SLOTS).fill('');
function shortText(b, from, to) {
  const n = to - from;
  let h = n;
  for (let i = from; i < to; i++) {
    const c = b[i];
    if (c === AMP) return decode(shortUtf8Text(b, from, to));
    h = (Math.imul(h, 31) + c) | 0;
  }
  const slot = (h ^ (h >>> 15)) & (TEXT_SLOTS - 1);
  const at = slot * SHORT_TEXT;
  if (textLengths[slot] === n) {
    let i = 0;
    while (i < n && textBytes[at + i] === b[from + i]) i++;
    if (i === n) return texts[slot];
  }
  const text = shortUtf8Text(b, from, to);
  textLengths[slot] = n;
  textBytes.set(b.subarray(from, to), at);
  texts[slot] = text;
  return text;
}

// The whole number that the bytes from..to write plainly (-12, 0, 7: a
// minus or no sign, one to nine digits, no leading zero), as a number,
// with no string made; null for any other bytes ("-0", which no number
// writes back, "007", "1.5", "&#49;").
export function plainWhole(b, from, to) {
  const negative = from < to && b[from] === 0x2D;
  const start = negative ? from + 1 : from;
  if (to - start < 1 || to - start > 9 || (b[start] === 0x30 && to - start > 1)) return null;
  let n = 0;
  for (let i = start; i < to; i++) {
    const c = b[i];
    if (c < 0x30 || c > 0x39) return null;
    n = n * 10 + c - 0x30;
  }
  if (!negative) return n;
  return n === 0 ? null : -n;
}

// The attributes of the tag in hand, as the scanner found them: the
// events from..to after its own, one for each wanted attribute it has.
class Tag {
  constructor() {
    this.b = null;
    this.events = null;
    this.from = 0;
    this.to = 0;
    this.contentFrom = -1; // of a compact element: its child's text, -1 for none
    this.contentTo = -1;
  }

  // A compact element's child's text, decoded, or null when it has none.
  content() {
    return this.contentFrom < 0 ? null : textOf(this.b, this.contentFrom, this.contentTo);
  }

  // A compact element's child's text as the whole number that it writes
  // plainly (see plainWhole), or null, as for no text.
  plainContent() {
    return this.contentFrom < 0 ? null : plainWhole(this.b, this.contentFrom, this.contentTo);
  }

  // Where the values of the attributes that names lists (made by names())
  // stand, for a reader that reads them from their bytes (this.b) itself:
  // spans[2k] and spans[2k + 1] are the k-th one's from and to, -1 for one
  // that the tag lacks. False when a value holds an entity, which only
  // read() decodes: spans then tell nothing.
  spans(names, spans) {
    const events = this.events;
    const places = names.places;
    for (let k = 0; k < spans.length; k++) spans[k] = -1;
    for (let e = this.from; e < this.to; e += 4) {
      const id = events[e + 1];
      const k = id < places.length ? places[id] : -1;
      if (k < 0) continue;
      if (events[e] === ATTRIBUTE_ENTITIES) return false;
      spans[2 * k] = events[e + 2];
      spans[2 * k + 1] = events[e + 3];
    }
    return true;
  }

  // The values of the attributes that names lists (made by names()), in
  // its order, decoded, null for those the tag lacks: an array that the
  // next tag's reading fills again.
  read(names) {
    const b = this.b;
    const events = this.events;
    const places = names.places;
    const converts = names.converts;
    const values = names.values;
    const count = values.length;
    for (let k = 0; k < count; k++) values[k] = null;
    for (let e = this.from; e < this.to; e += 4) {
      const id = events[e + 1];
      const k = id < places.length ? places[id] : -1;
      if (k < 0) continue;
      const from = events[e + 2];
      const to = events[e + 3];
      const convert = converts[k];
      if (convert === null) {
        values[k] = textOf(b, from, to);
      } else if (events[e] === ATTRIBUTE_ENTITIES) {
        const decoded = encoder.encode(textOf(b, from, to));
        values[k] = convert(decoded, 0, decoded.length);
      } else {
        values[k] = convert(b, from, to);
      }
    }
    return values;
  }

  // The value of the attribute of this local name, decoded, or null.
  get(name) {
    let one = single.get(name);
    if (one === undefined) single.set(name, one = names(name));
    return this.read(one)[0];
  }
}

// Every attribute name that is read, by local name (no prefix), and its
// index for the scanner, which looks for them all in every wanted tag. A
// name must be known before a reading begins: one first named while a
// reader's handler runs is a fault of the handler, as the scanner has
// passed its tags over.
const attributeIds = new Map();
let dispatching = false;

// Attribute names to read from tags, by local name (no prefix). A name
// may come as [name, convert]: its value is then convert(b, from, to) of
// the value's bytes (its entities decoded), made without a string, as a
// reference that is read for its column is.
export function names(...list) {
  const ids = list.map((item) => {
    const name = Array.isArray(item) ? item[0] : item;
    if (!attributeIds.has(name)) {
      if (dispatching) throw new Error(`the attribute ${name} is read, but was not named before the reading`);
      attributeIds.set(name, attributeIds.size);
    }
    return attributeIds.get(name);
  });
  // Each name's place in the list, by its index (-1: not in it).
  const places = new Int8Array(Math.max(-1, ...ids) + 1).fill(-1);
  ids.forEach((id, k) => { places[id] = k; });
  return {
    places,
    converts: list.map((item) => (Array.isArray(item) ? item[1] : null)),
    values: list.map(() => null),
  };
}

const single = new Map();

// The most that a tag, a comment or a CDATA section may hold while the
// reader waits for its end: no workbook's XML comes near it, and a file
// made to hold one tag for ever is refused rather than gathered.
const PENDING_LIMIT = 4 * 1024 * 1024;
// The most of a piece that is scanned at once: a larger one is scanned in
// parts, so that the scanner's memory stays small.
const PART = 4 * 1024 * 1024;

// The scanner (xmlscan.cpp, compiled to WebAssembly): it finds the tags,
// attributes and texts of the bytes put in its memory, which takes a
// script in some engines several times as long. Made when a reader is
// first needed, in a worker: a page's own thread may not compile a module
// at once.
let scanner = null;
let scannerCode = null;
// The scanner's WebAssembly, as the worker's entry holds it: given once,
// before the first reading.
export function useScanner(code) {
  scannerCode = code;
}
function theScanner() {
  if (scanner === null) {
    if (scannerCode === null) throw new Error('the XML scanner was not given');
    scanner = new WebAssembly.Instance(new WebAssembly.Module(scannerCode), {}).exports;
    scanner._initialize();
  }
  return scanner;
}
// What the scanner's events are: four numbers each (kind, the wanted
// name's index, from, to). A tag that opens (0) is followed by its wanted
// attributes' events (5, or 6 for a value with entities: the attribute's
// index among the names, its value's bytes from..to), as many as its from
// says.
const CLOSE = 1;
const EMPTY = 2; // opens, as 0 does, and closes
const TEXT = 3; // bytes from..to, with entities
const CDATA = 4; // bytes from..to, as they stand
const ATTRIBUTE_ENTITIES = 6;
const COMPACT = 7; // as 0, and after its attributes a CONTENT event: the child's index, its text from..to
const PLAIN = 9; // a plain element whole: its value from..to

// The reader whose wanted names the scanner holds, and how many attribute
// names it holds.
let scanning = null;
let attributesSent = 0;

// Gives the scanner names: of the elements wanted (which 0), of the
// attributes read (1), the values that skip an element's content (2), or
// the types of a plain element (3).
function give(s, which, list) {
  if (list.length > s.nameLimit()) throw new RangeError('too many names');
  const lengths = new Int32Array(s.memory.buffer, s.lengths(which), list.length);
  const bytes = new Uint8Array(s.memory.buffer, s.names(which), s.nameRoom());
  let at = 0;
  list.forEach((name, k) => {
    if (at + name.length > bytes.length) throw new RangeError('names too long');
    bytes.set(name, at);
    lengths[k] = name.length;
    at += name.length;
  });
  if (!s.want(which, list.length)) throw new RangeError('names not taken');
}

// Room for n bytes in the scanner's memory: a view of them.
function room(s, n) {
  const at = s.input();
  const missing = at + n - s.memory.buffer.byteLength;
  if (missing > 0) s.memory.grow(Math.ceil(missing / 65536));
  return new Uint8Array(s.memory.buffer, at, n);
}

// The zip's CRC-32 of bytes, carried on from crc, reckoned by the scanner,
// which a script in some engines takes several times as long for.
export function scannerCrc32(crc, bytes) {
  const s = theScanner();
  let c = crc;
  for (let from = 0; from < bytes.length; from += PART) {
    const part = bytes.subarray(from, from + PART);
    room(s, part.length).set(part);
    c = s.crc(c, 0, part.length) >>> 0;
  }
  return c;
}

export class Reader {
  // handler: { opens, closes, text, collecting, skip }; fail makes the
  // error for XML that is not well formed. With skip ({ elements,
  // attribute, values }), the content of those elements whose attribute
  // has one of the values is passed over: no handler hears of it.
  constructor(handler, fail) {
    this.handler = handler;
    this.fail = fail;
    this.rest = new Uint8Array(0);
    this.depth = 0; // of the elements open: a document ends with none
    this.skipping = -1; // the depth inside which the content is passed over
    this.tag = new Tag();
    // The wanted names, by their index for the scanner.
    const opens = handler.opens || {};
    const closes = handler.closes || {};
    const wanted = [...new Set([...Object.keys(opens), ...Object.keys(closes)])];
    const compact = handler.compact || {};
    this.entries = wanted.map((name) => ({ open: opens[name] || null, close: closes[name] || null,
      take: compact[name] ? compact[name].take : null,
      plain: compact[name] && compact[name].plain ? compact[name].plain.take : null }));
    this.names = wanted.map((name) => encoder.encode(name));
    // Each compact element's index and its child's.
    this.compact = Object.entries(compact).map(([name, { child }]) => {
      if (!wanted.includes(name) || !wanted.includes(child)) throw new RangeError(`${name} is compact, but not wanted`);
      return [wanted.indexOf(name), wanted.indexOf(child)];
    });
    // Each plain element's index and its attributes' ids, and every plain
    // element's types.
    const plainTypes = new Set();
    this.plain = Object.entries(compact).filter(([, { plain }]) => plain).map(([name, { plain }]) => {
      const type = attributeIds.get(plain.type);
      const value = attributeIds.get(plain.value);
      if (type === undefined || value === undefined) throw new RangeError(`${name} is plain by attributes not named`);
      for (const t of plain.values) plainTypes.add(t);
      return [wanted.indexOf(name), type, value];
    });
    this.plainTypes = [...plainTypes].map((t) => encoder.encode(t));
    const skip = handler.skip || { elements: [], attribute: null, values: [] };
    this.skipBits = [0, 0]; // of the skipped elements' indexes, in two halves
    for (const name of skip.elements) {
      const k = wanted.indexOf(name);
      if (k < 0) throw new RangeError(`${name} is skipped, but not wanted`);
      this.skipBits[k >> 5] |= 1 << (k & 31);
    }
    this.skipAttribute = skip.attribute === null ? -1 : attributeIds.get(skip.attribute);
    if (this.skipAttribute === undefined) throw new RangeError(`${skip.attribute} is not named`);
    this.skipValues = skip.values.map((value) => encoder.encode(value));
  }

  push(chunk) {
    // A plain view of the bytes, whatever kind of array brought them.
    const piece = new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length);
    for (let from = 0; from < piece.length; from += PART) {
      this.scanPart(piece.subarray(from, from + PART));
    }
  }

  // Scans what the last part left and this one, and keeps what does not
  // stand whole in them.
  scanPart(part) {
    const s = theScanner();
    const n = this.rest.length + part.length;
    const b = room(s, n);
    if (scanning !== this) {
      give(s, 0, this.names);
      for (const [element, child] of this.compact) s.compact(element, child);
      for (const [element, type, value] of this.plain) s.plain(element, type, value);
      give(s, 3, this.plainTypes);
      give(s, 2, this.skipValues);
      s.skipWhen(this.skipBits[0], this.skipBits[1], this.skipAttribute);
      scanning = this;
    }
    if (attributesSent !== attributeIds.size) {
      give(s, 1, [...attributeIds.keys()].map((name) => encoder.encode(name)));
      attributesSent = attributeIds.size;
    }
    b.set(this.rest);
    b.set(part, this.rest.length);
    const events = new Int32Array(s.memory.buffer, s.events(), 4 * s.capacity());
    s.setDepth(this.depth);
    s.setSkipping(this.skipping);
    let from = 0;
    dispatching = true;
    try {
      do {
        from = s.scan(from, n);
        this.dispatch(b, events, 4 * s.count());
      } while (s.full());
    } finally {
      dispatching = false;
    }
    this.depth = s.depth();
    this.skipping = s.skipping();
    this.rest = b.slice(from);
    if (this.rest.length > PENDING_LIMIT) throw this.fail();
  }

  // Each event of the scan, to the handler.
  dispatch(b, events, end) {
    const handler = this.handler;
    const entries = this.entries;
    const tag = this.tag;
    tag.b = b;
    tag.events = events;
    for (let k = 0; k < end; k += 4) {
      const kind = events[k];
      if (kind === TEXT) {
        if (handler.collecting) handler.text(textOf(b, events[k + 2], events[k + 3]));
        continue;
      }
      if (kind === CDATA) {
        if (handler.collecting) handler.text(utf8Text(b.subarray(events[k + 2], events[k + 3])));
        continue;
      }
      const entry = entries[events[k + 1]];
      if (kind === PLAIN) {
        // The scanner has found the value plain; "-0" goes as its text.
        const value = plainWhole(b, events[k + 2], events[k + 3]);
        entry.plain(value === null ? textOf(b, events[k + 2], events[k + 3]) : value);
        continue;
      }
      if (kind === CLOSE) {
        if (entry.close !== null) entry.close();
        continue;
      }
      const attributes = k + 4;
      k += 4 * events[k + 2];
      if (kind === COMPACT) {
        tag.from = attributes;
        tag.to = k + 4;
        k += 4;
        tag.contentFrom = events[k + 2];
        tag.contentTo = events[k + 3];
        entry.take(tag);
        continue;
      }
      if (entry.open !== null) {
        tag.from = attributes;
        tag.to = k + 4;
        entry.open(tag);
      }
      if (kind === EMPTY && entry.close !== null) entry.close();
    }
  }

  // The document's end: nothing but space may be left, and no element
  // open, as in a document cut short.
  end() {
    if (this.depth > 0 || this.rest.some((c) => !isSpace(c))) throw this.fail();
  }
}

