// A teacher's workbook, read in a worker with the browser's own
// DecompressionStream and a streaming XML reader (xml.js): an .xlsx or
// .ods file's worksheets, by name, the one that the workbook opens on, and
// a sheet's rows as table.js takes them (typed cells), one at a time, as
// the sheet is inflated, so that memory holds the rows' text, never the
// XML. Every size and offset in the file is
// checked, and every failure is a reason in Hungarian. Nothing is sent or
// fetched.
'use strict';
const VizsgaWorkbook = (() => {

const { cell, columnName, article, hungarianNumber } = VizsgaTable;
const { Reader, names, crc32, textOf } = VizsgaXml;

// The attributes read from the rows and cells of sheets.
const ROW = names('r', 'hidden');
const CELL = names(['r', columnOf], 't', ['s', styleIndex]);
const ODS_ROW = names('number-rows-repeated', 'visibility');
const ODS_CELL = names('value-type', 'formula', 'value', 'date-value', 'time-value', 'boolean-value',
  'number-columns-repeated');

// The attributes read one at a time, with tag.get(): a reader finds only
// those named before it reads.
names('name', 'id', 'activeTab', 'date1904', 'Id', 'Target', 'numFmtId', 'formatCode', 'c');

// The most rows and columns a sheet has (Excel's and Calc's limits): a file
// that describes more is refused rather than read on for ever.
const MAX_ROWS = 1048576;
const MAX_COLUMNS = 16384;

// The first bytes of an old Excel workbook (.xls), and of an encrypted
// Office file, which is kept in the same container.
function isOldOffice(bytes) {
  return bytes[0] === 0xD0 && bytes[1] === 0xCF && bytes[2] === 0x11 && bytes[3] === 0xE0;
}

// The column of a cell's reference (B2: 1), from the letters of its bytes
// from..to; without letters, -1. Past the last column it is counted no
// further.
function columnOf(b, from, to) {
  let index = 0;
  let i = from;
  for (; i < to && index <= MAX_COLUMNS; i++) {
    const c = b[i];
    if (c < 0x41 || c > 0x5A) break;
    index = index * 26 + (c - 0x40);
  }
  return i === from ? -1 : index - 1;
}

// A style's index, from its bytes: a number of up to nine digits as it
// stands, anything else as a number would read it (0 when none).
function styleIndex(b, from, to) {
  let index = 0;
  let i = from;
  for (; i < to && to - from <= 9; i++) {
    const c = b[i];
    if (c < 0x30 || c > 0x39) break;
    index = index * 10 + (c - 0x30);
  }
  return i === to && to > from ? index : Number(textOf(b, from, to)) || 0;
}

// Spreadsheets: a zip of XML files.

function isZip(bytes) {
  return bytes[0] === 0x50 && bytes[1] === 0x4B && bytes[2] === 0x03 && bytes[3] === 0x04;
}

// The most that one part of a workbook may inflate to: 250 times its
// compressed size, and at least 64 MB. A sheet compresses some 10 to 30
// times; a file made to inflate to gigabytes from a few kilobytes is
// stopped within seconds. The reading holds rows, never the inflated XML.
const INFLATED_RATIO = 250;
const INFLATED_FLOOR = 64 * 1024 * 1024;

class BrokenWorkbook extends Error {}
const broken = (why) => new BrokenWorkbook(why);

// Bytes as a stream, a slice each time one is asked for: an engine inflates
// each slice it is given whole, so slices keep what is inflated and not yet
// read small. Not through a Blob: WebKit refuses every Blob read in a
// worker of a page opened from disk, the worker's own Blobs too.
const SLICE = 64 * 1024;
function bytesStream(bytes) {
  let at = 0;
  return new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) {
        controller.close();
        return;
      }
      const end = Math.min(bytes.length, at + SLICE);
      controller.enqueue(bytes.subarray(at, end));
      at = end;
    },
  }, { highWaterMark: 0 });
}

// A reader of a member's bytes, inflated unless they are stored as they
// are, counted into progress as they are read, which ends with a reason
// past the limit, and at the end when they are not the bytes that the
// archive's directory describes (their CRC-32 and size): a changed byte
// would otherwise be read as a changed cell. Counted here, not in a stream
// of its own: each stage of a pipe costs every piece a turn. The bytes are
// inflated here, or by an inflater in another worker when a link to one is
// given (see inflaterLink), which also reckons their CRC-32.
function memberBytes(raw, name, progress, { stored, link, crc: expectedCrc, size: expectedSize }) {
  const limit = Math.max(INFLATED_FLOOR, INFLATED_RATIO * raw.length);
  const elsewhere = !stored && link !== null;
  const reader = stored ? bytesStream(raw).getReader() : elsewhere ? inflatedElsewhere(link, raw) : inflatedHere(raw);
  let size = 0;
  let crc = 0;
  return {
    async read() {
      const got = await reader.read();
      if (got.done) {
        if ((elsewhere ? reader.crc : crc) !== expectedCrc || (expectedSize !== null && size !== expectedSize)) {
          throw broken(`a munkafüzet egy része (${name}) sérült: nem az, amit a zip-fájl tartalomjegyzéke ` +
            'leír (más az ellenőrzőösszege vagy a mérete); mentse el újra a táblázatkezelőben');
        }
        return got;
      }
      size += got.value.length;
      progress.inflated += got.value.length;
      if (!elsewhere) crc = crc32(crc, got.value);
      if (size > limit) {
        reader.cancel().catch(() => {});
        throw broken(`a munkafüzet egy része (${name}) kibontva gyanúsan nagy: több mint 250-szer ` +
          'akkora, mint tömörítve, amilyet munkalap nem ad; nyissa meg a táblázatkezelőben, és mentse el újra');
      }
      return got;
    },
    cancel: () => reader.cancel(),
  };
}

const inflatedHere = (raw) => bytesStream(raw).pipeThrough(new DecompressionStream('deflate-raw')).getReader();

// Inflation in a worker of its own, which inflates while this one reads.
// A member's compressed bytes go to the inflater, and its inflated bytes
// come back in batches of a few megabytes, at most AHEAD batches before
// the reading, so that what waits to be read stays bounded. The messages:
//   to the inflater    { id, raw }  { id, more: true }  { id, cancel: true }
//   from the inflater  { id, batch }  { id, done: true, crc }  { id, failed: true }
// raw and batch are ArrayBuffers, moved with their message, not copied.
// The two workers' messages are best passed on by the page: a
// MessageChannel between them copies what it carries in some engines.
const BATCH = 4 * 1024 * 1024;
const AHEAD = 4;

// This side's link to an inflater: send(message, transfer) takes a message
// to it, and take(message) is to be given each of its answers.
function inflaterLink(send) {
  const readers = new Map(); // by the id of the member each reads
  return {
    send,
    readers,
    next: 0,
    take(m) {
      const reader = readers.get(m.id);
      if (reader) reader(m);
    },
  };
}

// A reader of one member's bytes as the inflater sends them, each batch
// taken asking for the next; at their end, crc is their CRC-32.
function inflatedElsewhere(link, raw) {
  const id = ++link.next;
  const batches = [];
  let ended = false;
  let failed = false;
  let wake = null;
  link.readers.set(id, (m) => {
    if (m.batch) {
      batches.push(new Uint8Array(m.batch));
    } else if (m.done) {
      ended = true;
      reader.crc = m.crc;
    } else {
      failed = true;
    }
    if (wake) wake();
  });
  const copy = raw.slice();
  link.send({ id, raw: copy.buffer }, [copy.buffer]);
  const reader = {
    crc: null,
    async read() {
      while (!batches.length && !ended && !failed) await new Promise((resolve) => { wake = resolve; });
      wake = null;
      if (batches.length) {
        link.send({ id, more: true }, []);
        return { done: false, value: batches.shift() };
      }
      link.readers.delete(id);
      if (failed) throw new Error('the inflater could not inflate the member');
      return { done: true, value: undefined };
    },
    cancel() {
      link.readers.delete(id);
      link.send({ id, cancel: true }, []);
      return Promise.resolve();
    },
  };
  return reader;
}

// The inflater: send(message, transfer) answers the reading side; the
// function returned is to be given each of its messages. Each member asked
// for is inflated a slice at a time, into batches that wait for the
// reading's word.
function serveInflation(send) {
  const jobs = new Map();
  async function inflate(id, raw, job) {
    const reader = inflatedHere(raw);
    let batch = new Uint8Array(BATCH);
    let filled = 0;
    let crc = 0;
    const flush = async () => {
      while (job.credit === 0 && !job.cancelled) await new Promise((resolve) => { job.wake = resolve; });
      job.wake = null;
      if (job.cancelled) return;
      job.credit--;
      const full = filled === BATCH ? batch : batch.slice(0, filled);
      send({ id, batch: full.buffer }, [full.buffer]);
      batch = new Uint8Array(BATCH);
      filled = 0;
    };
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        crc = crc32(crc, value);
        for (let at = 0; at < value.length && !job.cancelled;) {
          const take = Math.min(value.length - at, BATCH - filled);
          batch.set(value.subarray(at, at + take), filled);
          filled += take;
          at += take;
          if (filled === BATCH) await flush();
        }
        if (job.cancelled) {
          reader.cancel().catch(() => {});
          return;
        }
      }
      if (filled > 0) await flush();
      if (!job.cancelled) send({ id, done: true, crc }, []);
    } catch (e) {
      send({ id, failed: true }, []);
    }
  }
  return (m) => {
    if (m.raw) {
      const job = { credit: AHEAD, wake: null, cancelled: false };
      jobs.set(m.id, job);
      inflate(m.id, new Uint8Array(m.raw), job).finally(() => jobs.delete(m.id));
      return;
    }
    const job = jobs.get(m.id);
    if (!job) return;
    if (m.more) job.credit++;
    if (m.cancel) job.cancelled = true;
    if (job.wake) job.wake();
  };
}

// The members of a zip archive, by name, each read when it is asked for.
// Every offset and size is checked against the file, so a truncated or
// damaged archive is refused with a reason.
function zipMembers(bytes, link = null) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const damaged = () => broken('a munkafüzet sérült vagy csonka (a zip-fájl tartalomjegyzéke hibás); ' +
    'mentse el újra a táblázatkezelőben');
  const u16 = (at) => { if (at < 0 || at + 2 > bytes.length) throw damaged(); return view.getUint16(at, true); };
  const u32 = (at) => { if (at < 0 || at + 4 > bytes.length) throw damaged(); return view.getUint32(at, true); };
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 0xFFFF); i--) {
    if (view.getUint32(i, true) === 0x06054B50) { end = i; break; }
  }
  if (end < 0) throw broken('a munkafüzet csonka vagy sérült: a zip-fájl tartalomjegyzéke nem található');
  const count = u16(end + 10);
  let at = u32(end + 16);
  const zip64 = () => broken('a munkafüzet zip64 formátumú (a 4 GB-nál nagyobb archívumok formátuma), ' +
    'amelyet az oldal nem olvas; mentse el újra a táblázatkezelőben');
  if (count === 0xFFFF || at === 0xFFFFFFFF || (end >= 20 && view.getUint32(end - 20, true) === 0x07064B50)) {
    throw zip64();
  }
  const members = new Map();
  const utf8 = new TextDecoder('utf-8');
  for (let n = 0; n < count; n++) {
    if (u32(at) !== 0x02014B50) throw damaged();
    const method = u16(at + 10);
    const crc = u32(at + 16);
    const packed = u32(at + 20);
    const unpacked = u32(at + 24);
    const nameLength = u16(at + 28);
    const extraLength = u16(at + 30);
    const commentLength = u16(at + 32);
    const local = u32(at + 42);
    if (packed === 0xFFFFFFFF || local === 0xFFFFFFFF) throw zip64();
    if (at + 46 + nameLength > bytes.length) throw damaged();
    const name = utf8.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    members.set(name, (progress) => {
      if (u32(local) !== 0x04034B50) throw damaged();
      const data = local + 30 + u16(local + 26) + u16(local + 28);
      if (data + packed > bytes.length) {
        throw broken(`a munkafüzet csonka: egy része (${name}) hiányzik a fájl végéről; talán nem töltődött le ` +
          'vagy nem mentődött el egészen');
      }
      const raw = bytes.subarray(data, data + packed);
      // A size of zip64's form is in an extra field, not read: the CRC-32
      // still tells the bytes.
      const size = unpacked === 0xFFFFFFFF ? null : unpacked;
      if (method === 0 || method === 8) return memberBytes(raw, name, progress, { stored: method === 0, link, crc, size });
      throw broken(`a munkafüzet egy része (${name}) ismeretlen módon tömörített (${method}); mentse el újra ` +
        'a táblázatkezelőben');
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return members;
}

// Reads a member's XML as it is inflated, into the handler; false when
// the workbook has no such member. A handler that sets stop ends the
// reading there.
async function readXml(members, name, handler, progress) {
  const read = members.get(name);
  if (!read) return false;
  const reader = new Reader(handler,
    () => broken(`a munkafüzet egy része (${name}) hibás XML; mentse el újra a táblázatkezelőben`));
  const bytes = read(progress);
  try {
    for (;;) {
      const { done, value } = await bytes.read();
      if (done) break;
      reader.push(value);
      if (handler.stop) {
        await bytes.cancel();
        return true;
      }
    }
  } catch (e) {
    if (e instanceof BrokenWorkbook) throw e;
    throw broken(`a munkafüzet sérült vagy csonka: egy tömörített része (${name}) nem bontható ki; ` +
      'mentse el újra a táblázatkezelőben');
  }
  reader.end();
  return true;
}

// A handler of the elements named in its tables, each called with the
// tag when its element opens and when it closes; text goes to onText
// while the handler's collecting is set.
function handler(opens, closes = {}, onText = null) {
  return { stop: false, collecting: false, opens, closes, text: onText };
}

// Whether a value is written as the whole number it is (-12, 0, 7: no
// sign, leading zero, point or exponent more), which most cells hold.
function plainWhole(value) {
  const n = value.length;
  let i = value.charCodeAt(0) === 0x2D ? 1 : 0;
  if (n - i < 1 || n - i > 15 || (value.charCodeAt(i) === 0x30 && n - i > 1)) return false;
  for (; i < n; i++) {
    const c = value.charCodeAt(i);
    if (c < 0x30 || c > 0x39) return false;
  }
  return true;
}
// A number as the exam takes it: a whole one in digits, with no exponent
// or trailing .0; any other as it is stored.
function numberText(value) {
  const n = Number(value);
  return Number.isInteger(n) && Math.abs(n) <= Number.MAX_SAFE_INTEGER ? String(n) : String(value);
}

const pad = (n) => String(n).padStart(2, '0');
// A date as a Hungarian sheet shows it (2025. 09. 05.), with the time of
// day when it has one.
function hungarianDate(date) {
  const day = `${date.getUTCFullYear()}. ${pad(date.getUTCMonth() + 1)}. ${pad(date.getUTCDate())}.`;
  const seconds = date.getUTCHours() * 3600 + date.getUTCMinutes() * 60 + date.getUTCSeconds();
  return seconds === 0 ? day : `${day} ${hungarianTime(seconds / 86400)}`;
}
// A fraction of a day as a time (12:30, or 12:30:15).
function hungarianTime(fraction) {
  const seconds = Math.round((((fraction % 1) + 1) % 1) * 86400);
  const h = Math.floor(seconds / 3600) % 24;
  const m = Math.floor(seconds / 60) % 60;
  const sec = seconds % 60;
  return `${h}:${pad(m)}` + (sec ? `:${pad(sec)}` : '');
}
const percentText = (value) => hungarianNumber(Number((Number(value) * 100).toPrecision(12))) + '%';

// What a number format shows a number as: 'date', 'time', 'percentage',
// 'text' or 'number'. Built-in formats by their number; a custom one by its
// code, whose day, month, year, hour, minute and second parts (outside
// quotes, brackets and escapes) make it a date or a time.
const DATE_FORMATS = new Set([14, 15, 16, 17, 22, ...range(27, 36), ...range(50, 58)]);
const TIME_FORMATS = new Set([18, 19, 20, 21, 45, 46, 47]);
function range(from, to) {
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}
function formatKind(id, code) {
  if (DATE_FORMATS.has(id)) return 'date';
  if (TIME_FORMATS.has(id)) return 'time';
  if (id === 9 || id === 10) return 'percentage';
  if (id === 49) return 'text';
  if (code === undefined) return 'number';
  const bare = code.split(';')[0].replace(/"[^"]*"|\[[^\]]*\]|\\.|[_*]./g, '').replace(/General/gi, '');
  if (/[dy]/i.test(bare)) return 'date';
  if (/[hs]/i.test(bare)) return 'time';
  if (/m/i.test(bare)) return 'date';
  if (bare.includes('%')) return 'percentage';
  if (bare.trim() === '@') return 'text';
  return 'number';
}

// A number as a workbook stores it (XML Schema's decimal and double, whose
// spaces around it do not count).
const STORED_NUMBER = /^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$/;

// A cell of a number in a given kind of format. A value that is no number
// (none, a blank, a word) is damage, named by its cell: read as a number,
// it would be 0.
function numberCell(column, row, value, kind, date1904, formula) {
  // Most values are whole numbers written plainly: they need no more.
  const plain = value !== null && plainWhole(value);
  if (!plain && (value === null || !STORED_NUMBER.test(value))) {
    const ref = columnName(column) + row;
    throw broken(`${article(ref)} ${ref} cella szám, de a fájl ` +
      (value === null || value.trim() === '' ? 'nem tárolja az értékét' : `„${value}” értéket tárol hozzá, ami nem szám`) +
      ': a munkafüzet sérült; mentse el újra a táblázatkezelőben');
  }
  if (kind === 'date' || kind === 'time') {
    const n = Number(value);
    const base = date1904 ? Date.UTC(1904, 0, 1) : Date.UTC(1899, 11, 30);
    const shown = kind === 'time' && n < 1 ? hungarianTime(n) : hungarianDate(new Date(base + Math.round(n * 86400) * 1000));
    return cell(column, row, String(value), kind, shown, formula);
  }
  if (kind === 'percentage') return cell(column, row, String(value), 'percentage', percentText(value), formula);
  return cell(column, row, plain ? value : numberText(value), 'number', null, formula);
}

const BOOLEAN = (value) => (value === '1' || value === 'true' ? 'IGAZ' : 'HAMIS');

// One cell of a sheet, by its type, its value and its style's format.
function xlsxCell(column, number, c, strings, styleKinds, date1904) {
  const { type, value, formula } = c;
  if (formula && value === '' && type !== 'inlineStr') return cell(column, number, '', 'noValue', '', true);
  switch (type) {
    case 's': {
      // A reference to a text that the workbook does not hold is damage,
      // not an empty cell.
      const text = value === '' ? '' : strings[Number(value)];
      if (text === undefined) {
        const ref = columnName(column) + number;
        throw broken(`${article(ref)} ${ref} cella a munkafüzet egy olyan szövegére hivatkozik, amely nincs ` +
          'benne: a munkafüzet sérült; mentse el újra a táblázatkezelőben');
      }
      return cell(column, number, text, undefined, undefined, formula);
    }
    case 'inlineStr': return cell(column, number, c.inline);
    case 'str': return cell(column, number, value, undefined, undefined, formula);
    case 'b': return cell(column, number, value, 'boolean', BOOLEAN(value), formula);
    case 'e': return cell(column, number, value, 'error', value, formula);
    case 'd': return cell(column, number, value, 'date', hungarianDate(new Date(value)), formula);
    default:
      if (value === '') return cell(column, number, '');
      return numberCell(column, number, value, styleKinds[c.style] || 'number', date1904, formula);
  }
}

// Office Open XML: every worksheet of xl/workbook.xml, in order, the one
// that the workbook opens on (its book view's active tab), and what a
// sheet's cells need: the shared strings and the styles' number formats.
async function xlsxBook(members, progress) {
  const sheets = [];
  let active = 0;
  let date1904 = false;
  await readXml(members, 'xl/workbook.xml', handler({
    sheet: (tag) => sheets.push({ name: tag.get('name') || '', id: tag.get('id') }),
    workbookView: (tag) => { active = Number(tag.get('activeTab')) || 0; },
    workbookPr: (tag) => { date1904 = /^(1|true)$/.test(tag.get('date1904') || ''); },
  }), progress);
  if (!sheets.length) throw broken('a munkafüzetben nincs munkalap');
  const targets = new Map();
  await readXml(members, 'xl/_rels/workbook.xml.rels', handler({
    Relationship: (tag) => targets.set(tag.get('Id'), tag.get('Target') || ''),
  }), progress);
  // The text runs of each string, without the phonetic hints of East Asian text.
  const strings = [];
  let string = null;
  let hints = 0;
  const shared = handler({
    si: () => { string = ''; },
    t: () => { shared.collecting = hints === 0 && string !== null; },
    rPh: () => { hints++; },
  }, {
    si: () => { strings.push(string); string = null; },
    t: () => { shared.collecting = false; },
    rPh: () => { hints--; },
  }, (t) => { string += t; });
  await readXml(members, 'xl/sharedStrings.xml', shared, progress);
  // Each cell style's kind of number format.
  const codes = new Map();
  const styleKinds = [];
  let inCellXfs = false;
  await readXml(members, 'xl/styles.xml', handler({
    numFmt: (tag) => codes.set(Number(tag.get('numFmtId')), tag.get('formatCode') || ''),
    cellXfs: () => { inCellXfs = true; },
    xf: (tag) => {
      if (!inCellXfs) return;
      const id = Number(tag.get('numFmtId')) || 0;
      styleKinds.push(formatKind(id, codes.get(id)));
    },
  }, { cellXfs: () => { inCellXfs = false; } }), progress);
  const paths = sheets.map((sheet) => {
    const target = targets.get(sheet.id) || '';
    return target.startsWith('/') ? target.slice(1) : 'xl/' + target;
  });
  active = Math.min(active, sheets.length - 1);
  // Reads one sheet's rows into onRow, until it returns false; with
  // firstValue, only until a cell holds something. Whether any did.
  const rows = async (index, onRow, firstValue = false) => {
      const path = paths[index];
      let full = false;
      let number = 0;
      let nextRow = 1;
      let cells = null;
      let nextColumn = 0;
      // The open cell, one object for every cell in turn.
      const c = { column: 0, type: 'n', style: 0, value: '', inline: '', formula: false };
      let inCell = false;
      let inline = false; // a <t> is read, else a <v>, while the handler collects
      let hints = 0;
      let hidden = false; // the row is hidden in the sheet
      const h = handler({
        row: (tag) => {
          const values = tag.read(ROW);
          const r = values[0];
          const hiddenValue = values[1];
          number = Number(r) || nextRow;
          hidden = hiddenValue === '1' || hiddenValue === 'true';
          if (number > MAX_ROWS) {
            throw broken(`a munkalap ${article(number)} ${number}. sort is leírja, pedig egy munkalapnak ` +
              `legfeljebb ${MAX_ROWS} sora van`);
          }
          nextRow = number + 1;
          cells = [];
          nextColumn = 0;
        },
        c: (tag) => {
          // By index: destructuring an array costs some engines an iterator.
          const values = tag.read(CELL);
          const type = values[1];
          const style = values[2];
          const column = values[0] === null || values[0] < 0 ? nextColumn : values[0];
          if (column >= MAX_COLUMNS) {
            throw broken(`a munkalap egy cellája (${tag.get('r')}) az utolsó oszlopon (XFD) túl áll, ahol egy ` +
              'munkalapnak már nincs oszlopa');
          }
          nextColumn = column + 1;
          c.column = column;
          c.type = type || 'n';
          c.style = style || 0;
          c.value = '';
          c.inline = '';
          c.formula = false;
          inCell = true;
        },
        v: () => { inline = false; h.collecting = inCell; },
        // The phonetic hints of East Asian text are none of its letters.
        t: () => { if (inCell && hints === 0) { inline = true; h.collecting = true; } },
        rPh: () => { hints++; },
        f: () => { if (inCell) c.formula = true; },
      }, {
        v: () => { h.collecting = false; },
        t: () => { h.collecting = false; },
        rPh: () => { hints--; },
        c: () => {
          if (!inCell) return;
          const made = xlsxCell(c.column, number, c, strings, styleKinds, date1904);
          if (made.kind !== 'empty') full = true;
          if (cells) {
            while (cells.length < c.column) cells.push(cell(cells.length, number, ''));
            cells[c.column] = made;
          }
          inCell = false;
          h.collecting = false;
          if (firstValue && full) h.stop = true;
        },
        row: () => {
          if (!firstValue && onRow({ number, cells, hidden }) === false) h.stop = true;
          cells = null;
        },
      }, (t) => { if (inline) c.inline += t; else c.value += t; });
      if (!await readXml(members, path, h, progress)) throw broken('a munkalap nem található a fájlban');
      return full;
  };
  return {
    async read(wanted, onRow) {
      const chosen = wanted === null ? active : wanted;
      const full = [];
      for (let i = 0; i < sheets.length; i++) {
        full.push(i === chosen ? await rows(i, onRow) : await rows(i, null, true));
      }
      return { sheets: sheets.map((sheet, i) => ({ name: sheet.name, full: full[i] })), active, chosen };
    },
  };
}

// A duration of ISO 8601 (PT12H30M00S) as a fraction of a day.
function durationDays(text) {
  const m = /^-?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:([\d.]+)S)?$/.exec(text || '');
  if (!m) return 0;
  return (Number(m[1] || 0) * 86400 + Number(m[2] || 0) * 3600 + Number(m[3] || 0) * 60 + Number(m[4] || 0)) / 86400;
}

// The types of cell that have their value in an attribute: their text is
// not read.
const VALUE_TYPES = ['float', 'currency', 'percentage', 'date', 'time', 'boolean'];
const valueTyped = (type) => VALUE_TYPES.includes(type);

// A cell of a table, from its attributes and its paragraphs' text.
function odsCell(a, text, number, column) {
  const { type, formula, value } = a;
  if (formula && /^of:=(TRUE|FALSE)\(\)$/i.test(formula)) {
    return cell(column, number, text, 'boolean', /TRUE/i.test(formula) ? 'IGAZ' : 'HAMIS', true);
  }
  switch (type) {
    case 'float':
    case 'currency':
      return numberCell(column, number, value, 'number', false, Boolean(formula));
    case 'percentage':
      return cell(column, number, value, 'percentage', percentText(value), Boolean(formula));
    case 'date': {
      const date = a.date || '';
      return cell(column, number, date, 'date',
        hungarianDate(new Date(date.length === 10 ? date + 'T00:00:00Z' : date + 'Z')), Boolean(formula));
    }
    case 'time': {
      const time = a.time;
      return cell(column, number, time, 'time', hungarianTime(durationDays(time)), Boolean(formula));
    }
    case 'boolean': {
      const truth = a.truth;
      return cell(column, number, truth, 'boolean', BOOLEAN(truth), Boolean(formula));
    }
    default:
      if (formula && type === null) return cell(column, number, '', 'noValue', '', true);
      if (formula && /^(#[A-Z0-9/!?.]+|Err:\d+)$/.test(text)) return cell(column, number, text, 'error', text, true);
      return cell(column, number, text, undefined, undefined, Boolean(formula));
  }
}

// OpenDocument: the tables of content.xml, the one that the workbook opens
// on (settings.xml's ActiveTable, else the first), and which of them hold
// cells, found as content.xml is read for a table's rows. Repeated empty
// cells and rows are counted, not made; a repeated cell or row that holds
// something is made as many times as the sheet shows it, within the
// sheet's limits.
async function odsBook(members, progress) {
  let activeName = null;
  const settings = handler({
    'config-item': (tag) => {
      settings.collecting = tag.get('name') === 'ActiveTable';
      if (settings.collecting) activeName = '';
    },
  }, { 'config-item': () => { settings.collecting = false; } }, (t) => { activeName += t; });
  await readXml(members, 'settings.xml', settings, progress);

  // One pass over content.xml: the tables' names and whether they hold
  // cells; the rows of the wanted one (by index, or by name) into onRow.
  const pass = async (wanted, onRow) => {
    const tables = [];
    let depth = 0; // of tables: one inside another is part of its cell
    let current = null;
    let reading = false;
    let number = 1;
    let repeated = 1;
    let cells = null;
    let pendingEmpty = 0; // empty cells not yet placed: they count only before a full one
    // The open cell's attributes, one object for every cell in turn.
    const cellRaw = { type: null, formula: null, value: null, date: null, time: null, truth: null, columns: null };
    let inCell = false;
    let times = 1;
    let paragraphs = null;
    let paragraph = null;
    let inNote = 0; // depth of cell comments
    let hiddenRow = false; // hidden or filtered out in the sheet
    const h = handler({
      table: (tag) => {
        depth++;
        if (depth > 1) return;
        current = { name: tag.get('name') || '', full: false };
        tables.push(current);
        reading = typeof wanted === 'number' ? tables.length - 1 === wanted : current.name === wanted;
        number = 1;
      },
      'table-row': (tag) => {
        if (depth !== 1) return;
        const values = tag.read(ODS_ROW);
        const rows = values[0];
        const visibility = values[1];
        repeated = Number(rows) || 1;
        hiddenRow = visibility === 'collapse' || visibility === 'filter';
        cells = [];
        pendingEmpty = 0;
      },
      'table-cell': openCell,
      'covered-table-cell': openCell,
      // A comment on a cell holds paragraphs of its own: none of the cell's.
      annotation: () => { if (paragraphs) inNote++; },
      p: () => {
        if (paragraphs && inNote === 0) {
          paragraph = '';
          h.collecting = true;
        }
      },
      s: (tag) => { if (paragraph !== null) paragraph += ' '.repeat(Number(tag.get('c')) || 1); },
      tab: () => { if (paragraph !== null) paragraph += '\t'; },
      'line-break': () => { if (paragraph !== null) paragraph += '\n'; },
    }, {
      p: () => {
        if (paragraphs && paragraph !== null) paragraphs.push(paragraph);
        paragraph = null;
        h.collecting = false;
      },
      annotation: () => { if (paragraphs) inNote--; },
      'table-cell': closeCell,
      'covered-table-cell': closeCell,
      'table-row': () => {
        if (depth !== 1 || cells === null) return;
        if (cells.length) {
          current.full = true;
          if (reading) {
            if (number + repeated - 1 > MAX_ROWS) {
              throw broken(`a munkalap több sort ír le, mint ahány egy munkalapnak lehet (${MAX_ROWS})`);
            }
            for (let k = 0; k < repeated && !h.stop; k++) {
              const row = { number: number + k, hidden: hiddenRow,
                cells: k === 0 ? cells : cells.map((c) => c.moved(c.column, number + k)) };
              if (onRow(row) === false) h.stop = true;
            }
          }
        }
        number += repeated;
        cells = null;
      },
      table: () => { depth--; },
    }, (t) => { paragraph += t; });
    // A cell of a type is taken by its value: its text is not read, nor any
    // element inside it, which spares the reading most of a sheet's tags.
    h.skip = { elements: ['table-cell', 'covered-table-cell'], attribute: 'value-type', values: VALUE_TYPES };
    function openCell(tag) {
      if (depth !== 1) return;
      const v = tag.read(ODS_CELL);
      const type = v[0];
      cellRaw.type = type;
      cellRaw.formula = v[1];
      cellRaw.value = v[2];
      cellRaw.date = v[3];
      cellRaw.time = v[4];
      cellRaw.truth = v[5];
      cellRaw.columns = v[6];
      inCell = true;
      // A cell of a type is taken by its value: its text is not read.
      paragraphs = valueTyped(type) ? null : [];
    }
    function closeCell() {
      if (depth !== 1 || !inCell) return;
      const column = cells.length + pendingEmpty;
      const made = odsCell(cellRaw, paragraphs === null ? '' : paragraphs.join(' '), number, column);
      times = Number(cellRaw.columns) || 1;
      inCell = false;
      paragraphs = null;
      if (made.kind === 'empty') {
        pendingEmpty += times;
        return;
      }
      if (cells.length + pendingEmpty + times > MAX_COLUMNS) {
        throw broken(`${article(number)} ${number}. sorban a munkalap az utolsó oszlopon túl is tart értéket`);
      }
      if (!reading) {
        cells.length += pendingEmpty + times; // counted only: this table's rows are not read
        pendingEmpty = 0;
        return;
      }
      for (; pendingEmpty > 0; pendingEmpty--) cells.push(cell(cells.length, number, ''));
      cells.push(made);
      for (let i = 1; i < times; i++) cells.push(made.moved(cells.length, number));
    }
    if (!await readXml(members, 'content.xml', h, progress)) throw broken('a munkafüzetből hiányzik a tartalma');
    return tables;
  };

  return {
    // One pass reads the wanted table (the one the workbook opens on when
    // null) and finds every table; a second one finds them when the rows
    // stopped the first early.
    async read(wanted, onRow) {
      let stopped = false;
      const take = (row) => {
        stopped = onRow(row) === false;
        return !stopped;
      };
      const target = wanted === null ? (activeName === null ? 0 : activeName) : wanted;
      let tables = await pass(target, take);
      // A table that the settings name but the content lacks: the first one.
      if (typeof target === 'string' && !tables.some((t) => t.name === target)) tables = await pass(0, take);
      if (stopped) tables = await pass(-1, () => true);
      if (!tables.length) throw broken('a munkafüzetben nincs munkalap');
      const active = Math.max(0, tables.findIndex((t) => t.name === activeName));
      const chosen = wanted === null ? active : wanted;
      return { sheets: tables.map((t) => ({ name: t.name, full: t.full })), active, chosen };
    },
  };
}

// A workbook: its kind, its sheets by name, the one it opens on, and
// rows(index, onRow), which reads a sheet's rows into onRow until it
// returns false, and tells whether the sheet holds any cell. progress
// counts the bytes inflated. With a link to an inflater (inflaterLink),
// the members are inflated there.
async function open(bytes, progress = { inflated: 0 }, link = null) {
  const members = zipMembers(bytes, link);
  const withProgress = new Map([...members].map(([name, read]) => [name, () => read(progress)]));
  if (members.has('xl/workbook.xml')) return { kind: 'xlsx', ...await xlsxBook(withProgress, progress) };
  if (members.has('content.xml')) return { kind: 'ods', ...await odsBook(withProgress, progress) };
  throw broken('ez a zip-fájl nem .xlsx vagy .ods munkafüzet');
}

// Why a workbook could not be read, as a person can act on it: the reason
// that the reading gave, or what a fault of the engine's means.
function reason(error) {
  if (error instanceof BrokenWorkbook) return error.message;
  if (error && error.name === 'RangeError') {
    return 'a munkafüzet túl nagy ahhoz, hogy a böngésző memóriájában beolvasható legyen';
  }
  return 'a munkafüzet szerkezete nem a várt, talán sérült; mentse el újra a táblázatkezelőben';
}

return { open, inflaterLink, serveInflation, isZip, isOldOffice, reason, formatKind };
})();
