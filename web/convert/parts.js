// The parts of a workbook: its zip members, each read when it is asked
// for, and a member's XML read into a handler as it is inflated.
import { BrokenWorkbook, broken } from '../shared/broken.js';
import { directory, DEFLATED, STORED } from '../shared/zip.js';
import { quoted } from './cells.js';
import { memberBytes, totalLimit } from './inflate.js';
import { NotUtf8, Reader } from './xml.js';

// The members of a zip archive, by name, each a function that reads it
// (counted into progress). With a link to an inflater (see inflaterLink),
// deflated members are inflated there.
export function zipMembers(bytes, link = null) {
  const members = new Map();
  const total = totalLimit(bytes.length);
  for (const [name, entry] of directory(bytes)) {
    members.set(name, (progress) => {
      const raw = entry.data();
      if (entry.method === STORED || entry.method === DEFLATED) {
        return memberBytes(raw, name, progress,
          { stored: entry.method === STORED, link, crc: entry.crc, size: entry.size, total });
      }
      throw broken(`a munkafüzet egy része (${name}) ismeretlen módon tömörített (${entry.method}); mentse el újra ` +
        'a táblázatkezelőben');
    });
  }
  return members;
}

// The parts of a flat OpenDocument spreadsheet (.fods), which holds in one
// XML what an .ods holds in content.xml and settings.xml: each read from
// the file's bytes, a slice at a time, counted into progress.
const SLICE = 64 * 1024;
export function flatMembers(bytes) {
  const read = (progress) => {
    let at = 0;
    return {
      async read() {
        if (at >= bytes.length) return { done: true, value: undefined };
        const value = bytes.subarray(at, Math.min(bytes.length, at + SLICE));
        at += value.length;
        progress.inflated += value.length;
        if (progress.tick) progress.tick();
        return { done: false, value };
      },
      async cancel() {},
    };
  };
  return new Map([['settings.xml', read], ['content.xml', read]]);
}

// The bytes of a part's start that tell its encoding: its XML declaration.
const DECLARATION = 256;

// The encoding of a part's XML other than UTF-8, by its first bytes (a
// UTF-16 mark or the declaration's first characters in UTF-16) or as its
// declaration names it; null for UTF-8 (and for ASCII, which is UTF-8).
function otherEncoding(head) {
  const [a, b] = head;
  if ((a === 0xFF && b === 0xFE) || (a === 0xFE && b === 0xFF) || (a === 0x3C && b === 0) || (a === 0 && b === 0x3C)) {
    return 'UTF-16';
  }
  let text = '';
  for (const c of head) text += String.fromCharCode(c);
  const declared = /^(?:\xEF\xBB\xBF)?<\?xml\s[^>]*?\bencoding\s*=\s*["']([^"']*)["']/.exec(text);
  return declared && !/^(utf-?8|us-ascii)$/i.test(declared[1]) ? declared[1] : null;
}

// Reads a member's XML as it is inflated, into the handler; false when
// the workbook has no such member. A handler that sets stop ends the
// reading there. A part in another encoding than UTF-8 is refused by the
// encoding's name: read as UTF-8, each accented letter would be wrong.
export async function readXml(members, name, handler, progress) {
  const read = members.get(name);
  if (!read) return false;
  const reader = new Reader(handler,
    () => broken(`a munkafüzet egy része (${name}) hibás XML; mentse el újra a táblázatkezelőben`));
  const bytes = read(progress);
  // The first bytes wait until they show the declaration.
  let waiting = [];
  let waited = 0;
  const checkEncoding = () => {
    const head = new Uint8Array(Math.min(waited, DECLARATION));
    let at = 0;
    for (const piece of waiting) {
      if (at === head.length) break;
      const part = piece.subarray(0, head.length - at);
      head.set(part, at);
      at += part.length;
    }
    const encoding = otherEncoding(head);
    if (encoding !== null) {
      throw broken(`a munkafüzet egy része (${name}) ${quoted(encoding)} kódolású, nem UTF-8, amilyet az oldal ` +
        'nem olvas; mentse el újra a táblázatkezelőben, amely UTF-8-ban menti');
    }
    for (const piece of waiting) reader.push(piece);
    waiting = null;
  };
  try {
    for (;;) {
      const { done, value } = await bytes.read();
      if (done) break;
      if (waiting !== null) {
        waiting.push(value);
        waited += value.length;
        // A piece is the reading's only until the next is read: one kept
        // longer is copied.
        if (waited >= DECLARATION) checkEncoding();
        else waiting[waiting.length - 1] = value.slice();
      } else {
        reader.push(value);
      }
      if (handler.stop) {
        await bytes.cancel();
        return true;
      }
    }
    if (waiting !== null) checkEncoding();
  } catch (e) {
    if (e instanceof BrokenWorkbook) throw e;
    if (e instanceof NotUtf8) {
      throw broken(`a munkafüzet egy része (${name}) nem UTF-8 kódolású szöveget tartalmaz, bár annak mondja magát ` +
        '(más kódolásban írta egy program), így a táblázatkezelő sem olvassa helyesen; mentse el újra abból a ' +
        'programból, amely készítette');
    }
    throw broken(`a munkafüzet sérült vagy csonka: egy tömörített része (${name}) nem bontható ki; ` +
      'mentse el újra a táblázatkezelőben');
  }
  reader.end();
  return true;
}

// A handler of the elements named in its tables, each called with the
// tag when its element opens and when it closes; text goes to onText
// while the handler's collecting is set.
export function handler(opens, closes = {}, onText = null) {
  return { stop: false, collecting: false, opens, closes, text: onText };
}
