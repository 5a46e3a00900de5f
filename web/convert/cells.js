// A sheet's cells as the page reads them from a workbook: numbers, dates,
// times and percentages, each with how a Hungarian sheet shows it, and the
// sheet's limits.
import { broken } from '../shared/broken.js';
import { article, columnName, hungarianNumber, shortened } from '../shared/hungarian.js';
import { SUMS } from './layout.js';
import { cell, plainNumber } from './table.js';

// The most rows and columns a sheet has (Excel's and Calc's limits): a file
// that describes more is refused rather than read on for ever.
export const MAX_ROWS = 1048576;
export const MAX_COLUMNS = 16384;
// The most characters that a cell holds (Excel's limit).
export const CELL_CHARACTERS = 32767;

// A value of the file as a message quotes it: its start, when it is long.
export const quoted = (value) => `„${shortened(value, 40)}”`;

// A count of the file (a repeat of rows or columns): a positive whole
// number, or, where none is written, 1. Any other is damage, named by
// where() it stands, which is worked out only then.
export function repeatCount(value, where) {
  if (value === null) return 1;
  if (/^\s*[1-9][0-9]{0,9}\s*$/.test(value)) return Number(value);
  throw broken(`${where()} ismétlésszáma (${quoted(value)}) nem pozitív egész szám: a munkafüzet sérült; ` +
    'mentse el újra a táblázatkezelőben');
}

// A date as a cell of the sheet shows it; a value that gives no date (a
// word, or a number beyond every calendar) is damage, named by its cell.
export function dateShown(date, column, row, value) {
  if (Number.isNaN(date.getTime())) {
    const ref = columnName(column) + row;
    throw broken(`${article(ref)} ${ref} cella dátum, de a fájl ${quoted(String(value))} értéket tárol hozzá, ` +
      'ami nem dátum: a munkafüzet sérült; mentse el újra a táblázatkezelőben');
  }
  return hungarianDate(date);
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
// Whether a stored value is a whole number that a plain row can take as
// it stands: written plainly, in at most nine digits.
export const plainValue = (value) => plainWhole(value) && plainNumber(value);

// A number as the exam takes it: a whole one in digits, with no exponent
// or trailing .0, and so is one that a sheet shows as whole, at the 15
// significant digits that spreadsheets show (3.9999999999999996, the sum
// of 1.1 and 2.9, is 4); any other as it is stored.
function numberText(value) {
  const n = Number(value);
  const shown = Number(n.toPrecision(15));
  return Number.isInteger(shown) && Math.abs(shown) <= Number.MAX_SAFE_INTEGER ? String(shown) : String(value);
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
export function hungarianTime(fraction) {
  const seconds = Math.round((((fraction % 1) + 1) % 1) * 86400);
  const h = Math.floor(seconds / 3600) % 24;
  const m = Math.floor(seconds / 60) % 60;
  const sec = seconds % 60;
  return `${h}:${pad(m)}` + (sec ? `:${pad(sec)}` : '');
}
export const percentText = (value) => hungarianNumber(Number((Number(value) * 100).toPrecision(12))) + '%';

// What a number format shows a number as: 'date', 'time', 'percentage',
// 'text' or 'number'. Built-in formats by their number; a custom one by its
// code, whose day, month, year, hour, minute and second parts (outside
// quotes, brackets and escapes) make it a date or a time.
const DATE_FORMATS = new Set([14, 15, 16, 17, 22, ...range(27, 36), ...range(50, 58)]);
const TIME_FORMATS = new Set([18, 19, 20, 21, 45, 46, 47]);
function range(from, to) {
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}
export function formatKind(id, code) {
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
export function numberCell(column, row, value, kind, date1904, formula) {
  // Most values are whole numbers written plainly: they need no more.
  const plain = value !== null && plainWhole(value);
  if (!plain && (value === null || !STORED_NUMBER.test(value))) {
    const ref = columnName(column) + row;
    throw broken(`${article(ref)} ${ref} cella szám, de a fájl ` +
      (value === null || value.trim() === '' ? 'nem tárolja az értékét' : `${quoted(value)} értéket tárol hozzá, ami nem szám`) +
      ': a munkafüzet sérült; mentse el újra a táblázatkezelőben');
  }
  if (kind === 'date' || kind === 'time') {
    const n = Number(value);
    const base = date1904 ? Date.UTC(1904, 0, 1) : Date.UTC(1899, 11, 30);
    const shown = kind === 'time' && n < 1 ? hungarianTime(n)
      : dateShown(new Date(base + Math.round(n * 86400) * 1000), column, row, value);
    return cell(column, row, String(value), kind, shown, formula);
  }
  if (kind === 'percentage') return cell(column, row, String(value), 'percentage', percentText(value), formula);
  return cell(column, row, plain ? value : numberText(value), 'number', null, formula);
}

export const BOOLEAN = (value) => (value === '1' || value === 'true' ? 'IGAZ' : 'HAMIS');

// What a cell's formula (as the file writes it: SUM(C2:C7) in .xlsx,
// of:=SUM([.C2:.C7]) in .ods) makes it: SUMS when it sums, averages or
// takes the extreme of a range over more than one row, as a totals row's
// cells do; else a formula like any other.
const AGGREGATE = /(?:^|[^A-Z0-9_.])(?:SUM|SUBTOTAL|AGGREGATE|AVERAGE|MAX|MIN|MEDIAN)\s*\(/i;
const RANGE = /\$?[A-Z]{1,3}\$?([0-9]{1,7})\s*:\s*\.?\$?[A-Z]{1,3}\$?([0-9]{1,7})/gi;
export function formulaKind(text) {
  if (text.length > 1000 || !AGGREGATE.test(text)) return true;
  for (const m of text.matchAll(RANGE)) {
    if (m[1] !== m[2]) return SUMS;
  }
  return true;
}

// The columns that a sheet hides, by index: whether one is, and the
// letters of those among a row's cells.
export class HiddenColumns {
  constructor() {
    this.hidden = null; // a byte for each column, once one is hidden
  }

  hide(from, to) {
    if (!Number.isInteger(from) || !Number.isInteger(to)) return;
    const first = Math.max(0, from);
    const last = Math.min(MAX_COLUMNS - 1, to);
    if (first > last) return;
    if (this.hidden === null) this.hidden = new Uint8Array(MAX_COLUMNS);
    this.hidden.fill(1, first, last + 1);
  }

  has(column) {
    return this.hidden !== null && column < MAX_COLUMNS && this.hidden[column] === 1;
  }

  // Whether no column is hidden.
  get none() {
    return this.hidden === null;
  }

  // The hidden columns among a row's cells that hold something, by letters.
  holding(cells) {
    if (this.hidden === null) return [];
    return cells.filter((c) => !c.blank && c.column < MAX_COLUMNS && this.hidden[c.column] === 1)
      .map((c) => columnName(c.column));
  }

  // The hidden columns among a row's cells, by letters.
  among(cells) {
    if (this.hidden === null) return [];
    const found = [];
    for (let i = 0; i < cells.length && i < MAX_COLUMNS; i++) {
      if (this.hidden[i] === 1) found.push(columnName(i));
    }
    return found;
  }
}
