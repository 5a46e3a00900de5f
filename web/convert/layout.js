// How teachers lay out a sheet around the entrants' rows: the rows that
// are no entrant's (totals, averages, the points to be had, titles and
// headers), and the columns of text before the chip number that hold the
// name. table.js asks these of each row before it reads it as a record.
import { isSpace } from '../shared/exam.js';

// A cell's formula that sums, averages or takes the extreme of a range
// over several rows, as a totals row's cells do.
export const SUMS = 'sums';

// The first words of a row that sums up the others or gives the points
// that can be had, lower-cased, without a colon or point after them: no
// entrant's name begins with one. (Max and Min may be names; Max. and
// Min. are not.)
const SUMMARY_WORDS = new Set(['összesen', 'összeg', 'összesítés', 'összesítő', 'átlag', 'átlagos', 'átlagpont',
  'maximum', 'maximális', 'minimum', 'minimális', 'elérhető', 'pontszám', 'pontszámok', 'összpontszám',
  'total', 'totals', 'sum', 'average', 'max.', 'min.']);

// The first letters of the words of a summary.
const SUMMARY_FIRSTS = new Set([...SUMMARY_WORDS].map((word) => word.charCodeAt(0)));

// Whether a text whose first character is c may begin with a word of a
// summary: its first letter, lower-cased, is one of theirs. Below U+0100
// a capital's small letter is the next but 32 (A-Z, À-Þ but ×); past
// that, lower-casing is the engine's, and the answer is yes.
export function maySum(c) {
  if (c >= 0x100) return true;
  const small = (c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDE && c !== 0xD7) ? c + 0x20 : c;
  return SUMMARY_FIRSTS.has(small);
}

// Whether the row's first cell that holds something begins with a word of
// a summary.
function summaryWord(row) {
  const first = row.cells.find((c) => !c.blank);
  return first !== undefined && beginsSummary(first);
}

// Whether a cell is text that begins with a word of a summary.
export function beginsSummary(c) {
  if (c.kind !== 'text') return false;
  const text = c.trimmed;
  let end = 0;
  while (end < text.length && end < 20 && !isSpace(text.charCodeAt(end))) end++;
  const word = text.slice(0, end).toLowerCase();
  if (SUMMARY_WORDS.has(word)) return true;
  // A word with a colon or a point after it (Összesen:), as a label has.
  const last = word.charCodeAt(word.length - 1);
  return (last === 0x3A || last === 0x2E || last === 0x2C) && SUMMARY_WORDS.has(word.replace(/[:.,]+$/, ''));
}

// What a row that is no entrant's is: 'summary', a totals or points row,
// by its first word or a formula that sums other rows; 'title', a number
// among the words of a title (Vizsga 2025 ősz) or task numbers 1 to 5
// over a header's words; or null, an entrant's row, or a row of no
// record, to be told as such. Titles and headers are looked for only
// above the first record.
export function notAnEntrant(row, leading) {
  if (summaryWord(row) || row.cells.some((c) => c.formula === SUMS)) return 'summary';
  if (!leading) return null;
  const cells = row.cells;
  let numbers = 0;
  let header = true; // the whole numbers so far are 1, 2, 3, ...
  let textAfterNumber = false;
  let textFirst = false;
  for (const c of cells) {
    if (c.blank) continue;
    if (c.whole) {
      numbers++;
      header = header && c.trimmed === String(numbers);
    } else if (c.kind === 'text') {
      if (numbers > 0) textAfterNumber = true;
      else textFirst = true;
    }
  }
  if (numbers > 0 && numbers <= 2 && textAfterNumber && textFirst) return 'title';
  if (header && numbers === 5 && textFirst) return 'title';
  return null;
}

// The titles of a name's column in a header row.
const NAME_TITLE = /^(név|nev|neve|tanuló|tanulo|vizsgázó|vizsgazo|hallgató|hallgato|diák|diak|name|student)(?!\p{L})/iu;
const NAME_PART = /n[ée]v|name/i;
// What a cell of text holds that no name does: an at sign (an e-mail
// address) or a digit (an ordinal, 1., a class, 9.A).
const NO_NAME = /[@0-9]/;

// The columns of text before the chip number in the first record, when
// there are more than one, and those that are the name: the one whose
// header title says so, else those that look like a name, else all of
// them, whose words make the name together (a family name and a given
// name in two columns, which titles of a name's parts may head).
// { candidates: [{ column, label, sample }], chosen } or null; chosen,
// when given, is the teacher's choice.
export function nameColumnsOf(first, header, chosen) {
  const columns = [];
  for (const c of first.cells) {
    if (c.whole) break;
    if (!c.blank && c.kind === 'text') columns.push(c.column);
  }
  if (columns.length < 2) return null;
  const titleOf = (column) => {
    const c = header === null ? undefined : header.cells[column];
    return c === undefined || c.blank || c.kind !== 'text' ? null : c.trimmed;
  };
  const candidates = columns.map((column) => ({ column, label: titleOf(column), sample: first.cells[column].trimmed }));
  if (chosen === null || !chosen.every((column) => columns.includes(column)) || chosen.length === 0) {
    // A title of a name's part over another column (Utónév, Keresztnév)
    // makes the name of both.
    chosen = columns.filter((column) => NAME_TITLE.test(titleOf(column) || ''));
    const parts = columns.filter((column) => NAME_PART.test(titleOf(column) || ''));
    if (chosen.length !== 1 || parts.length !== 1) chosen = columns.filter((column) => !NO_NAME.test(first.cells[column].trimmed));
    if (chosen.length === 0) chosen = columns;
  }
  return { candidates, chosen };
}

// The titles of a column of totals that a teacher keeps beside the tasks.
const TOTAL_TITLE = /^(összesen|összeg|össz\.?|összpont|összpontszám|pont|pontok|pontszám|total|sum|points)(?!\p{L})/iu;

// The columns whose header's title says that they hold each row's total:
// the page checks them against the totals it computes, and reads nothing
// else from them. An empty set when there is no such header.
export function totalColumnsOf(header) {
  const found = new Set();
  if (header === null) return found;
  for (const c of header.cells) {
    if (!c.blank && c.kind === 'text' && TOTAL_TITLE.test(c.trimmed)) found.add(c.column);
  }
  return found;
}
