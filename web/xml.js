// A reader of the little XML that workbooks hold, fed the UTF-8 bytes in
// pieces as they are inflated, so that a sheet is never held whole. The
// handler names the elements it wants, by local name (no prefix):
// opens[name](tag) is called when one opens, with the tag's attributes
// readable through tag.get() and tag.read(), and closes[name]() when it
// closes. Text goes to text(t) while the handler's collecting is true;
// other text is never decoded. The markup is read as bytes, and only the
// text and attributes asked for become strings, which is why a sheet of
// millions of cells reads in seconds. Only the five entities of XML and
// character references are decoded: no other entity is expanded, and
// nothing is ever fetched. Comments, processing instructions and the
// document type are skipped.
'use strict';
const VizsgaXml = (() => {

const ENTITY = /&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);/g;
const NAMED = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function decode(text) {
  if (!text.includes('&')) return text;
  return text.replace(ENTITY, (_, name) => {
    if (name[0] !== '#') return NAMED[name];
    const code = name[1] === 'x' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
    return code <= 0x10FFFF ? String.fromCodePoint(code) : '\uFFFD';
  });
}

const LT = 0x3C;
const GT = 0x3E;
const SLASH = 0x2F;
const COLON = 0x3A;
const EQUALS = 0x3D;
const DOUBLE = 0x22;
const SINGLE = 0x27;
const AMP = 0x26;
const SEMICOLON = 0x3B;

const isSpace = (c) => c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D;

const utf8 = new TextDecoder('utf-8');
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

// The text of bytes from..to, its entities decoded. A short one in ASCII
// is made without the decoder, whose every call costs more than such a
// text.
function valueOf(b, from, to) {
  if (to - from === 1) {
    const c = b[from];
    if (c < 0x80 && c !== AMP) return ONE[c];
  } else if (to - from <= SHORT) {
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
  return decode(utf8.decode(b.subarray(from, to)));
}

function equal(b, from, to, bytes) {
  if (to - from !== bytes.length) return false;
  for (let i = 0; i < bytes.length; i++) {
    if (b[from + i] !== bytes[i]) return false;
  }
  return true;
}

// Where these bytes next stand in b at or after from, or -1.
function find(b, bytes, from) {
  for (let at = b.indexOf(bytes[0], from); at >= 0; at = b.indexOf(bytes[0], at + 1)) {
    if (at + bytes.length > b.length) return -1;
    if (equal(b, at, at + bytes.length, bytes)) return at;
  }
  return -1;
}

const COMMENT = encoder.encode('<!--');
const COMMENT_END = encoder.encode('-->');
const CDATA = encoder.encode('<![CDATA[');
const CDATA_END = encoder.encode(']]>');
const PI_END = encoder.encode('?>');

// The attributes of the tag in hand: the bytes between its name and its
// end, read only when asked for. Of two attributes with one local name
// (office:value-type and calcext:value-type), the later one counts.
class Tag {
  constructor() {
    this.b = null;
    this.from = 0;
    this.to = 0;
  }

  // The values of the attributes that names lists (made by names()), in
  // its order, decoded, null for those the tag lacks: an array that the
  // next tag's reading fills again.
  read(names) {
    const b = this.b;
    const n = this.to;
    const bytes = names.bytes;
    const firsts = names.firsts;
    const converts = names.converts;
    const values = names.values;
    const count = values.length;
    for (let k = 0; k < count; k++) values[k] = null;
    let i = this.from;
    for (;;) {
      while (i < n && b[i] <= 0x20) i++;
      const from = i;
      let local = i;
      for (; i < n; i++) {
        const c = b[i];
        if (c === EQUALS || c <= 0x20) break;
        if (c === COLON) local = i + 1;
      }
      const nameEnd = i;
      const first = b[local];
      while (i < n && b[i] <= 0x20) i++;
      if (i >= n || b[i] !== EQUALS || from === nameEnd) return values;
      i++;
      while (i < n && b[i] <= 0x20) i++;
      const quote = b[i];
      if (quote !== DOUBLE && quote !== SINGLE) return values;
      // Short scans are plain loops: a call of indexOf costs more than the
      // few bytes of a value.
      let end = i + 1;
      let entities = false;
      for (; end < n; end++) {
        const c = b[end];
        if (c === quote) break;
        if (c === AMP) entities = true;
      }
      if (end >= n) return values;
      for (let k = 0; k < count; k++) {
        if (firsts[k] === first && equal(b, local, nameEnd, bytes[k])) {
          const convert = converts[k];
          if (convert === null) {
            values[k] = valueOf(b, i + 1, end);
          } else if (entities) {
            const decoded = encoder.encode(valueOf(b, i + 1, end));
            values[k] = convert(decoded, 0, decoded.length);
          } else {
            values[k] = convert(b, i + 1, end);
          }
          break;
        }
      }
      i = end + 1;
    }
  }

  // The value of the attribute of this local name, decoded, or null.
  get(name) {
    let one = single.get(name);
    if (one === undefined) single.set(name, one = names(name));
    return this.read(one)[0];
  }
}

// Attribute names to read from tags, by local name (no prefix). A name
// may come as [name, convert]: its value is then convert(b, from, to) of
// the value's bytes (its entities decoded), made without a string, as a
// reference that is read for its column is.
function names(...list) {
  const bytes = list.map((item) => encoder.encode(Array.isArray(item) ? item[0] : item));
  return {
    bytes,
    firsts: bytes.map((name) => name[0]),
    converts: list.map((item) => (Array.isArray(item) ? item[1] : null)),
    values: list.map(() => null),
  };
}

// The slot of a name of these bytes in a reader's table of wanted names:
// by its length and its first and last bytes, which is cheaper to reckon
// than a hash of every byte.
const slotOf = (b, from, to) => ((to - from) * 7 + b[from] + b[to - 1] * 3) & (SLOTS - 1);
const single = new Map();

// The most that a tag, a comment or a CDATA section may hold while the
// reader waits for its end: no workbook's XML comes near it, and a file
// made to hold one tag for ever is refused rather than gathered.
const PENDING_LIMIT = 4 * 1024 * 1024;

const SLOTS = 64;
// How much of a new piece is first read with what the last one left.
const HEAD = 4096;

class Reader {
  // handler: { opens, closes, text, collecting }; fail makes the error
  // for XML that is not well formed.
  constructor(handler, fail) {
    this.handler = handler;
    this.fail = fail;
    this.rest = new Uint8Array(0);
    this.depth = 0; // of the elements open: a document ends with none
    this.tag = new Tag();
    // The wanted names in a table by their slots; those that share a
    // slot, in a chain.
    this.slots = new Array(SLOTS).fill(null);
    const opens = handler.opens || {};
    const closes = handler.closes || {};
    for (const name of new Set([...Object.keys(opens), ...Object.keys(closes)])) {
      const bytes = encoder.encode(name);
      const slot = slotOf(bytes, 0, bytes.length);
      this.slots[slot] = { bytes, open: opens[name] || null, close: closes[name] || null, next: this.slots[slot] };
    }
  }

  text(b, from, to) {
    if (to > from && this.handler.collecting) this.handler.text(valueOf(b, from, to));
  }

  push(chunk) {
    // A plain view of the bytes, whatever kind of array brought them.
    const piece = new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length);
    let b = piece;
    const rest = this.rest;
    if (rest.length > HEAD) {
      // A long tag still open: read it again whole with the piece.
      b = new Uint8Array(rest.length + piece.length);
      b.set(rest);
      b.set(piece, rest.length);
    } else if (rest.length) {
      // What was left is read with the head of the piece, which most often
      // completes it; the piece is then read where it stands, not copied.
      const head = new Uint8Array(rest.length + Math.min(piece.length, HEAD));
      head.set(rest);
      head.set(piece.subarray(0, head.length - rest.length), rest.length);
      const at = this.scan(head);
      if (at >= rest.length) {
        b = piece.subarray(at - rest.length);
      } else {
        b = new Uint8Array(rest.length - at + piece.length);
        b.set(rest.subarray(at));
        b.set(piece, rest.length - at);
      }
    }
    this.rest = b.slice(this.scan(b));
    if (this.rest.length > PENDING_LIMIT) throw this.fail();
  }

  // Reads the elements and texts of b that stand whole in it: where the
  // first that does not begins.
  scan(b) {
    const n = b.length;
    const tag = this.tag;
    const slots = this.slots;
    const handler = this.handler;
    let depth = this.depth;
    tag.b = b;
    let at = 0;
    for (;;) {
      let lt = at;
      while (lt < n && b[lt] !== LT) lt++;
      if (lt === n) break;
      if (lt > at && handler.collecting) handler.text(valueOf(b, at, lt));
      at = lt;
      const next = lt + 1 < n ? b[lt + 1] : -1;
      let end;
      if (next === 0x21) { // <!-- -->, <![CDATA[ ]]> or <!DOCTYPE …>
        if (lt + COMMENT.length > n) break;
        if (equal(b, lt, lt + COMMENT.length, COMMENT)) {
          end = find(b, COMMENT_END, lt + 4);
          if (end < 0) break;
          at = end + 3;
        } else if (lt + CDATA.length > n) {
          break; // too little to tell a CDATA section from the document type
        } else if (equal(b, lt, lt + CDATA.length, CDATA)) {
          end = find(b, CDATA_END, lt + 9);
          if (end < 0) break;
          if (handler.collecting) handler.text(utf8.decode(b.subarray(lt + 9, end)));
          at = end + 3;
        } else {
          // The document type, with its internal subset in brackets.
          const bracket = b.indexOf(0x5B, lt);
          const gt = b.indexOf(GT, lt);
          if (gt < 0) break;
          if (bracket >= 0 && bracket < gt) {
            const close = b.indexOf(0x5D, bracket);
            end = close < 0 ? -1 : b.indexOf(GT, close);
          } else {
            end = gt;
          }
          if (end < 0) break;
          at = end + 1;
        }
      } else if (next === 0x3F) { // <? ?>
        end = find(b, PI_END, lt + 2);
        if (end < 0) break;
        at = end + 2;
      } else if (next < 0) {
        break; // the piece ends after '<'
      } else {
        // An element's tag, <name …> or </name>: its name and its end, the
        // '>' outside quotes.
        const closing = next === SLASH;
        let local = closing ? lt + 2 : lt + 1;
        let i = local;
        for (; i < n; i++) {
          const c = b[i];
          // The name's end, written out: some engines call a function here.
          if (c === GT || c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D) break;
          if (c === SLASH && !closing) break;
          if (c === COLON) local = i + 1;
        }
        const nameEnd = i;
        end = -1;
        while (i < n) {
          const c = b[i];
          if (c === GT) {
            end = i;
            break;
          }
          i++;
          if ((c === DOUBLE || c === SINGLE) && !closing) {
            // A quoted value, which may hold a '>', is passed over whole.
            while (i < n && b[i] !== c) i++;
            i++;
          }
        }
        if (end < 0) break;
        at = end + 1;
        const empty = !closing && b[end - 1] === SLASH;
        if (closing) depth--;
        else if (!empty) depth++;
        // The wanted element of this name, if any; the bytes are compared
        // here, as a call costs some engines more than the comparison. A
        // name ends before the '>' that was found.
        let entry = slots[slotOf(b, local, nameEnd)];
        for (; entry !== null; entry = entry.next) {
          const bytes = entry.bytes;
          if (bytes.length !== nameEnd - local) continue;
          let k = 0;
          while (k < bytes.length && b[local + k] === bytes[k]) k++;
          if (k === bytes.length) break;
        }
        if (entry === null) continue;
        if (closing) {
          if (entry.close !== null) entry.close();
          continue;
        }
        if (entry.open !== null) {
          tag.from = nameEnd;
          tag.to = empty ? end - 1 : end;
          entry.open(tag);
        }
        if (empty && entry.close !== null) entry.close();
      }
    }
    // What is left may be cut in the middle: of a tag, or of a text whose
    // end the next piece brings.
    if (at < n && b.indexOf(LT, at) < 0) {
      // Text goes now up to its last complete entity and character; a long
      // text is not held back.
      const amp = b.lastIndexOf(AMP);
      let cut = amp >= at && b.indexOf(SEMICOLON, amp) < 0 ? amp : n;
      if (cut === n) {
        let lead = n - 1;
        while (lead > at && n - lead < 4 && (b[lead] & 0xC0) === 0x80) lead--;
        const size = b[lead] >= 0xF0 ? 4 : b[lead] >= 0xE0 ? 3 : b[lead] >= 0xC0 ? 2 : 1;
        if (lead + size > n) cut = lead;
      }
      this.text(b, at, cut);
      at = cut;
    }
    this.depth = depth;
    return at;
  }

  // The document's end: nothing but space may be left, and no element
  // open, as in a document cut short.
  end() {
    if (this.depth > 0 || this.rest.some((c) => !isSpace(c))) throw this.fail();
  }
}

return { Reader, names, decode, textOf: valueOf };
})();
