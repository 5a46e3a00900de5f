// A teacher's table as the program's input text: the rows of a workbook's
// sheet (workbook.js reads them) or of a delimited text file, turned row by
// row into the exam's lines, by one set of rules. Nothing is sent anywhere.
//
// Rows are { number, cells }: the row's number in the sheet or the file
// (1-based) and its cells, one for each column from A, each
// { ref, kind, text, shown, formula }: its reference (F4); its kind
// ('text', 'number', 'empty', or what no record can hold: 'date', 'time',
// 'boolean', 'error', 'percentage', 'noValue' for a formula whose value
// the file does not hold); its text as the exam takes it (a whole number
// in digits); how the sheet shows it in Hungarian (7,5; 2025. 09. 05.);
// and whether a formula gave it (layout.js's SUMS when it sums other
// rows).
import { INT_MAX, INT_MIN, NUMBERS, isSpace } from '../shared/exam.js';
import { article, columnName, hungarianNumber } from '../shared/hungarian.js';
import { beginsSummary, maySum, nameColumnsOf, notAnEntrant, totalColumnsOf } from './layout.js';

const DIGITS = /^[0-9]+$/;

// A cell. Its reference and how it is shown are made only when a message
// or the summary names it: most cells of a long sheet are never named.
// What a record asks of it (its text trimmed, whether that is a whole
// number, whether it is blank) is worked out once, as it is made.
class Cell {
  constructor(column, row, text, kind, shown, formula) {
    let trimmed = text;
    let whole = false;
    let blank = false;
    let grouped = false;
    if (kind === 'number') {
      whole = wholeText(text);
    } else if (kind === undefined || kind === 'text') {
      trimmed = text.trim();
      blank = trimmed === '';
      if (kind === undefined) kind = blank ? 'empty' : 'text';
      whole = !blank && wholeText(trimmed);
      if (!blank && !whole && GROUPED.test(trimmed)) {
        trimmed = trimmed.replace(SEPARATORS, '');
        whole = true;
        grouped = true;
      }
    } else {
      blank = kind === 'empty';
    }
    this.column = column;
    this.row = row;
    this.text = text;
    this.kind = kind;
    this.display = shown; // null: the text, with a decimal comma in a number
    this.formula = formula;
    this.trimmed = trimmed;
    this.whole = whole;
    this.blank = blank;
    this.grouped = grouped; // a whole number written in groups of three digits: its digits are trimmed
    this.merge = null; // the merged range that covers the cell and gave it its value (merges.js)
    this.words = undefined; // as nameWords() finds them, once asked
    this.summary = undefined; // whether its first word is a summary's, once asked
  }

  get ref() {
    return columnName(this.column) + this.row;
  }

  get shown() {
    if (this.display !== null) return this.display;
    return this.kind === 'number' ? hungarianNumber(this.text) : this.text;
  }

  // The same cell in another place, as a repeated cell or a shared
  // string of a sheet stands, with what was worked out of its text kept:
  // a text of millions of characters is trimmed once, not at each place.
  moved(column, row, formula = this.formula) {
    const c = Object.create(Cell.prototype);
    c.column = column;
    c.row = row;
    c.text = this.text;
    c.kind = this.kind;
    c.display = this.display;
    c.formula = formula;
    c.trimmed = this.trimmed;
    c.whole = this.whole;
    c.blank = this.blank;
    c.grouped = this.grouped;
    c.merge = null;
    c.words = this.words;
    c.summary = this.summary;
    return c;
  }
}

export function cell(column, row, text, kind = undefined, shown = null, formula = false) {
  return new Cell(column, row, text, kind, shown, formula);
}

// A cell of text, no formula's, as most names of a sheet are written:
// words of ASCII's printable characters but digits and of the characters
// from U+00C0 to U+024F (Latin letters, × and ÷), one space between each
// two, and no other white space, which none of them is. What the rules
// ask of such a text is known from one look at it: it is neither empty
// nor a number, it is its own name's words, and its first word is a
// summary's only when it begins with a summary word's letter, which is
// then checked as any cell's. Any other text is made a cell as any other.
// A short one made so before is not looked at again.
export function textCell(column, row, text) {
  const n = text.length;
  const known = n <= NAME_KNOWN ? namesKnown.get(text) : undefined;
  if (known !== undefined) return known.moved(column, row, false);
  if (n === 0 || text.charCodeAt(0) === 0x20 || text.charCodeAt(n - 1) === 0x20) return cell(column, row, text);
  for (let i = 0; i < n; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x20 ? text.charCodeAt(i - 1) === 0x20 : c < 0x21 || (c >= 0x30 && c <= 0x39) || (c > 0x7E && c < 0xC0) ||
        c > 0x24F) {
      return cell(column, row, text);
    }
  }
  const c = A_NAME.moved(column, row, false);
  c.text = text;
  c.trimmed = text;
  c.words = text;
  c.summary = maySum(text.charCodeAt(0)) && beginsSummary(c);
  if (n <= NAME_KNOWN) {
    if (namesKnown.size >= NAMES_KNOWN) namesKnown.clear();
    namesKnown.set(text, c.moved(0, 0, false));
  }
  return c;
}
// The short texts that textCell() has made at a glance, each kept as a
// cell that is never placed: a sheet that writes every cell's text where
// it stands, as an .ods does, names the same entrants' names again and
// again, and each is then looked at once.
const NAME_KNOWN = 64;
const NAMES_KNOWN = 4096;
const namesKnown = new Map();

// A row as a reader finds most rows of a long sheet: cells of text from
// column A, then the numbers, each a whole one written as it stands, with
// nothing between or after them. The builder takes its line from these
// texts, without a cell for each number; the cells are made only when a
// rule asks for them (cells), and the builder then reads the row as any
// other. The cells of text may stand where the sheet first held them (a
// shared string's); numberKind is the numbers' kind: 'number' in a sheet,
// undefined (text) in a delimited file. A number is its text, or the
// number itself where a reader has read it from plain digits (12 for
// "12"): its text is then the one that String() gives.
export class PlainRow {
  constructor(number, texts, numbers, numberKind, hidden = false, hiddenColumns = null) {
    this.number = number;
    this.texts = texts;
    this.numbers = numbers;
    this.numberKind = numberKind;
    this.hidden = hidden;
    this.hiddenColumns = hiddenColumns;
    this.made = null; // the cells, once asked for
  }

  get cells() {
    if (this.made === null) {
      const number = this.number;
      const made = this.texts.map((c, i) => c.moved(i, number, false));
      for (const n of this.numbers) {
        made.push(cell(made.length, number, typeof n === 'number' ? String(n) : n, this.numberKind));
      }
      this.made = made;
    }
    return this.made;
  }
}

// Whether a number's text can stand in a plain row: an optional minus
// sign and one to nine digits, which always fit in the program's range.
export function plainNumber(text) {
  const n = text.length;
  const from = n > 0 && text.charCodeAt(0) === 0x2D ? 1 : 0;
  if (n - from < 1 || n - from > 9) return false;
  for (let i = from; i < n; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x30 || c > 0x39) return false;
  }
  return true;
}

// The words of a cell of text as a name takes them, joined by one space;
// null when the cell can be no part of a name as it stands (it is empty,
// a number, covered by a merged range, or holds a word of digits only).
function nameWords(c) {
  if (c.merge !== null) return null;
  if (c.words === undefined) {
    const words = [];
    c.words = c.kind === 'text' && !c.whole && splitName(c.text, words) === null ? words.join(' ') : null;
  }
  return c.words;
}

// A whole number in groups of three digits, as a sheet or a text shows
// one with a digit-group separator (10 101, 10 101 with a no-break or a
// narrow no-break space, 10.101): read as its digits.
const GROUPED = /^[+-]?[0-9]{1,3}(?:([ \u00A0\u202F.])[0-9]{3})(?:\1[0-9]{3})*$/;
const SEPARATORS = /[ \u00A0\u202F.]/g;

// What every cell that textCell() makes at a glance is but for its text.
const A_NAME = cell(0, 0, 'a');

// Whether a text is a whole number in digits, with a sign or none.
function wholeText(text) {
  const n = text.length;
  let i = 0;
  if (n > 0) {
    const c = text.charCodeAt(0);
    if (c === 0x2B || c === 0x2D) i = 1;
  }
  if (i === n) return false;
  for (; i < n; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x30 || c > 0x39) return false;
  }
  return true;
}

// What each kind of cell that no record can hold is, in a sentence.
const WHAT = {
  date: 'dátum',
  time: 'időpont',
  boolean: 'logikai érték',
  error: 'hibaérték',
  percentage: 'százalék',
};

function typedError(c) {
  if (c.kind === 'noValue') {
    return { ref: c.ref, why: 'a cellában képlet áll, amelynek értékét a fájl nem tárolja (így mentik a ' +
      'munkafüzetet egyes programok): nyissa meg a fájlt a táblázatkezelőben, és mentse el újra, ' +
      'így az értékek is bekerülnek' };
  }
  const hint = c.kind === 'date' || c.kind === 'time'
    ? '; a táblázatkezelő a beírt számot alakíthatta így át: állítsa a cella formátumát Számra, és írja be újra'
    : '';
  return { ref: c.ref, why: `a cellában ${WHAT[c.kind]} áll („${c.shown}”), nem egész szám${hint}` };
}

// The words of a name cell's text, split on the program's whitespace
// (space, \t, \n, \v, \f and \r), onto words; the first word that is all
// digits, which no name may hold, or null.
function splitName(text, words) {
  const n = text.length;
  let from = -1;
  let digits = true;
  for (let i = 0; i <= n; i++) {
    const c = i < n ? text.charCodeAt(i) : 0x20;
    if (isSpace(c)) {
      if (from >= 0) {
        const word = text.slice(from, i);
        if (digits) return word;
        words.push(word);
        from = -1;
      }
    } else {
      if (from < 0) {
        from = i;
        digits = true;
      }
      if (c < 0x30 || c > 0x39) digits = false;
    }
  }
  return null;
}

// Whether a cell is covered by a merged range whose first cell holds text.
const underText = (c) => c.merge !== null && c.merge.text;
function mergeError(c) {
  const range = c.merge.ref;
  return { ref: range, why: `${article(range)} ${range} egyesített cella szövege a számok helyét is lefedi: ` +
    'szüntesse meg az egyesítést, és írja minden számot a saját cellájába' };
}

// Why the cells of one row are not a record, or the record's line. Empty
// cells among the numbers count as 0 up to the table's width (the columns
// that its rows use), so an empty last cell does too.
function record(row, width, names = null, totals = null) {
  const given = row.cells;
  // Past the row's own cells, up to the width, each cell is empty.
  const count = Math.max(given.length, width);
  let last = given.length - 1;
  while (last >= 0 && given[last].blank) last--;
  for (let i = 0; i <= last; i++) {
    const kind = given[i].kind;
    if (kind !== 'text' && kind !== 'number' && kind !== 'empty') return { error: typedError(given[i]) };
  }
  const words = [];
  let at = 0;
  for (; at <= last && !given[at].whole; at++) {
    const c = given[at];
    if (c.kind === 'number') {
      return { error: { ref: c.ref, why: `a cellában „${c.shown}” áll, ami nem egész szám` } };
    }
    if (c.blank) {
      // A name merged over the columns where the numbers stand, the last
      // eleven of the table, hides them.
      if (underText(c) && at >= count - NUMBERS) return { error: mergeError(c) };
      continue;
    }
    // A column of text that is not the name's (an e-mail address, an
    // ordinal) is left out.
    if (names !== null && !names.has(at)) continue;
    const digits = splitName(c.text, words);
    if (digits !== null) {
      return { error: { ref: c.ref, why: `a névben álló „${digits}” csupa számjegy, ezt a program ` +
        'chipszámnak olvasná' } };
    }
  }
  if (at > last) {
    const first = given.find((c) => !c.blank);
    return { error: { ref: first.ref, why: `a sorban „${first.shown}” után nem áll szám: a vizsgázók sorai ` +
      'között csak vizsgázó sora (név, chipszám és tíz pontadat: feladatonként a szorzó és az eredmény) állhat' } };
  }
  const nameWords = words.length; // the numbers follow in the same list
  let numbers = 0;
  let zeros = null;
  let formulas = 0;
  let grouped = null;
  let merged = null;
  const chipCell = given[at];
  let sheetTotal = null; // the cell of a column of totals, which is checked, not read
  for (; at < count; at++) {
    if (at < given.length && underText(given[at]) && numbers < NUMBERS) {
      return { error: mergeError(given[at]) };
    }
    if (at >= given.length || given[at].blank) {
      // Past the last number, an empty cell is none of the record's.
      if (numbers < NUMBERS) {
        words.push('0');
        numbers++;
        (zeros || (zeros = [])).push(at < given.length ? given[at].ref : columnName(at) + row.number);
      }
      continue;
    }
    const c = given[at];
    const text = c.trimmed;
    if (numbers === NUMBERS) {
      if (totals !== null && totals.has(at) && c.whole && sheetTotal === null) {
        sheetTotal = c;
        continue;
      }
      const isTotal = c.whole && BigInt(c.trimmed) === totalOf(words.slice(nameWords + 1));
      return { error: { ref: c.ref, why: `„${c.shown}” fölösleges: a chipszám és a tíz pontadat után ` +
        'nem állhat több szám' + (isTotal ? '. Ez a sor összpontszáma: ha ez az oszlop az összpontszámoké, ' +
        'írja a fejlécébe, hogy „Összesen”, és az oldal ellenőrzi; különben törölje az oszlopot' : '') } };
    }
    if (!c.whole) {
      if (c.kind === 'text' && nameWords === 0 && numbers === 1) {
        // A number before the name: a column of serial numbers, most often.
        return { error: { ref: c.ref, why: `${article(chipCell.ref)} ${chipCell.ref} cella számát ` +
          `(${chipCell.shown}) a program chipszámnak vette, mert a név előtt áll, így „${c.shown}” a ` +
          'feladatok számai közé került. Ha ez az oszlop sorszám, törölje, és válassza ki újra a fájlt' } };
      }
      return { error: { ref: c.ref, why: `a cellában „${c.shown}” áll, ami nem egész szám` } };
    }
    if (numbers === 0 && !DIGITS.test(text)) {
      return { error: { ref: c.ref, why: `a chipszám („${c.shown}”) csak számjegyekből állhat` } };
    }
    // Up to nine digits (and a sign) a number is in range, as most are; up
    // to 15 digits a Number is exact; longer ones are compared exactly.
    let beyond = false;
    if (text.length > 10 || (text.length === 10 && DIGITS.test(text))) {
      if (text.length <= 15) {
        const value = Number(text);
        beyond = value > INT_MAX || value < INT_MIN;
      } else {
        beyond = BigInt(text) > BigInt(INT_MAX) || BigInt(text) < BigInt(INT_MIN);
      }
    }
    if (beyond) {
      return { error: { ref: c.ref, why: `„${c.shown}” nem fér bele a megengedett tartományba ` +
        '(-2147483648-tól 2147483647-ig)' } };
    }
    if (c.formula) formulas++;
    if (c.grouped) (grouped || (grouped = [])).push(c.ref);
    if (c.merge !== null) (merged || (merged = [])).push(c.merge.ref);
    words.push(text);
    numbers++;
  }
  if (numbers < NUMBERS) {
    const ref = columnName(count) + row.number;
    const have = numbers === 0 ? 'nem áll szám' : `csak ${numbers} szám áll`;
    return { error: { ref, tooFew: true, why: `hiányzik a szám: a sorban a név után ${have}, de a ` +
      'chipszám és az öt feladat szorzója és eredménye együtt 11 szám' } };
  }
  let differs = null;
  if (sheetTotal !== null) {
    const computed = totalOf(words.slice(nameWords + 1));
    if (BigInt(sheetTotal.trimmed) !== computed) {
      differs = { ref: sheetTotal.ref, sheet: sheetTotal.shown, computed: String(computed) };
    }
  }
  return { line: words.join(' '), zeros, formulas, grouped, merged, totalChecked: sheetTotal !== null, differs };
}

// A row's total from its ten numbers as the exam's text has them: the sum
// of each task's multiplier times its result, exact however large.
function totalOf(numbers) {
  let total = 0n;
  for (let i = 0; i + 1 < numbers.length; i += 2) total += BigInt(numbers[i]) * BigInt(numbers[i + 1]);
  return total;
}

// Why a row is not a record, with what the sheet hides of it: a hidden
// row, or hidden columns among its cells, which are read as every other
// cell and may be the cause.
function withHidden(error, row) {
  let why = error.why;
  if (row.hidden) {
    why += '; ez a sor rejtett a munkalapon: jelenítse meg, vagy törölje, ha nem a vizsgához tartozik';
  }
  const columns = row.hiddenColumns ? row.hiddenColumns.among(row.cells) : [];
  if (columns.length) {
    const letters = columns.join(', ');
    why += columns.length === 1 ? `; a munkalap ${letters} oszlopa rejtett` : `; a munkalap ${letters} oszlopai rejtettek`;
    why += ', de az oldal ' + (columns.length === 1 ? 'azt' : 'azokat') + ' is beolvassa: jelenítse meg, vagy ' +
      'törölje, ha nem a vizsgához tartozik';
  }
  return why === error.why ? error : { ...error, why };
}

// The columns that a row uses, up to its last cell that is not empty: 0
// for an empty row.
function widthOfRow(row) {
  for (let i = row.cells.length - 1; i >= 0; i--) {
    if (!row.cells[i].blank) return i + 1;
  }
  return 0;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The bytes of the lines of plain rows, one after the other, each with its
// line break, in UTF-8, in a buffer that grows as they come; where each
// one begins.
class Bytes {
  constructor() {
    this.buffer = new Uint8Array(64 * 1024);
    this.length = 0;
    this.lines = 0;
    this.starts = new Int32Array(1024);
  }

  // Room for n more bytes, and the start of the next line.
  room(n) {
    if (this.length + n > this.buffer.length) {
      const grown = new Uint8Array(Math.max(2 * this.buffer.length, this.length + n));
      grown.set(this.buffer.subarray(0, this.length));
      this.buffer = grown;
    }
    if (this.lines === this.starts.length) {
      const grown = new Int32Array(2 * this.starts.length);
      grown.set(this.starts);
      this.starts = grown;
    }
    this.starts[this.lines] = this.length;
    return this;
  }

  byte(c) {
    this.buffer[this.length++] = c;
  }

  // A plain row's numbers, one space before each (and before the first
  // when spaced): a number as String() writes it, a text as it stands.
  numbers(list, spaced) {
    const b = this.buffer;
    for (let i = 0; i < list.length; i++) {
      if (spaced || i > 0) b[this.length++] = 0x20;
      const n = list[i];
      if (typeof n !== 'number') {
        this.text(n);
      } else if (n >= 0 && n < 10) {
        b[this.length++] = 0x30 + n;
      } else {
        this.number(n);
      }
    }
  }

  // A whole number of at most nine digits, as String() writes it.
  number(n) {
    const b = this.buffer;
    let v = n;
    if (v < 0) {
      b[this.length++] = 0x2D;
      v = -v;
    }
    let digits = 1;
    for (let power = 10; power <= v; power *= 10) digits++;
    let at = this.length + digits;
    this.length = at;
    do {
      const rest = (v / 10) | 0;
      b[--at] = 0x30 + v - 10 * rest;
      v = rest;
    } while (v > 0);
  }

  // A text, in UTF-8, as TextEncoder writes it (a lone surrogate as
  // U+FFFD), written here: a call of the encoder for each name costs more.
  text(t) {
    const n = t.length;
    const b = this.buffer;
    let at = this.length;
    for (let i = 0; i < n; i++) {
      let c = t.charCodeAt(i);
      if (c < 0x80) {
        b[at++] = c;
      } else if (c < 0x800) {
        b[at++] = 0xC0 | (c >> 6);
        b[at++] = 0x80 | (c & 0x3F);
      } else {
        if (c >= 0xD800 && c <= 0xDFFF) {
          const next = i + 1 < n ? t.charCodeAt(i + 1) : 0;
          if (c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            i++;
            b[at++] = 0xF0 | (c >> 18);
            b[at++] = 0x80 | ((c >> 12) & 0x3F);
            b[at++] = 0x80 | ((c >> 6) & 0x3F);
            b[at++] = 0x80 | (c & 0x3F);
            continue;
          }
          c = 0xFFFD;
        }
        b[at++] = 0xE0 | (c >> 12);
        b[at++] = 0x80 | ((c >> 6) & 0x3F);
        b[at++] = 0x80 | (c & 0x3F);
      }
    }
    this.length = at;
  }

  // The line of this index, without its line break.
  line(k) {
    const end = k + 1 < this.lines ? this.starts[k + 1] : this.length;
    return decoder.decode(this.buffer.subarray(this.starts[k], end - 1));
  }

  // The whole text of lines: each one a text, or the index of one of
  // these, whose bytes follow one another.
  joined(lines) {
    const parts = [];
    let size = 0;
    for (let i = 0; i < lines.length;) {
      if (typeof lines[i] === 'number') {
        // A run of plain lines is one run of bytes.
        let j = i + 1;
        while (j < lines.length && typeof lines[j] === 'number') j++;
        const last = lines[j - 1];
        const end = last + 1 < this.lines ? this.starts[last + 1] : this.length;
        parts.push(this.buffer.subarray(this.starts[lines[i]], end));
        i = j;
      } else {
        parts.push(encoder.encode(lines[i] + '\n'));
        i++;
      }
      size += parts[parts.length - 1].length;
    }
    const text = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      text.set(part, at);
      at += part.length;
    }
    return text;
  }
}

// The summary lists this many of the cells and rows of each kind that it
// tells of (empty cells taken for 0, hidden rows…); it counts them all.
const LISTED = 10;

// The first LISTED of what is told of, and how many there are in all.
class Tally {
  constructor() {
    this.items = [];
    this.count = 0;
  }

  add(item) {
    if (this.items.length < LISTED) this.items.push(item);
    this.count++;
  }

  addAll(items) {
    if (items !== null) for (const item of items) this.add(item);
  }
}
const PREVIEW_LINES = 5;
// Rows that may still be records once a wider row comes, at the most; past
// that, the first of them is refused as it stands.
const DEFERRED_LIMIT = 100000;

// The exam text of a table's rows, given one at a time, as a sheet is
// read: each record a line. The rows before the first record that hold no
// whole number (titles, empty rows, header rows) are skipped and listed;
// later empty rows are skipped; any other row that is not a record stops
// the conversion, with the cell and why. A row that holds a whole number
// is a record, the first one too. Empty cells count as 0 up to the width
// of the whole table, which is known only at the end: a row that is short
// of numbers waits for it.
export class ExamBuilder {
  // nameColumns: the columns of text that hold the name, as the teacher
  // chose them; null: found from the first record.
  constructor(nameColumns = null) {
    this.wantedNames = nameColumns;
    this.nameColumns = null; // { candidates, chosen } once the first record is read, or null
    this.names = null; // the chosen ones as a set, when some are left out
    this.header = null; // the last row above the first record that held something
    this.totals = null; // the columns of totals that the header names
    this.totalsChecked = 0; // rows whose total in such a column was checked
    this.totalsDiffer = new Tally(); // those whose total is not the one computed
    this.lines = [];
    this.lineRows = [];
    this.deferred = [];
    this.width = 0;
    this.zeros = new Tally(); // empty cells taken for 0
    this.grouped = new Tally(); // numbers written in groups of digits, read whole
    this.merged = new Set(); // the merged ranges whose value counts in more than one cell
    this.mergedMore = false; // more of them than are listed
    this.hidden = new Tally(); // records from rows that the sheet hides: listed, they count all the same
    this.hiddenRead = new Set(); // hidden columns whose cells records read
    this.skippedAny = false; // a row before the first record that was not empty
    this.formulas = 0;
    this.summaries = new Tally(); // rows that sum the others up or give the points to be had: left out
    this.error = null;
    // The lines of plain rows, as bytes; lines holds each one's index
    // among them, and every other line as its text (null while it waits).
    this.out = new Bytes();
  }

  // False once the rows can no longer be an exam: the rest need not be read.
  add(row) {
    if (row instanceof PlainRow && row.made === null && this.addPlain(row)) return true;
    if (this.error) return false;
    const used = widthOfRow(row);
    this.width = Math.max(this.width, used);
    const leading = this.lines.length === 0;
    if (used === 0 && !leading) return true;
    const not = used === 0 ? null : notAnEntrant(row, leading);
    if (leading && (not !== null || !row.cells.some((c) => c.whole))) {
      this.skippedAny = this.skippedAny || used > 0;
      if (used > 0) this.header = row;
      return true;
    }
    if (leading) {
      this.totals = totalColumnsOf(this.header);
      this.nameColumns = nameColumnsOf(row, this.header, this.wantedNames);
      const chosen = this.nameColumns === null ? null : this.nameColumns.chosen;
      if (chosen !== null && chosen.length < this.nameColumns.candidates.length) this.names = new Set(chosen);
    }
    if (not !== null) {
      this.summaries.add(row.number);
      return true;
    }
    const got = record(row, this.width, this.names, this.totals);
    if (got.error && got.error.tooFew && this.deferred.length < DEFERRED_LIMIT) {
      this.deferred.push({ row, at: this.lines.length });
      this.lines.push(null);
      this.lineRows.push(row.number);
      return true;
    }
    return this.take(got, -1, row);
  }

  // A plain row, taken as add() takes it when no rule has anything to say
  // of it: a row past the first record, as wide as the table, neither it
  // nor a column of the sheet hidden, its first word no summary's, each
  // cell of text a part of a name, and the chip number and the ten numbers
  // after them, the chip number with no sign. False, with nothing changed,
  // when a rule may have more to say: the row's cells then go through the
  // rules as every other row's.
  addPlain(row) {
    const texts = row.texts;
    const numbers = row.numbers;
    const used = texts.length + numbers.length;
    if (this.error !== null || this.lines.length === 0 || numbers.length !== NUMBERS || texts.length === 0 ||
        used < this.width || row.hidden || (row.hiddenColumns !== null && !row.hiddenColumns.none)) {
      return false;
    }
    const first = texts[0];
    if (first.summary === undefined) first.summary = beginsSummary(first);
    if (first.summary) return false;
    let room = 1 + NUMBERS * 11;
    for (let i = 0; i < texts.length; i++) {
      const name = nameWords(texts[i]);
      if (name === null) return false;
      room += 3 * name.length + 1;
    }
    const chip = numbers[0];
    if (typeof chip === 'number' ? chip < 0 : chip.charCodeAt(0) === 0x2D) return false;
    for (let i = 0; i < NUMBERS; i++) {
      const n = numbers[i];
      if (typeof n !== 'number' && !plainNumber(n)) return false;
    }
    // The line goes into the text's bytes at once, with its line break: no
    // string is made for it.
    const out = this.out.room(room);
    let words = 0;
    for (let i = 0; i < texts.length; i++) {
      if (this.names !== null && !this.names.has(i)) continue;
      if (words++ > 0) out.byte(0x20);
      out.text(texts[i].words);
    }
    out.numbers(numbers, words > 0);
    out.byte(0x0A);
    this.width = used;
    this.lines.push(this.out.lines++);
    this.lineRows.push(row.number);
    return true;
  }

  // Whether merged ranges over these rows ({ top, bottom }) may change what
  // the rows gave: one covers a record's row, or the reading stopped.
  mergesMatter(spans) {
    if (this.error) return true;
    const rows = this.lineRows; // in order
    return spans.some(({ top, bottom }) => {
      let low = 0;
      let high = rows.length;
      while (low < high) {
        const mid = (low + high) >>> 1;
        if (rows[mid] < top) low = mid + 1;
        else high = mid;
      }
      return low < rows.length && rows[low] <= bottom;
    });
  }

  take(got, at, row) {
    if (got.error) {
      this.error = withHidden(got.error, row);
      return false;
    }
    if (at < 0) {
      this.lines.push(got.line);
      this.lineRows.push(row.number);
    } else {
      this.lines[at] = got.line;
    }
    if (row.hidden) this.hidden.add(row.number);
    // What a hidden column holds is read as any other cell: said so.
    if (row.hiddenColumns) for (const letters of row.hiddenColumns.holding(row.cells)) this.hiddenRead.add(letters);
    this.zeros.addAll(got.zeros);
    this.grouped.addAll(got.grouped);
    if (got.totalChecked) this.totalsChecked++;
    if (got.differs !== null) this.totalsDiffer.add(got.differs);
    if (got.merged !== null) {
      for (const ref of got.merged) {
        if (this.merged.size < LISTED) this.merged.add(ref);
        else if (!this.merged.has(ref)) this.mergedMore = true;
      }
    }
    this.formulas += got.formulas;
    return true;
  }

  // The result: the error, or the text and what was done. The rows that
  // waited come first: they stand before any row that stopped the reading.
  finish() {
    for (const { row, at } of this.deferred) {
      if (!this.take(record(row, this.width, this.names, this.totals), at, row)) return { error: this.error };
    }
    if (this.error) return { error: this.error };
    const lines = this.lines;
    // Every row above the first record, when any of them held something.
    const skipped = this.skippedAny && lines.length
      ? Array.from({ length: this.lineRows[0] - 1 }, (_, i) => i + 1) : [];
    return {
      bytes: this.out.joined(lines),
      count: lines.length,
      // As the text holds them: a lone surrogate, which UTF-8 cannot hold, as U+FFFD.
      preview: lines.slice(0, PREVIEW_LINES)
        .map((line) => (typeof line === 'number' ? this.out.line(line) : decoder.decode(encoder.encode(line)))),
      lineRows: this.lineRows,
      skipped,
      zeros: this.zeros.items,
      zeroCount: this.zeros.count,
      grouped: this.grouped.items,
      groupedCount: this.grouped.count,
      merged: [...this.merged],
      mergedMore: this.mergedMore,
      nameColumns: this.nameColumns,
      totalColumns: this.totals === null ? [] : [...this.totals],
      totalsChecked: this.totalsChecked,
      totalsDiffer: this.totalsDiffer.items,
      totalsDifferCount: this.totalsDiffer.count,
      hidden: this.hidden.items,
      hiddenCount: this.hidden.count,
      hiddenColumns: [...this.hiddenRead],
      formulas: this.formulas,
      summaries: this.summaries.items,
      summaryCount: this.summaries.count,
    };
  }
}

// The exam text of all the rows at once.
export function toExam(rows, nameColumns = null) {
  const builder = new ExamBuilder(nameColumns);
  for (const row of rows) {
    if (!builder.add(row)) break;
  }
  return builder.finish();
}

