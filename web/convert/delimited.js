// Delimited text (.csv, .tsv, or text copied from a sheet): its rows as
// table.js takes them, on the delimiter that splits its lines evenly.
import { PlainRow, cell, ExamBuilder, plainNumber } from './table.js';

// The rows of a delimited text, one at a time, as RFC 4180 quotes them:
// onRow({ number, fields, quoted }) for each, with the line where the row
// starts and whether a field of it was quoted,
// until it returns false. The line where a quote opens that is never
// closed (it holds the rest of the text in one field), or 0.
function eachDelimitedRow(text, delimiter, onRow) {
  const n = text.length;
  const quote = 0x22;
  const named = separatorLine(text);
  let line = named === null ? 1 : 2;
  let at = named === null ? 0 : named.end;
  let lastRow = 0;
  while (at < n) {
    const number = line;
    // Most lines hold no quote: they split as they stand.
    let end = at;
    let c = 0;
    for (; end < n; end++) {
      c = text.charCodeAt(end);
      if (c === 0x0A || c === 0x0D || c === quote) break;
    }
    let fields;
    let anyQuoted = false;
    if (c !== quote || end === n) {
      fields = text.slice(at, end).split(delimiter);
      at = end < n && c === 0x0D && text.charCodeAt(end + 1) === 0x0A ? end + 2 : end + 1;
      line++;
    } else {
      // A line with a quote, read a character at a time: a quoted field may
      // hold delimiters, doubled quotes and line ends.
      fields = [];
      let field = '';
      let quoted = false;
      let i = at;
      let ended = false;
      for (; i < n && !ended; i++) {
        const ch = text[i];
        if (quoted) {
          if (ch === '"' && text[i + 1] === '"') {
            field += '"';
            i++;
          } else if (ch === '"') {
            quoted = false;
          } else {
            if (ch === '\n') line++;
            field += ch;
          }
        } else if (ch === '"' && field === '') {
          quoted = true;
          anyQuoted = true;
        } else if (ch === delimiter) {
          fields.push(field);
          field = '';
        } else if (ch === '\n' || ch === '\r') {
          if (ch === '\r' && text[i + 1] === '\n') i++;
          ended = true;
          line++;
        } else {
          field += ch;
        }
      }
      at = i;
      if (!ended && field === '' && fields.length === 0) {
        return quoted ? Math.max(lastRow, 1) : 0;
      }
      fields.push(field);
      if (quoted) {
        onRow({ number, fields, quoted: true });
        return number;
      }
    }
    lastRow = number;
    if (onRow({ number, fields, quoted: anyQuoted }) === false) return 0;
  }
  return 0;
}

const DELIMITERS = ['\t', ';', ','];

// A first line that names the separator (sep=; as Excel reads and writes
// it): the delimiter it names and where the second line begins; else null.
const SEPARATOR_LINE = /^sep=(.)(\r\n|\n|\r)/;
function separatorLine(text) {
  const m = SEPARATOR_LINE.exec(text.slice(0, 8));
  return m === null ? null : { delimiter: m[1], end: m[0].length };
}
// The delimiters to try on a text: the one its first line names, or each.
function delimitersOf(text) {
  const named = separatorLine(text);
  return named === null ? DELIMITERS : [named.delimiter];
}
const blankField = (f) => f.trim() === '';
// A delimited row as a table's row: its fields as text cells.
const asCells = (row) => ({ number: row.number, cells: row.fields.map((f, i) => cell(i, row.number, f)) });
// The same as a plain row when its fields are texts and then numbers
// written plainly, as most rows of an exam are: the numbers stay texts.
function asRow(row) {
  const fields = row.fields;
  let at = 0;
  while (at < fields.length && !plainNumber(fields[at])) at++;
  for (let i = at; i < fields.length; i++) {
    if (!plainNumber(fields[i])) return asCells(row);
  }
  const texts = [];
  for (let i = 0; i < at; i++) texts.push(cell(i, row.number, fields[i]));
  return new PlainRow(row.number, texts, fields.slice(at), undefined);
}

// The rows of the text that split on the delimiter, each row that is not
// empty to onRow, as long as every such row has the same number of fields,
// at least two: whether they all did.
function splitsEvenly(text, delimiter, onRow) {
  let count = -1;
  let even = true;
  eachDelimitedRow(text, delimiter, (row) => {
    if (row.fields.every(blankField)) return true;
    if (count < 0) count = row.fields.length;
    if (count < 2 || row.fields.length !== count) {
      even = false;
      return false;
    }
    if (onRow) onRow(row);
    return true;
  });
  return even && count >= 2;
}

// The delimiter on which the text's lines split consistently (tabs,
// semicolons or commas, the first that does): every line that is not
// empty has the same number of fields, at least two. Null when none does.
export function delimiterOf(text) {
  return delimitersOf(text).find((delimiter) => splitsEvenly(text, delimiter, null)) || null;
}

// Why a text that splits into cells reads wrong as the program reads
// text, and right as a table: 'quoted' when a cell of it is quoted (the
// program would keep the quotes, and a quoted line break would split a
// row), 'empty' when a row has an empty cell among full ones (the program
// would read the next number in its place); null when neither, or when
// the text splits into no cells.
export function readsBetterAsTable(text, delimiter = delimiterOf(text)) {
  if (delimiter === null) return null;
  let why = null;
  splitsEvenly(text, delimiter, (row) => {
    if (row.quoted) why = 'quoted';
    else if (why === null && row.fields.some(blankField)) why = 'empty';
  });
  return why;
}

// The exam of a delimited text, its rows read as a table's rows one at a
// time (onRow is told of each), its name from nameColumns when given:
// { delimiter, result }; when its lines split
// on no delimiter, { delimiter: null, unclosedAt }, the line where a quote
// opens that is never closed, or 0.
export function delimitedExam(text, onRow = null, nameColumns = null) {
  for (const delimiter of delimitersOf(text)) {
    const builder = new ExamBuilder(nameColumns);
    let building = true;
    const even = splitsEvenly(text, delimiter, (row) => {
      if (onRow) onRow(row);
      if (building) {
        building = builder.add(asRow(row));
      }
    });
    if (even) return { delimiter, result: builder.finish() };
  }
  return { delimiter: null, unclosedAt: unclosedQuote(text) };
}

// The rows of the text as cells when its lines split consistently, with
// the delimiter; null when they do not.
export function delimitedRows(text) {
  const delimiter = delimiterOf(text);
  if (delimiter === null) return null;
  const rows = [];
  splitsEvenly(text, delimiter, (row) => rows.push(asCells(row)));
  return { delimiter, rows };
}

// The line where a quote opens that is never closed, with any delimiter; 0
// when there is none.
export function unclosedQuote(text) {
  for (const delimiter of delimitersOf(text)) {
    const at = eachDelimitedRow(text, delimiter, () => true);
    if (at) return at;
  }
  return 0;
}

