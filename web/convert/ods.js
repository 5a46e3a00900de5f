// OpenDocument (.ods): the workbook's tables, and a table's rows of typed
// cells, read as content.xml is inflated.
import { broken } from '../shared/broken.js';
import { article, columnName } from '../shared/hungarian.js';
import {
  BOOLEAN, CELL_CHARACTERS, HiddenColumns, MAX_COLUMNS, MAX_ROWS, dateShown, formulaKind, hungarianTime, numberCell, percentText,
  plainValue, repeatCount,
} from './cells.js';
import { handler, readXml } from './parts.js';
import { Merges } from './merges.js';
import { PlainRow, cell, textCell } from './table.js';
import { names } from './xml.js';

// The attributes read from the rows and cells of tables.
const ODS_ROW = names('number-rows-repeated', 'visibility');
const ODS_COLUMN = names('number-columns-repeated', 'visibility');
const ODS_CELL = names('value-type', 'formula', 'value', 'date-value', 'time-value', 'boolean-value',
  'number-columns-repeated', 'number-rows-spanned', 'number-columns-spanned');
const NO_ATTRIBUTES = ODS_CELL.values.map(() => null);
// The attributes read one at a time, with tag.get(): a reader finds only
// those named before it reads.
names('name', 'c');

// A duration of ISO 8601 (PT12H30M00S) as a fraction of a day.
function durationDays(text) {
  const m = /^-?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:([\d.]+)S)?$/.exec(text || '');
  if (!m) return 0;
  return (Number(m[1] || 0) * 86400 + Number(m[2] || 0) * 3600 + Number(m[3] || 0) * 60 + Number(m[4] || 0)) / 86400;
}

// The types of cell that have their value in an attribute: their text is
// not read.
const VALUE_TYPES = ['float', 'currency', 'percentage', 'date', 'time', 'boolean'];
const VALUE_TYPED = new Set(VALUE_TYPES);
const valueTyped = (type) => VALUE_TYPED.has(type);

// A cell of a table, from its attributes and its paragraphs' text.
function odsCell(a, text, number, column) {
  const { type, value } = a;
  const formula = a.formula === null ? false : formulaKind(a.formula);
  if (formula && /^of:=(TRUE|FALSE)\(\)$/i.test(a.formula)) {
    return cell(column, number, text, 'boolean', /TRUE/i.test(a.formula) ? 'IGAZ' : 'HAMIS', true);
  }
  switch (type) {
    case 'float':
    case 'currency':
      return numberCell(column, number, value, 'number', false, formula);
    case 'percentage':
      return cell(column, number, value, 'percentage', percentText(value), formula);
    case 'date': {
      const date = a.date || '';
      return cell(column, number, date, 'date',
        dateShown(new Date(date.length === 10 ? date + 'T00:00:00Z' : date + 'Z'), column, number, date),
        formula);
    }
    case 'time': {
      const time = a.time;
      return cell(column, number, time, 'time', hungarianTime(durationDays(time)), formula);
    }
    case 'boolean': {
      const truth = a.truth;
      return cell(column, number, truth, 'boolean', BOOLEAN(truth), formula);
    }
    default:
      // A formula with no type and no text is one whose value is the empty
      // text: so Calc saves it, also each time again.
      if (formula && type === null && text === '') return cell(column, number, '', undefined, undefined, formula);
      if (formula && type === null) return cell(column, number, '', 'noValue', '', true);
      if (formula && /^(#[A-Z0-9/!?.]+|Err:\d+)$/.test(text)) return cell(column, number, text, 'error', text, true);
      return formula ? cell(column, number, text, undefined, undefined, formula) : textCell(column, number, text);
  }
}

// OpenDocument: the tables of content.xml, the one that the workbook opens
// on (settings.xml's ActiveTable, else the first), and which of them hold
// cells, found as content.xml is read for a table's rows. Repeated empty
// cells and rows are counted, not made; a repeated cell or row that holds
// something is made as many times as the sheet shows it, within the
// sheet's limits.
export async function odsBook(members, progress) {
  let activeName = null;
  const settings = handler({
    'config-item': (tag) => {
      settings.collecting = tag.get('name') === 'ActiveTable';
      if (settings.collecting) activeName = '';
    },
  }, {
    'config-item': () => { settings.collecting = false; },
    // The settings end there: a flat file's content follows.
    settings: () => { settings.stop = true; },
  }, (t) => { activeName += t; });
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
    // While the row's cells are plain (texts from column A, then plain
    // numbers, none of them a formula's or merged), they are kept here, and
    // cells stays empty: null once a cell is not.
    let texts = null;
    let numbers = null;
    let pendingEmpty = 0; // empty cells not yet placed: they count only before a full one
    // The open cell's attributes, one object for every cell in turn.
    const cellRaw = { type: null, formula: null, value: null, date: null, time: null, truth: null, columns: null,
      rowsSpanned: null, columnsSpanned: null };
    const merges = new Merges(); // of the table read
    let inCell = false;
    let times = 1;
    let paragraphs = null;
    let paragraph = null;
    let inNote = 0; // depth of cell comments
    let hiddenRow = false; // hidden or filtered out in the sheet
    let hiddenColumns = null; // of the table read
    let columnsSeen = 0;
    const h = handler({
      table: (tag) => {
        depth++;
        if (depth > 1) return;
        current = { name: tag.get('name') || '', full: false };
        tables.push(current);
        reading = typeof wanted === 'number' ? tables.length - 1 === wanted : current.name === wanted;
        number = 1;
        hiddenColumns = new HiddenColumns();
        columnsSeen = 0;
      },
      'table-column': (tag) => {
        if (depth !== 1 || !reading) return;
        const values = tag.read(ODS_COLUMN);
        const count = repeatCount(values[0], () => `a munkalap ${columnName(Math.min(columnsSeen, MAX_COLUMNS))} oszlopának`);
        if (values[1] === 'collapse' || values[1] === 'filter') hiddenColumns.hide(columnsSeen, columnsSeen + count - 1);
        columnsSeen = Math.min(MAX_COLUMNS, columnsSeen + count);
      },
      'table-row': (tag) => {
        if (depth !== 1) return;
        const values = tag.read(ODS_ROW);
        const rows = values[0];
        const visibility = values[1];
        repeated = repeatCount(rows, () => `a munkalap ${article(number)} ${number}. sorának`);
        hiddenRow = visibility === 'collapse' || visibility === 'filter';
        cells = [];
        texts = reading ? [] : null;
        numbers = reading ? [] : null;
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
      // Spaces, as many as a cell can hold at the most.
      s: (tag) => {
        if (paragraph === null) return;
        const count = repeatCount(tag.get('c'), () => `${article(cellRef())} ${cellRef()} cella szóközeinek`);
        if (paragraph.length + count > CELL_CHARACTERS) {
          throw broken(`${article(cellRef())} ${cellRef()} cellában több karakter állna, mint amennyi egy cellába ` +
            `fér (${CELL_CHARACTERS}): a munkafüzet sérült; mentse el újra a táblázatkezelőben`);
        }
        paragraph += ' '.repeat(count);
      },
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
        if (placed()) {
          current.full = true;
          if (reading) {
            if (number + repeated - 1 > MAX_ROWS) {
              throw broken(`a munkalap több sort ír le, mint ahány egy munkalapnak lehet (${MAX_ROWS})`);
            }
            for (let k = 0; k < repeated && !h.stop; k++) {
              const row = merges.apply(texts !== null
                ? new PlainRow(number + k, texts, numbers, 'number', hiddenRow, hiddenColumns)
                : { number: number + k, hidden: hiddenRow, hiddenColumns,
                  cells: k === 0 ? cells : cells.map((c) => c.moved(c.column, number + k)) });
              if (onRow(row) === false) h.stop = true;
            }
          }
        }
        number += repeated;
        cells = null;
        texts = null;
        numbers = null;
      },
      table: () => { depth--; },
    }, (t) => { paragraph += t; });
    // A cell of a type is taken by its value: its text is not read, nor any
    // element inside it, which spares the reading most of a sheet's tags.
    h.skip = { elements: ['table-cell', 'covered-table-cell'], attribute: 'value-type', values: VALUE_TYPES };
    // A cell written as most are, with one paragraph of plain text or
    // nothing (or with its content passed over, as a number's), read at
    // once: as its tags one by one would be.
    const takeCell = (tag) => {
      openCell(tag);
      if (paragraphs && inNote === 0) {
        const text = tag.content();
        if (text !== null) paragraphs.push(text);
      }
      closeCell();
    };
    // A cell of a number written plainly, as most are, with no other
    // attribute read (no formula, repeat or merge): its value alone. While
    // the row is plain, it is the next of its numbers.
    const takeNumber = (value) => {
      if (depth !== 1) return;
      if (texts !== null && pendingEmpty === 0 && placed() < MAX_COLUMNS) {
        numbers.push(value);
        return;
      }
      openCell(null);
      cellRaw.type = 'float';
      cellRaw.value = String(value);
      closeCell();
    };
    const plain = { type: 'value-type', values: ['float'], value: 'value', take: takeNumber };
    h.compact = {
      'table-cell': { child: 'p', take: takeCell, plain },
      'covered-table-cell': { child: 'p', take: takeCell, plain },
    };
    // The cell opened, with its attributes (none for null).
    function openCell(tag) {
      if (depth !== 1) return;
      const v = tag === null ? NO_ATTRIBUTES : tag.read(ODS_CELL);
      const type = v[0];
      cellRaw.type = type;
      cellRaw.formula = v[1];
      cellRaw.value = v[2];
      cellRaw.date = v[3];
      cellRaw.time = v[4];
      cellRaw.truth = v[5];
      cellRaw.columns = v[6];
      cellRaw.rowsSpanned = v[7];
      cellRaw.columnsSpanned = v[8];
      inCell = true;
      // A cell of a type is taken by its value: its text is not read.
      paragraphs = valueTyped(type) ? null : [];
    }
    // The cells placed in the row so far, plain or not.
    function placed() {
      return texts === null ? cells.length : texts.length + numbers.length;
    }
    // The reference of the open cell.
    function cellRef() {
      return columnName(placed() + pendingEmpty) + number;
    }
    function closeCell() {
      if (depth !== 1 || !inCell) return;
      const column = placed() + pendingEmpty;
      // A number written plainly, as most cells of a long table hold, is
      // kept as its value while the row is plain: no cell is made for it.
      const plainNumber = texts !== null && cellRaw.formula === null && cellRaw.value !== null &&
        (cellRaw.type === 'float' || cellRaw.type === 'currency') && plainValue(cellRaw.value);
      let made = plainNumber ? null : odsCell(cellRaw, paragraphs === null ? '' : paragraphs.join(' '), number, column);
      times = repeatCount(cellRaw.columns, () => `${article(cellRef())} ${cellRef()} cella`);
      inCell = false;
      paragraphs = null;
      if (made !== null && made.kind === 'empty') {
        pendingEmpty += times;
        return;
      }
      if (placed() + pendingEmpty + times > MAX_COLUMNS) {
        throw broken(`${article(number)} ${number}. sorban a munkalap az utolsó oszlopon túl is tart értéket`);
      }
      if (texts !== null) {
        // A text before any number, or a number written plainly, each in
        // the next column, no formula's and merged with no other cell.
        const plain = pendingEmpty === 0 && cellRaw.formula === null && cellRaw.rowsSpanned === null &&
          cellRaw.columnsSpanned === null;
        if (plain && made === null) {
          for (let i = 0; i < times; i++) numbers.push(cellRaw.value);
          return;
        }
        if (plain && made !== null && made.kind === 'text' && numbers.length === 0) {
          for (let i = 0; i < times; i++) texts.push(made);
          return;
        }
        // The cells so far are made as any other row's.
        cells = new PlainRow(number, texts, numbers, 'number').cells;
        texts = null;
        numbers = null;
      }
      if (made === null) made = odsCell(cellRaw, '', number, column);
      if (!reading) {
        cells.length += pendingEmpty + times; // counted only: this table's rows are not read
        pendingEmpty = 0;
        return;
      }
      for (; pendingEmpty > 0; pendingEmpty--) cells.push(cell(cells.length, number, ''));
      if (cellRaw.rowsSpanned !== null || cellRaw.columnsSpanned !== null) {
        const where = () => `${article(cellRef())} ${cellRef()} cella egyesítésének`;
        merges.add(number, cells.length, repeatCount(cellRaw.rowsSpanned, where), repeatCount(cellRaw.columnsSpanned, where));
      }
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
