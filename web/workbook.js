// A teacher's workbook, read in the page with the browser's own facilities
// (DecompressionStream, DOMParser): an .xlsx or .ods file's worksheets,
// each with its name and its rows as table.js takes them (typed cells),
// and the one that the workbook opens on. Every size and offset in the
// file is checked, and every failure is a reason in Hungarian. Nothing is
// sent or fetched.
'use strict';
const VizsgaWorkbook = (() => {

const { cell, columnName, columnIndex, article, hungarianNumber } = VizsgaTable;

// The most rows and columns a sheet has (Excel's and Calc's limits): a file
// that describes more is refused rather than read on for ever.
const MAX_ROWS = 1048576;
const MAX_COLUMNS = 16384;

// The first bytes of an old Excel workbook (.xls), and of an encrypted
// Office file, which is kept in the same container.
function isOldOffice(bytes) {
  return bytes[0] === 0xD0 && bytes[1] === 0xCF && bytes[2] === 0x11 && bytes[3] === 0xE0;
}

// Spreadsheets: a zip of XML files.

function isZip(bytes) {
  return bytes[0] === 0x50 && bytes[1] === 0x4B && bytes[2] === 0x03 && bytes[3] === 0x04;
}

// The most that one part of a workbook may inflate to: a sheet of a
// million rows is far less; a file that claims more is refused before it
// exhausts the page's memory.
const INFLATED_LIMIT = 200 * 1024 * 1024;

class BrokenWorkbook extends Error {}
const broken = (why) => new BrokenWorkbook(why);

async function inflate(bytes, name) {
  const stream = new ReadableStream({
    start(controller) { controller.enqueue(bytes); controller.close(); },
  }).pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const pieces = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > INFLATED_LIMIT) {
        await reader.cancel();
        throw broken(`a munkafüzet egy része (${name}) kibontva több mint 200 MB lenne; ekkora ` +
          'munkalapot az oldal nem olvas be, mentse el kisebb részekre bontva');
      }
      pieces.push(value);
    }
  } catch (e) {
    if (e instanceof BrokenWorkbook) throw e;
    throw broken(`a munkafüzet sérült vagy csonka: egy tömörített része (${name}) nem bontható ki; ` +
      'mentse el újra a táblázatkezelőben');
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const p of pieces) { all.set(p, at); at += p.length; }
  return all;
}

// The members of a zip archive, by name, each read when it is asked for.
// Every offset and size is checked against the file, so a truncated or
// damaged archive is refused with a reason.
function zipMembers(bytes) {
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
    const packed = u32(at + 20);
    const nameLength = u16(at + 28);
    const extraLength = u16(at + 30);
    const commentLength = u16(at + 32);
    const local = u32(at + 42);
    if (packed === 0xFFFFFFFF || local === 0xFFFFFFFF) throw zip64();
    if (at + 46 + nameLength > bytes.length) throw damaged();
    const name = utf8.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    members.set(name, async () => {
      if (u32(local) !== 0x04034B50) throw damaged();
      const data = local + 30 + u16(local + 26) + u16(local + 28);
      if (data + packed > bytes.length) {
        throw broken(`a munkafüzet csonka: egy része (${name}) hiányzik a fájl végéről; talán nem töltődött le ` +
          'vagy nem mentődött el egészen');
      }
      const raw = bytes.subarray(data, data + packed);
      if (method === 0) return raw;
      if (method === 8) return inflate(raw, name);
      throw broken(`a munkafüzet egy része (${name}) ismeretlen módon tömörített (${method}); mentse el újra ` +
        'a táblázatkezelőben');
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return members;
}

async function xml(members, name) {
  const read = members.get(name);
  if (!read) return null;
  const text = new TextDecoder('utf-8').decode(await read());
  // The parser reads the part alone: no entity, schema or anything else is
  // ever fetched.
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.getElementsByTagName('parsererror').length) {
    throw broken(`a munkafüzet egy része (${name}) hibás XML; mentse el újra a táblázatkezelőben`);
  }
  return doc;
}

function children(element, localName) {
  return [...element.children].filter((c) => c.localName === localName);
}

function descendants(element, localName) {
  return [...element.getElementsByTagNameNS('*', localName)];
}

function attribute(element, localName) {
  for (const a of element.attributes) if (a.localName === localName) return a.value;
  return null;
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

// A cell of a number in a given kind of format.
function numberCell(column, row, value, kind, date1904, formula) {
  const n = Number(value);
  if (kind === 'date' || kind === 'time') {
    const base = date1904 ? Date.UTC(1904, 0, 1) : Date.UTC(1899, 11, 30);
    const shown = kind === 'time' && n < 1 ? hungarianTime(n) : hungarianDate(new Date(base + Math.round(n * 86400) * 1000));
    return cell(column, row, String(value), kind, shown, formula);
  }
  if (kind === 'percentage') return cell(column, row, String(value), 'percentage', percentText(value), formula);
  const text = numberText(value);
  return cell(column, row, text, 'number', hungarianNumber(text), formula);
}

const BOOLEAN = (value) => (value === '1' || value === 'true' ? 'IGAZ' : 'HAMIS');

// Office Open XML: every worksheet of xl/workbook.xml, in order, and the one
// that the workbook opens on (its book view's active tab).
async function xlsxSheets(members) {
  const workbook = await xml(members, 'xl/workbook.xml');
  const rels = await xml(members, 'xl/_rels/workbook.xml.rels');
  const targets = new Map(rels ? descendants(rels, 'Relationship').map((r) =>
    [r.getAttribute('Id'), r.getAttribute('Target')]) : []);
  const date1904 = descendants(workbook, 'workbookPr').some((w) => /^(1|true)$/.test(attribute(w, 'date1904') || ''));
  const view = descendants(workbook, 'workbookView')[0];
  const active = Number(view && attribute(view, 'activeTab')) || 0;
  const strings = [];
  const shared = await xml(members, 'xl/sharedStrings.xml');
  if (shared) {
    for (const si of descendants(shared, 'si')) {
      // The text runs, without the phonetic hints of East Asian text.
      strings.push(descendants(si, 't').filter((t) => t.parentNode.localName !== 'rPh')
        .map((t) => t.textContent).join(''));
    }
  }
  // Each cell style's kind of number format.
  const styleKinds = [];
  const styles = await xml(members, 'xl/styles.xml');
  if (styles) {
    const codes = new Map(descendants(styles, 'numFmt').map((f) =>
      [Number(attribute(f, 'numFmtId')), attribute(f, 'formatCode') || '']));
    const xfs = descendants(styles, 'cellXfs')[0];
    for (const xf of xfs ? children(xfs, 'xf') : []) {
      const id = Number(attribute(xf, 'numFmtId')) || 0;
      styleKinds.push(formatKind(id, codes.get(id)));
    }
  }
  const sheets = descendants(workbook, 'sheet').map((sheet) => {
    const target = targets.get(attribute(sheet, 'id')) || '';
    const path = target.startsWith('/') ? target.slice(1) : 'xl/' + target;
    return { name: attribute(sheet, 'name') || '', rows: () => xlsxRows(members, path, strings, styleKinds, date1904) };
  });
  if (!sheets.length) throw broken('a munkafüzetben nincs munkalap');
  return { sheets, active: Math.min(active, sheets.length - 1) };
}

async function xlsxRows(members, path, strings, styleKinds, date1904) {
  const doc = await xml(members, path);
  if (!doc) throw broken('a munkalap nem található a fájlban');
  const rows = [];
  let nextRow = 1;
  for (const row of descendants(doc, 'row')) {
    const number = Number(row.getAttribute('r')) || nextRow;
    if (number > MAX_ROWS) {
      throw broken(`a munkalap ${article(number)} ${number}. sort is leírja, pedig egy munkalapnak legfeljebb ` +
        `${MAX_ROWS} sora van`);
    }
    nextRow = number + 1;
    const cells = [];
    let nextColumn = 0;
    for (const c of children(row, 'c')) {
      const ref = c.getAttribute('r');
      const column = ref ? columnIndex(ref.replace(/[0-9]+$/, '')) : nextColumn;
      if (column >= MAX_COLUMNS) {
        throw broken(`a munkalap egy cellája (${ref}) az utolsó oszlopon (XFD) túl áll, ahol egy munkalapnak ` +
          'már nincs oszlopa');
      }
      nextColumn = column + 1;
      const type = c.getAttribute('t') || 'n';
      const v = children(c, 'v')[0];
      const value = v ? v.textContent : '';
      const formula = children(c, 'f').length > 0;
      const kind = styleKinds[Number(c.getAttribute('s')) || 0] || 'number';
      let made;
      if (formula && value === '' && type !== 'inlineStr') made = cell(column, number, '', 'noValue', '', true);
      else if (type === 's') made = cell(column, number, v ? strings[Number(value)] ?? '' : '', undefined, undefined, formula);
      else if (type === 'inlineStr') made = cell(column, number, descendants(c, 't').map((t) => t.textContent).join(''));
      else if (type === 'str') made = cell(column, number, value, undefined, undefined, formula);
      else if (type === 'b') made = cell(column, number, value, 'boolean', BOOLEAN(value), formula);
      else if (type === 'e') made = cell(column, number, value, 'error', value, formula);
      else if (type === 'd') made = cell(column, number, value, 'date', hungarianDate(new Date(value)), formula);
      else if (value === '') made = cell(column, number, '');
      else made = numberCell(column, number, value, kind, date1904, formula);
      while (cells.length < column) cells.push(cell(cells.length, number, ''));
      cells[column] = made;
    }
    rows.push({ number, cells });
  }
  return rows;
}

// OpenDocument: every table of content.xml, and the one that the workbook
// opens on (settings.xml's ActiveTable, else the first).
async function odsSheets(members) {
  const content = await xml(members, 'content.xml');
  const tables = descendants(content, 'table').filter((t) => t.parentNode.localName === 'spreadsheet');
  if (!tables.length) throw broken('a munkafüzetben nincs munkalap');
  let active = 0;
  const settings = await xml(members, 'settings.xml');
  if (settings) {
    const item = descendants(settings, 'config-item').find((i) => attribute(i, 'name') === 'ActiveTable');
    const index = item ? tables.findIndex((t) => attribute(t, 'name') === item.textContent) : -1;
    if (index >= 0) active = index;
  }
  return { sheets: tables.map((t) => ({ name: attribute(t, 'name') || '', rows: async () => odsRows(t) })), active };
}

// A duration of ISO 8601 (PT12H30M00S) as a fraction of a day.
function durationDays(text) {
  const m = /^-?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:([\d.]+)S)?$/.exec(text || '');
  if (!m) return 0;
  return (Number(m[1] || 0) * 86400 + Number(m[2] || 0) * 3600 + Number(m[3] || 0) * 60 + Number(m[4] || 0)) / 86400;
}

function odsCell(c, column, number) {
  const type = attribute(c, 'value-type');
  const formula = attribute(c, 'formula');
  const text = children(c, 'p').map((p) => p.textContent).join(' ');
  if (formula && /^of:=(TRUE|FALSE)\(\)$/i.test(formula)) {
    return cell(column, number, text, 'boolean', /TRUE/i.test(formula) ? 'IGAZ' : 'HAMIS', true);
  }
  switch (type) {
    case 'float':
    case 'currency':
      return numberCell(column, number, attribute(c, 'value'), 'number', false, Boolean(formula));
    case 'percentage':
      return cell(column, number, attribute(c, 'value'), 'percentage', percentText(attribute(c, 'value')), Boolean(formula));
    case 'date': {
      const value = attribute(c, 'date-value') || '';
      return cell(column, number, value, 'date', hungarianDate(new Date(value.length === 10 ? value + 'T00:00:00Z' : value + 'Z')), Boolean(formula));
    }
    case 'time':
      return cell(column, number, attribute(c, 'time-value'), 'time', hungarianTime(durationDays(attribute(c, 'time-value'))), Boolean(formula));
    case 'boolean':
      return cell(column, number, attribute(c, 'boolean-value'), 'boolean', BOOLEAN(attribute(c, 'boolean-value')), Boolean(formula));
    default:
      if (formula && type === null) return cell(column, number, '', 'noValue', '', true);
      if (formula && /^(#[A-Z0-9/!?.]+|Err:\d+)$/.test(text)) return cell(column, number, text, 'error', text, true);
      return cell(column, number, text, undefined, undefined, Boolean(formula));
  }
}

// The rows of one table. Repeated empty cells and rows are counted, not
// made; a repeated cell or row that holds something is made as many times
// as the sheet shows it, within the sheet's limits.
function odsRows(table) {
  const rows = [];
  let number = 1;
  for (const row of descendants(table, 'table-row')) {
    const repeated = Number(attribute(row, 'number-rows-repeated')) || 1;
    const cells = [];
    let pendingEmpty = 0; // empty cells not yet placed: they count only before a full one
    for (const c of [...row.children].filter((e) => /^(covered-)?table-cell$/.test(e.localName))) {
      const times = Number(attribute(c, 'number-columns-repeated')) || 1;
      const made = odsCell(c, 0, number);
      if (made.kind === 'empty') {
        pendingEmpty += times;
        continue;
      }
      if (cells.length + pendingEmpty + times > MAX_COLUMNS) {
        throw broken(`${article(number)} ${number}. sorban a munkalap az utolsó oszlopon túl is tart értéket`);
      }
      for (; pendingEmpty > 0; pendingEmpty--) cells.push(cell(cells.length, number, ''));
      for (let i = 0; i < times; i++) cells.push({ ...made, ref: columnName(cells.length) + number });
    }
    if (cells.length) {
      if (number + repeated - 1 > MAX_ROWS) {
        throw broken(`a munkalap több sort ír le, mint ahány egy munkalapnak lehet (${MAX_ROWS})`);
      }
      for (let k = 0; k < repeated; k++) {
        rows.push({ number: number + k, cells: cells.map((c, i) => ({ ...c, ref: columnName(i) + (number + k) })) });
      }
    }
    number += repeated;
  }
  return rows;
}

// The worksheets of a spreadsheet, each with its name and its rows (read
// when asked for), the one it opens on, and its kind.
async function spreadsheet(bytes) {
  const members = zipMembers(bytes);
  if (members.has('xl/workbook.xml')) return { kind: 'xlsx', ...await xlsxSheets(members) };
  if (members.has('content.xml')) return { kind: 'ods', ...await odsSheets(members) };
  throw broken('ez a zip-fájl nem .xlsx vagy .ods munkafüzet');
}

// The rows of the sheet that a spreadsheet opens on.
async function spreadsheetRows(bytes) {
  const book = await spreadsheet(bytes);
  return { kind: book.kind, rows: await book.sheets[book.active].rows() };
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

return { spreadsheet, spreadsheetRows, isZip, isOldOffice, reason, formatKind };
})();
