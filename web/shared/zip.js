// The zip format, as workbooks use it: the directory of an archive read
// (every offset and size checked against the file), and an archive
// written. Stored (0) and deflated (8) members only; zip64 is refused.
import { broken } from './broken.js';
import { crc32 } from './crc32.js';

const LOCAL = 0x04034B50;
const CENTRAL = 0x02014B50;
const END = 0x06054B50;
const ZIP64_LOCATOR = 0x07064B50;
const DESCRIPTOR = 0x08074B50;
const DESCRIPTOR_SIZE = 16; // with its signature
const LOCAL_SIZE = 30;
const CENTRAL_SIZE = 46;
const END_SIZE = 22;
export const STORED = 0;
export const DEFLATED = 8;

// The members of an archive, by name: each { name, method, crc, size, at,
// packed }, where size is null when it stands in zip64's extra field, and
// data() gives its bytes as they stand in the file (checked then, when it
// is asked for). A truncated or damaged archive is refused with a reason.
export function directory(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const damaged = () => broken('a munkafüzet sérült vagy csonka (a zip-fájl tartalomjegyzéke hibás); ' +
    'mentse el újra a táblázatkezelőben');
  const u16 = (at) => { if (at < 0 || at + 2 > bytes.length) throw damaged(); return view.getUint16(at, true); };
  const u32 = (at) => { if (at < 0 || at + 4 > bytes.length) throw damaged(); return view.getUint32(at, true); };
  let end = -1;
  for (let i = bytes.length - END_SIZE; i >= Math.max(0, bytes.length - END_SIZE - 0xFFFF); i--) {
    if (view.getUint32(i, true) === END) { end = i; break; }
  }
  if (end < 0) throw broken('a munkafüzet csonka vagy sérült: a zip-fájl tartalomjegyzéke nem található');
  const count = u16(end + 10);
  let at = u32(end + 16);
  const zip64 = () => broken('a munkafüzet zip64 formátumú (a 4 GB-nál nagyobb archívumok formátuma), ' +
    'amelyet az oldal nem olvas; mentse el újra a táblázatkezelőben');
  // A count of 65535 is a count as any other where no zip64 record follows.
  if (at === 0xFFFFFFFF || (end >= 20 && view.getUint32(end - 20, true) === ZIP64_LOCATOR)) {
    throw zip64();
  }
  const members = new Map();
  const locals = []; // each member's local header and compressed size
  const start = at; // of the directory
  const utf8 = new TextDecoder('utf-8');
  for (let n = 0; n < count; n++) {
    if (u32(at) !== CENTRAL) throw damaged();
    const method = u16(at + 10);
    const crc = u32(at + 16);
    const packed = u32(at + 20);
    const unpacked = u32(at + 24);
    const nameLength = u16(at + 28);
    const extraLength = u16(at + 30);
    const commentLength = u16(at + 32);
    const local = u32(at + 42);
    if (packed === 0xFFFFFFFF || local === 0xFFFFFFFF) throw zip64();
    if (at + CENTRAL_SIZE + nameLength > bytes.length) throw damaged();
    const name = utf8.decode(bytes.subarray(at + CENTRAL_SIZE, at + CENTRAL_SIZE + nameLength));
    members.set(name, {
      name,
      method,
      crc,
      // A size of zip64's form is in an extra field, not read: the CRC-32
      // still tells the bytes.
      size: unpacked === 0xFFFFFFFF ? null : unpacked,
      data() {
        if (u32(local) !== LOCAL) throw damaged();
        const from = local + LOCAL_SIZE + u16(local + 26) + u16(local + 28);
        if (from + packed > bytes.length) {
          throw broken(`a munkafüzet csonka: egy része (${name}) hiányzik a fájl végéről; talán nem töltődött le ` +
            'vagy nem mentődött el egészen');
        }
        return bytes.subarray(from, from + packed);
      },
    });
    at += CENTRAL_SIZE + nameLength + extraLength + commentLength;
    locals.push({ local, packed });
  }
  // A directory that lists fewer members than the file holds: its entries
  // end before the size that its end record gives, or a member's local
  // header follows another's data unlisted. Read as it stands, the
  // workbook would lack a part, and a sheet be "not in the file".
  const cut = () => broken('a munkafüzet csonka: a zip-fájl tartalomjegyzéke nem sorolja fel minden részét; ' +
    'töltse le vagy másolja át újra a fájlt, vagy mentse el újra abból a programból, amely készítette');
  if (at !== u32(end + 16) + u32(end + 12)) throw cut();
  const listed = new Set(locals.map((m) => m.local));
  for (const { local, packed } of locals) {
    if (local + LOCAL_SIZE > bytes.length || u32(local) !== LOCAL) continue; // told when the member is read
    let after = local + LOCAL_SIZE + u16(local + 26) + u16(local + 28) + packed;
    if (after + 4 <= bytes.length && u32(after) === DESCRIPTOR) after += DESCRIPTOR_SIZE;
    else if ((u16(local + 6) & 8) !== 0) after += DESCRIPTOR_SIZE - 4;
    if (after + 4 <= bytes.length && after < start && !listed.has(after) && u32(after) === LOCAL) throw cut();
  }
  return members;
}

// An archive of the members ([name, data], in order; data the bytes, or
// a Blob of them with its CRC-32 as { blob, crc }), each deflated by
// deflate(blob) (a promise of a Blob of the deflated bytes, or of null to
// store them as they are), with no time of its own (1 January 1980, the
// format's first day), so the same members give the same bytes. The
// archive is its pieces, to be joined in a Blob.
export async function archive(files, deflate) {
  const encoder = new TextEncoder();
  const locals = [];
  const central = [];
  let offset = 0;
  for (const [name, data] of files) {
    const nameBytes = encoder.encode(name);
    const { blob, crc } = data instanceof Uint8Array ? { blob: new Blob([data]), crc: crc32(0, data) } : data;
    const packed = await deflate(blob);
    const method = packed ? DEFLATED : STORED;
    const stored = packed || blob;
    const header = (isCentral) => {
      const b = new DataView(new ArrayBuffer(isCentral ? CENTRAL_SIZE : LOCAL_SIZE));
      let at = 0;
      const u16 = (v) => { b.setUint16(at, v, true); at += 2; };
      const u32 = (v) => { b.setUint32(at, v, true); at += 4; };
      u32(isCentral ? CENTRAL : LOCAL);
      if (isCentral) u16(20); // made by
      u16(20); u16(0x0800); u16(method); u16(0); u16(0x21); // version, UTF-8 names, method, time, date
      u32(crc); u32(stored.size); u32(blob.size); u16(nameBytes.length); u16(0);
      if (isCentral) { u16(0); u16(0); u16(0); u32(0); u32(offset); }
      return new Uint8Array(b.buffer);
    };
    locals.push(header(false), nameBytes, stored);
    central.push(header(true), nameBytes);
    offset += LOCAL_SIZE + nameBytes.length + stored.size;
  }
  const centralSize = central.reduce((n, b) => n + b.length, 0);
  const end = new DataView(new ArrayBuffer(END_SIZE));
  end.setUint32(0, END, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return [...locals, ...central, new Uint8Array(end.buffer)];
}
