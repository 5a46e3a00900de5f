// Office Open XML (.xlsx): the workbook's sheets, and a sheet's rows of
// typed cells, read as the sheet is inflated.
import { broken } from '../shared/broken.js';
import { article, columnName } from '../shared/hungarian.js';
import {
  BOOLEAN, HiddenColumns, MAX_COLUMNS, MAX_ROWS, dateShown, formatKind, formulaKind, numberCell, plainValue, quoted,
} from './cells.js';
import { handler, readXml } from './parts.js';
import { Merges } from './merges.js';
import { PlainRow, cell } from './table.js';
import { names, plainWhole, textOf } from './xml.js';

// The attributes read from the rows and cells of sheets.
const ROW = names(['r', rowOf], 'hidden');
const COLUMN = names('min', 'max', 'hidden');
const CELL = names(['r', columnOf], 't', ['s', styleIndex]);
// Where a cell's r, t and s stand in its tag's bytes (see Tag.spans).
const cellSpans = new Int32Array(6);
// The attributes read one at a time, with tag.get(): a reader finds only
// those named before it reads.
names('name', 'id', 'activeTab', 'date1904', 'Id', 'Target', 'numFmtId', 'formatCode', 'si', 'ref');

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

// A row's number, from the bytes of its r: a positive whole number of up
// to nine digits, with no sign or leading zero; -1 for any other.
function rowOf(b, from, to) {
  const n = b[from] === 0x2D ? null : plainWhole(b, from, to);
  return n === null || n === 0 ? -1 : n;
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

// A text of the workbook with the characters that XML cannot hold as
// the format writes them: _x000D_ for a carriage return (which a line
// break in a cell gives), _x005F_ for the underscore of a text that reads
// as such an escape.
const ESCAPE = /_x([0-9A-Fa-f]{4})_/g;
export function unescaped(text) {
  if (!text.includes('_x')) return text;
  return text.replace(ESCAPE, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
}

// One cell of a sheet, by its type, its value and its style's format. A
// shared string's cell is made once (stringCells, by the string's index)
// and placed where each cell that uses it stands.
function xlsxCell(column, number, c, strings, stringCells, styleKinds, date1904) {
  const { type, value, formula } = c;
  // A formula of text whose value is the empty text is an empty cell; any
  // other formula with no value is one whose value the file does not hold.
  if (formula && value === '' && type !== 'inlineStr' && type !== 'str') {
    return cell(column, number, '', 'noValue', '', true);
  }
  switch (type) {
    case 's': {
      // A reference to a text that the workbook does not hold is damage,
      // not an empty cell.
      if (value === '') return cell(column, number, '', undefined, undefined, formula);
      const index = Number(value);
      const text = strings[index];
      if (text === undefined) {
        const ref = columnName(column) + number;
        throw broken(`${article(ref)} ${ref} cella a munkafüzet egy olyan szövegére hivatkozik, amely nincs ` +
          'benne: a munkafüzet sérült; mentse el újra a táblázatkezelőben');
      }
      const made = stringCells[index] || (stringCells[index] = cell(0, 0, text));
      return made.moved(column, number, formula);
    }
    case 'inlineStr': return cell(column, number, unescaped(c.inline));
    case 'str': return cell(column, number, value, undefined, undefined, formula);
    case 'b': return cell(column, number, value, 'boolean', BOOLEAN(value), formula);
    case 'e': return cell(column, number, value, 'error', value, formula);
    case 'd': return cell(column, number, value, 'date', dateShown(new Date(value), column, number, value), formula);
    default:
      if (value === '') return cell(column, number, '');
      return numberCell(column, number, value, styleKinds[c.style] || 'number', date1904, formula);
  }
}

// Office Open XML: every worksheet of xl/workbook.xml, in order, the one
// that the workbook opens on (its book view's active tab), and what a
// sheet's cells need: the shared strings and the styles' number formats.
export async function xlsxBook(members, progress) {
  const sheets = [];
  let active = 0;
  let date1904 = false;
  await readXml(members, 'xl/workbook.xml', handler({
    sheet: (tag) => sheets.push({ name: tag.get('name') || '', id: tag.get('id') }),
    // The sheet it opens on; a tab that is no sheet's opens the first, as
    // spreadsheets do.
    workbookView: (tag) => {
      const tab = Number(tag.get('activeTab'));
      active = Number.isInteger(tab) && tab >= 0 && tab < 65536 ? tab : 0;
    },
    workbookPr: (tag) => { date1904 = /^(1|true)$/.test(tag.get('date1904') || ''); },
  }), progress);
  if (!sheets.length) throw broken('a munkafüzetben nincs munkalap');
  const targets = new Map();
  await readXml(members, 'xl/_rels/workbook.xml.rels', handler({
    Relationship: (tag) => targets.set(tag.get('Id'), tag.get('Target') || ''),
  }), progress);
  // The text runs of each string, without the phonetic hints of East Asian text.
  const strings = [];
  const stringCells = [];
  let string = null;
  let hints = 0;
  const shared = handler({
    si: () => { string = ''; },
    t: () => { shared.collecting = hints === 0 && string !== null; },
    rPh: () => { hints++; },
  }, {
    si: () => { strings.push(unescaped(string)); string = null; },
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
  if (active >= sheets.length) active = 0;
  // Reads one sheet's rows into onRow, until it returns false; with
  // firstValue, only until a cell holds something. Whether any did, and
  // the merged ranges, which stand after the rows: given, each row is
  // shown through them. Rows that onRow no longer takes are passed over
  // to the ranges.
  const rows = async (index, onRow, firstValue = false, merges = null) => {
      const path = paths[index];
      let full = false;
      let taking = true; // onRow takes rows
      const found = new Merges();
      let number = 0;
      let nextRow = 1;
      let cells = null;
      // While the row's cells are plain (texts from column A, then plain
      // numbers, none of them a formula's), they are kept here, and cells
      // stays empty: null once a cell is not.
      let texts = null;
      let numbers = null;
      const plainRows = !firstValue && merges === null; // merged ranges make a row's cells anew
      let nextColumn = 0;
      // The open cell, one object for every cell in turn.
      const c = { column: 0, type: 'n', style: 0, value: '', inline: '', formula: false };
      let inCell = false;
      let inline = false; // a <t> is read, else a <v>, while the handler collects
      let inFormula = false; // an <f> is read, into formulaText
      let formulaText = '';
      let sharedIndex = null; // of the shared formula that the open <f> gives or uses
      const sharedKinds = new Map(); // what each shared formula is, by its index
      let hints = 0;
      let hidden = false; // the row is hidden in the sheet
      const hiddenColumns = new HiddenColumns();
      const h = handler({
        mergeCell: (tag) => { if (!firstValue) found.addRef(tag.get('ref')); },
        col: (tag) => {
          const values = tag.read(COLUMN);
          if (values[2] === '1' || values[2] === 'true') hiddenColumns.hide(Number(values[0]) - 1, Number(values[1]) - 1);
        },
        row: (tag) => {
          if (!taking) return;
          const values = tag.read(ROW);
          const r = values[0];
          const hiddenValue = values[1];
          // A row's number: as it is written, else the next one. Rows stand
          // in order, each once, as spreadsheets save them; one that does
          // not would be read in the wrong place, or twice.
          if (r !== null && r < 0) {
            throw broken(`a munkalap egy sorának száma (${quoted(tag.get('r'))}) nem pozitív egész szám: a ` +
              'munkafüzet sérült; mentse el újra a táblázatkezelőben');
          }
          number = r === null ? nextRow : r;
          if (number < nextRow) {
            const previous = nextRow - 1;
            throw broken(number === previous
              ? `a munkalap ${article(number)} ${number}. sora kétszer áll a fájlban, és egy táblázatkezelő csak ` +
                'a későbbit mutatja; nyissa meg a munkafüzetet a táblázatkezelőben, és mentse el újra'
              : `a munkalap sorai nem sorrendben állnak a fájlban (${article(previous)} ${previous}. sor után ` +
                `${article(number)} ${number}. következik), ahogy egy táblázatkezelő nem menti őket; nyissa meg ` +
                'a munkafüzetet a táblázatkezelőben, és mentse el újra');
          }
          hidden = hiddenValue === '1' || hiddenValue === 'true';
          if (number > MAX_ROWS) {
            throw broken(`a munkalap ${article(number)} ${number}. sort is leírja, pedig egy munkalapnak ` +
              `legfeljebb ${MAX_ROWS} sora van`);
          }
          nextRow = number + 1;
          cells = [];
          texts = plainRows ? [] : null;
          numbers = plainRows ? [] : null;
          nextColumn = 0;
        },
        c: (tag) => {
          if (!taking) return;
          // By index: destructuring an array costs some engines an iterator.
          const values = tag.read(CELL);
          const type = values[1];
          const style = values[2];
          const column = values[0] === null || values[0] < 0 ? nextColumn : values[0];
          if (column >= MAX_COLUMNS) {
            const ref = tag.get('r');
            throw broken(`a munkalap egy cellája (${ref === null ? columnName(MAX_COLUMNS) + number : ref}) az utolsó ` +
              'oszlopon (XFD) túl áll, ahol egy munkalapnak már nincs oszlopa');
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
        // A shared formula's text stands at its first cell only: the others
        // name it by its index.
        f: (tag) => {
          if (!inCell) return;
          sharedIndex = tag.get('si');
          c.formula = sharedIndex !== null && sharedKinds.has(sharedIndex) ? sharedKinds.get(sharedIndex) : true;
          formulaText = '';
          inFormula = true;
          h.collecting = true;
        },
      }, {
        v: () => { h.collecting = false; },
        t: () => { h.collecting = false; },
        f: () => {
          if (!inFormula) return;
          inFormula = false;
          h.collecting = false;
          if (formulaText !== '') {
            c.formula = formulaKind(formulaText);
            if (sharedIndex !== null) sharedKinds.set(sharedIndex, c.formula);
          }
        },
        rPh: () => { hints--; },
        c: () => {
          if (!inCell) return;
          if (texts !== null) {
            if (plainCell()) {
              full = true;
              inCell = false;
              h.collecting = false;
              return;
            }
            // The cells so far are made as any other row's.
            if (cells !== null) cells = new PlainRow(number, texts, numbers, 'number').cells;
            texts = null;
            numbers = null;
          }
          const made = xlsxCell(c.column, number, c, strings, stringCells, styleKinds, date1904);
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
          if (!taking) return;
          const row = texts !== null ? new PlainRow(number, texts, numbers, 'number', hidden, hiddenColumns)
            : { number, cells, hidden, hiddenColumns };
          texts = null;
          numbers = null;
          if (!firstValue && onRow(merges === null ? row : merges.apply(row)) === false) taking = false;
          cells = null;
        },
      }, (t) => {
        if (inFormula) {
          if (formulaText.length < 1000) formulaText += t;
        } else if (inline) {
          c.inline += t;
        } else {
          c.value += t;
        }
      });
      // A cell written as most are, with its value alone (<c r="B2"><v>12</v></c>)
      // or nothing, read at once: as its tags one by one would be.
      h.compact = {
        c: {
          child: 'v',
          take(tag) {
            if (texts !== null && taking && takeNumber(tag)) return;
            h.opens.c(tag);
            if (inCell) c.value = tag.content() || '';
            h.closes.c();
          },
        },
      };
      // A compact cell of a plain row that holds a number of the general
      // format written plainly, in the next column, taken as the row's next
      // number, as opening and closing it would take it, with no string
      // made for its value: false, with nothing changed, for any other.
      function takeNumber(tag) {
        if (!tag.spans(CELL, cellSpans)) return false;
        const b = tag.b;
        const at = cellSpans;
        const ref = at[0] < 0 ? -1 : columnOf(b, at[0], at[1]);
        const column = ref < 0 ? nextColumn : ref;
        // No type, an empty one or n: a number.
        const typed = at[2] >= 0 && at[3] > at[2] && (at[3] - at[2] !== 1 || b[at[2]] !== 0x6E);
        if (typed || column !== texts.length + numbers.length || column >= MAX_COLUMNS ||
            !numberFormat(at[4] < 0 ? 0 : styleIndex(b, at[4], at[5]))) {
          return false;
        }
        const value = tag.plainContent();
        if (value === null) return false;
        nextColumn = column + 1;
        numbers.push(value);
        full = true;
        inCell = false;
        h.collecting = false;
        return true;
      }
      // Whether the open cell is kept as a plain row's: a shared string's
      // text before any number, or a number of the general format written
      // plainly, in the next column, and no formula's.
      function plainCell() {
        if (c.column !== texts.length + numbers.length || c.formula || c.value === '') return false;
        if (c.type === 's') {
          const index = Number(c.value);
          if (numbers.length > 0 || strings[index] === undefined) return false;
          const made = stringCells[index] || (stringCells[index] = cell(0, 0, strings[index]));
          if (made.kind !== 'text') return false;
          texts.push(made);
          return true;
        }
        if (c.type !== 'n' || !numberFormat(c.style) || !plainValue(c.value)) return false;
        numbers.push(c.value);
        return true;
      }
      // Whether a cell of this style shows a number as a number (not as a
      // date, a time or a percentage).
      function numberFormat(style) {
        return (styleKinds[style] || 'number') === 'number';
      }
      if (!await readXml(members, path, h, progress)) throw broken('a munkalap nem található a fájlban');
      return { full, merges: found };
  };
  return {
    // again(spans), when given, is asked whether the chosen sheet's merged
    // ranges, which span those rows, change what its rows gave: if it
    // says so, the rows are read a second time, through them.
    async read(wanted, onRow, again = null) {
      const chosen = Number.isInteger(wanted) && wanted >= 0 && wanted < sheets.length ? wanted : active;
      // Each part is read once, however many sheets name it.
      const fullAt = new Map();
      const full = [];
      for (let i = 0; i < sheets.length; i++) {
        if (i !== chosen && fullAt.has(paths[i])) {
          full.push(fullAt.get(paths[i]));
          continue;
        }
        let read;
        if (i === chosen) {
          read = await rows(i, onRow);
          if (!read.merges.empty && again !== null && again(read.merges.spans())) {
            read = await rows(i, onRow, false, read.merges);
          }
        } else {
          read = await rows(i, null, true);
        }
        full.push(read.full);
        fullAt.set(paths[i], full[i]);
      }
      return { sheets: sheets.map((sheet, i) => ({ name: sheet.name, full: full[i] })), active, chosen };
    },
  };
}
