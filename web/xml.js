// A reader of the little XML that workbooks hold, fed the text in pieces as
// it is inflated, so that a sheet is never held whole. It calls the
// handler's open(name, attributes, empty), close(name) and text(text) with
// local names (no prefix); attributes is the tag's raw text, read with
// attribute(). Only the five entities of XML and character references are
// decoded: no other entity is expanded, and nothing is ever fetched.
// Comments, processing instructions and the document type are skipped.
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

// The attributes of a tag's raw text, by local name (no prefix), decoded.
function attributes(raw) {
  const found = {};
  const n = raw.length;
  let i = 0;
  for (;;) {
    while (i < n && raw.charCodeAt(i) <= 0x20) i++;
    const from = i;
    while (i < n && raw.charCodeAt(i) !== 0x3D && raw.charCodeAt(i) > 0x20) i++;
    if (i >= n || from === i) return found;
    let name = raw.slice(from, i);
    const colon = name.indexOf(':');
    if (colon >= 0) name = name.slice(colon + 1);
    while (i < n && raw.charCodeAt(i) !== 0x3D) i++;
    i++;
    while (i < n && raw.charCodeAt(i) <= 0x20) i++;
    const quote = raw.charCodeAt(i);
    if (quote !== 0x22 && quote !== 0x27) return found;
    const end = raw.indexOf(quote === 0x22 ? '"' : "'", i + 1);
    if (end < 0) return found;
    found[name] = decode(raw.slice(i + 1, end));
    i = end + 1;
  }
}

// The value of the attribute of this local name in a tag's raw text, or
// null.
function attribute(raw, local) {
  const value = attributes(raw)[local];
  return value === undefined ? null : value;
}

const localName = (qualified) => {
  const colon = qualified.indexOf(':');
  return colon < 0 ? qualified : qualified.slice(colon + 1);
};

class Reader {
  constructor(handler, fail) {
    this.handler = handler;
    this.fail = fail; // makes the error for XML that is not well formed
    this.rest = '';
  }

  // The end of a tag that begins at from: the '>' outside quotes.
  static tagEnd(s, from) {
    let quote = 0;
    for (let i = from; i < s.length; i++) {
      const c = s.charCodeAt(i);
      if (quote) {
        if (c === quote) quote = 0;
      } else if (c === 0x3E) {
        return i;
      } else if (c === 0x22 || c === 0x27) {
        quote = c;
      }
    }
    return -1;
  }

  push(chunk) {
    const s = this.rest + chunk;
    const h = this.handler;
    let at = 0;
    for (;;) {
      const lt = s.indexOf('<', at);
      if (lt < 0) break;
      if (lt > at) h.text(decode(s.slice(at, lt)));
      at = lt;
      const next = s.charCodeAt(lt + 1);
      let end;
      if (next === 0x2F) { // </name>
        end = s.indexOf('>', lt + 2);
        if (end < 0) break;
        h.close(localName(s.slice(lt + 2, end).trim()));
        at = end + 1;
      } else if (next === 0x21) { // <!-- -->, <![CDATA[ ]]> or <!DOCTYPE …>
        if (s.startsWith('<!--', lt)) {
          end = s.indexOf('-->', lt + 4);
          if (end < 0) break;
          at = end + 3;
        } else if (s.startsWith('<![CDATA[', lt)) {
          end = s.indexOf(']]>', lt + 9);
          if (end < 0) break;
          h.text(s.slice(lt + 9, end));
          at = end + 3;
        } else {
          // The document type, with its internal subset in brackets.
          const bracket = s.indexOf('[', lt);
          const gt = s.indexOf('>', lt);
          if (gt < 0 || lt + 9 > s.length) break;
          if (bracket >= 0 && bracket < gt) {
            const close = s.indexOf(']', bracket);
            end = close < 0 ? -1 : s.indexOf('>', close);
          } else {
            end = gt;
          }
          if (end < 0) break;
          at = end + 1;
        }
      } else if (next === 0x3F) { // <? ?>
        end = s.indexOf('?>', lt + 2);
        if (end < 0) break;
        at = end + 2;
      } else if (Number.isNaN(next)) {
        break; // the piece ends after '<'
      } else {
        end = Reader.tagEnd(s, lt + 1);
        if (end < 0) break;
        const empty = s.charCodeAt(end - 1) === 0x2F;
        const stop = empty ? end - 1 : end;
        let space = lt + 1;
        while (space < stop) {
          const c = s.charCodeAt(space);
          if (c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D) break;
          space++;
        }
        const name = localName(s.slice(lt + 1, space));
        h.open(name, space < stop ? s.slice(space, stop) : '', empty);
        if (empty) h.close(name);
        at = end + 1;
      }
    }
    // What is left may be cut in the middle: of a tag, or of a text whose
    // end the next piece brings.
    if (at < s.length && s.indexOf('<', at) < 0) {
      // Text up to its last complete entity goes now; a long text is not
      // held back.
      const amp = s.lastIndexOf('&');
      const cut = amp >= at && s.indexOf(';', amp) < 0 ? amp : s.length;
      if (cut > at) h.text(decode(s.slice(at, cut)));
      at = cut;
    }
    this.rest = s.slice(at);
  }

  end() {
    if (this.rest.trim() !== '') throw this.fail();
  }
}

return { Reader, attribute, attributes, decode };
})();
