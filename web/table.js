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
// and whether a formula gave it.
'use strict';
const VizsgaTable = (() => {

// The whitespace of the program's input: space, \t, \n, \v, \f and \r.
const WHITESPACE = /[ \t\n\v\f\r]+/;
const WHOLE = /^[+-]?[0-9]+$/;
const DIGITS = /^[0-9]+$/;
const INT_MAX = 2147483647n;
const INT_MIN = -2147483648n;
// The chip number and the multiplier and result of each of five tasks.
const NUMBERS = 11;

function columnName(index) {
  let name = '';
  for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
    name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
  }
  return name;
}

function columnIndex(letters) {
  let index = 0;
  for (const c of letters) index = index * 26 + (c.charCodeAt(0) - 64);
  return index - 1;
}

// "az" before a word that begins with a vowel when read aloud, else "a":
// a cell's reference by its letter's name (az F4, a B2), a number as it is
// read (az 5., az 1., a 2., a 10.), any other word by its first letter.
function article(word) {
  const text = String(word).trim().replace(/^[„"'(]+/, '');
  if (/^[0-9]/.test(text)) {
    const digits = text.match(/^[0-9]+/)[0];
    return text[0] === '5' || (text[0] === '1' && digits.length % 3 === 1) ? 'az' : 'a';
  }
  if (/^[A-Z]+[0-9]+$/.test(text)) return /^[AEFILMNORSUXY]/.test(text) ? 'az' : 'a';
  return /^[aáeéiíoóöőuúüű]/i.test(text) ? 'az' : 'a';
}
// The same, with a capital.
const Article = (word) => (article(word) === 'az' ? 'Az' : 'A');

// A number as the sheet shows it in Hungarian: a decimal comma.
function hungarianNumber(value) {
  return String(value).replace('.', ',');
}

function cell(column, row, text, kind = text.trim() === '' ? 'empty' : 'text', shown = text, formula = false) {
  return { ref: columnName(column) + row, kind, text, shown, formula };
}

function isWhole(c) {
  return (c.kind === 'number' || c.kind === 'text') && WHOLE.test(c.text.trim());
}
function isEmptyCell(c) {
  return c.kind === 'empty' || (c.kind === 'text' && c.text.trim() === '');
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

// Why the cells of one row are not a record, or the record's line. Empty
// cells among the numbers count as 0 up to the table's width (the columns
// that its rows use), so an empty last cell does too.
function record(row, width) {
  const cells = row.cells.slice();
  while (cells.length < width) cells.push(cell(cells.length, row.number, ''));
  let last = cells.length - 1;
  while (last >= 0 && isEmptyCell(cells[last])) last--;
  for (let i = 0; i <= last; i++) {
    if (WHAT[cells[i].kind] || cells[i].kind === 'noValue') return { error: typedError(cells[i]) };
  }
  const words = [];
  let at = 0;
  for (; at <= last && !isWhole(cells[at]); at++) {
    const c = cells[at];
    if (c.kind === 'number') {
      return { error: { ref: c.ref, why: `a cellában „${c.shown}” áll, ami nem egész szám` } };
    }
    for (const word of c.text.split(WHITESPACE).filter(Boolean)) {
      if (DIGITS.test(word)) {
        return { error: { ref: c.ref, why: `a névben álló „${word}” csupa számjegy, ezt a program ` +
          'chipszámnak olvasná' } };
      }
      words.push(word);
    }
  }
  if (at > last) {
    const first = cells.find((c) => !isEmptyCell(c));
    return { error: { ref: first.ref, why: `a sorban „${first.shown}” után nem áll szám: a vizsgázók sorai ` +
      'között csak vizsgázó sora (név, chipszám és tíz feladatszám) állhat' } };
  }
  const numbers = [];
  const zeros = [];
  let formulas = 0;
  const chipCell = cells[at];
  for (; at < cells.length; at++) {
    const c = cells[at];
    if (isEmptyCell(c)) {
      // Past the last number, an empty cell is none of the record's.
      if (numbers.length < NUMBERS) {
        numbers.push('0');
        zeros.push(c.ref);
      }
      continue;
    }
    const text = c.text.trim();
    if (numbers.length === NUMBERS) {
      return { error: { ref: c.ref, why: `„${c.shown}” fölösleges: a chipszám és a tíz feladatszám után ` +
        'nem állhat több szám' } };
    }
    if (!WHOLE.test(text)) {
      if (c.kind === 'text' && words.length === 0 && numbers.length === 1) {
        // A number before the name: a column of serial numbers, most often.
        return { error: { ref: c.ref, why: `${article(chipCell.ref)} ${chipCell.ref} cella számát ` +
          `(${chipCell.shown}) a program chipszámnak vette, mert a név előtt áll, így „${c.shown}” a ` +
          'feladatok számai közé került. Ha ez az oszlop sorszám, törölje, és válassza ki újra a fájlt' } };
      }
      return { error: { ref: c.ref, why: `a cellában „${c.shown}” áll, ami nem egész szám` } };
    }
    if (numbers.length === 0 && !DIGITS.test(text)) {
      return { error: { ref: c.ref, why: `a chipszám („${c.shown}”) csak számjegyekből állhat` } };
    }
    const value = BigInt(text);
    if (value > INT_MAX || value < INT_MIN) {
      return { error: { ref: c.ref, why: `„${c.shown}” nem fér bele a megengedett tartományba ` +
        '(-2147483648-tól 2147483647-ig)' } };
    }
    if (c.formula) formulas++;
    numbers.push(text);
  }
  if (numbers.length < NUMBERS) {
    const ref = columnName(cells.length) + row.number;
    const have = numbers.length === 0 ? 'nem áll szám' : `csak ${numbers.length} szám áll`;
    return { error: { ref, why: `hiányzik a szám: a sorban a név után ${have}, de a chipszám és az öt ` +
      'feladat szorzója és eredménye együtt 11 szám' } };
  }
  return { line: [...words, ...numbers].join(' '), zeros, formulas };
}

function isEmpty(row) {
  return row.cells.every(isEmptyCell);
}

// The columns that the rows use, up to the last cell that is not empty.
function widthOf(rows) {
  let width = 0;
  for (const row of rows) {
    for (let i = row.cells.length - 1; i >= width; i--) {
      if (!isEmptyCell(row.cells[i])) { width = i + 1; break; }
    }
  }
  return width;
}

// The exam text of the rows: each record a line. The rows before the first
// record that hold no whole number (titles, empty rows, header rows) are
// skipped and listed; later empty rows are skipped; any other row that is
// not a record stops the conversion, with the cell and why. A row that
// holds a whole number is a record, the first one too.
function toExam(rows) {
  const width = widthOf(rows);
  const lines = [];
  const lineRows = [];
  const zeros = [];
  let skippedAny = false; // a row before the first record that was not empty
  let formulas = 0;
  for (const row of rows) {
    if (lines.length === 0 && !row.cells.some(isWhole)) {
      skippedAny = skippedAny || !isEmpty(row);
      continue;
    }
    if (isEmpty(row)) continue;
    const got = record(row, width);
    if (got.error) return { error: got.error };
    lines.push(got.line);
    lineRows.push(row.number);
    zeros.push(...got.zeros);
    formulas += got.formulas;
  }
  // Every row above the first record, when any of them held something.
  const skipped = skippedAny && lines.length
    ? Array.from({ length: lineRows[0] - 1 }, (_, i) => i + 1) : [];
  return { text: lines.map((line) => line + '\n').join(''), lines, lineRows, skipped, zeros, formulas };
}

// Row numbers as ranges: 1–3, 7.
function ranges(numbers) {
  const parts = [];
  for (let i = 0; i < numbers.length; i++) {
    let j = i;
    while (j + 1 < numbers.length && numbers[j + 1] === numbers[j] + 1) j++;
    parts.push(i === j ? `${numbers[i]}.` : `${numbers[i]}–${numbers[j]}.`);
    i = j;
  }
  return parts.join(', ');
}

// What the conversion did, in a line; sheet: the sheet's name, if any.
function describe(result, sheet = null) {
  const parts = [(sheet === null ? 'Táblázat' : `„${sheet}” munkalap`) + `: ${result.lines.length} sor`];
  if (result.skipped.length) {
    const rowsText = ranges(result.skipped);
    parts.push(`${article(rowsText)} ${rowsText} sor kimaradt (cím, fejléc vagy üres sor)`);
  }
  if (result.zeros.length) {
    const shown = result.zeros.slice(0, 10).join(', ') + (result.zeros.length > 10 ? ', …' : '');
    parts.push(`${result.zeros.length} üres cella 0-nak véve (${shown})`);
  }
  if (result.formulas) parts.push(`${result.formulas} képlet tárolt értéke felhasználva`);
  return parts.join(', ');
}

function errorText(error, sheet = null) {
  const place = sheet === null ? error.ref : `„${sheet}” munkalap, ${error.ref}`;
  return `A táblázat nem alakítható át (${place}): ${error.why}. ` +
    'A program így nem futott le; javítsa a táblázatot, és válassza ki újra a fájlt.';
}

// Delimited text.

// The fields of each line, split on the delimiter, with fields quoted as in
// RFC 4180: "a ""b""" is a "b", and a quoted field may hold the delimiter
// and line ends.
function splitDelimited(text, delimiter) {
  const rows = [];
  let fields = [];
  let field = '';
  let quoted = false;
  let line = 1;
  let rowLine = 1;
  const endRow = () => {
    fields.push(field);
    rows.push({ number: rowLine, fields });
    fields = [];
    field = '';
  };
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') {
        quoted = false;
      } else {
        if (c === '\n') line++;
        field += c;
      }
    } else if (c === '"' && field === '') {
      quoted = true;
    } else if (c === delimiter) {
      fields.push(field);
      field = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[i + 1] === '\n') i++;
      endRow();
      line++;
      rowLine = line;
    } else {
      field += c;
    }
  }
  if (field !== '' || fields.length) endRow();
  // A quote that is never closed holds the rest of the file in one field.
  if (quoted) rows.unclosedAt = rows.length ? rows[rows.length - 1].number : 1;
  return rows;
}

// The rows of the text when its lines split consistently on tabs,
// semicolons or commas (the first that does): every line that is not empty
// has the same number of fields, at least two. Null when none does; then
// unclosedAt, when a quote opened on that line is never closed.
function delimitedRows(text) {
  for (const delimiter of ['\t', ';', ',']) {
    const split = splitDelimited(text, delimiter).filter((r) => r.fields.some((f) => f.trim() !== ''));
    if (!split.length) continue;
    const count = split[0].fields.length;
    if (count >= 2 && split.every((r) => r.fields.length === count)) {
      return {
        delimiter,
        rows: split.map((r) => ({ number: r.number, cells: r.fields.map((f, i) => cell(i, r.number, f)) })),
      };
    }
  }
  return null;
}

// The line where a quote opens that is never closed, with any delimiter; 0
// when there is none.
function unclosedQuote(text) {
  for (const delimiter of ['\t', ';', ',']) {
    const at = splitDelimited(text, delimiter).unclosedAt;
    if (at) return at;
  }
  return 0;
}

return {
  columnName, columnIndex, article, Article, hungarianNumber, cell, toExam, describe, errorText,
  splitDelimited, delimitedRows, unclosedQuote,
};
})();
