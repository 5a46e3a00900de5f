// A sheet's merged cells, as a spreadsheet shows them: one value over
// every cell of the range. The readers give each range as they find it
// (an .ods at its first cell, an .xlsx after its rows, so that it reads
// the rows again) and pass each row through apply() before the rules take
// it: a cell that a range covers becomes a copy of the range's first cell
// that names the range. A range whose first cell holds text leaves the
// cells it covers empty, each naming it, so that a number under a name
// or a title is told by its range.
import { broken } from '../shared/broken.js';
import { columnName } from '../shared/hungarian.js';
import { MAX_COLUMNS, MAX_ROWS } from './cells.js';
import { cell } from './table.js';

// The most ranges a sheet may merge: more is no teacher's sheet.
const MOST = 100000;
// The most columns of a range that are made the range's.
const WIDEST = 256;
// The most cells that ranges may cover in the rows read: as many as the
// cells of a sheet of a million rows of a teacher's width, so that ranges
// over every row and column of an empty sheet end at once.
const MOST_COVERED = 20000000;

// A range of a sheet: its first and last rows (1-based) and columns
// (0-based), its reference (C2:C7), and its first cell once its row is
// read.
class Range {
  constructor(top, left, bottom, right) {
    this.top = top;
    this.left = left;
    this.bottom = bottom;
    this.right = right;
    this.ref = `${columnName(left)}${top}:${columnName(right)}${bottom}`;
    this.first = null; // the first cell, when it holds a number
    this.text = false; // whether the first cell holds anything but a number
  }
}

const REF = /^\$?([A-Z]{1,3})\$?([0-9]{1,7}):\$?([A-Z]{1,3})\$?([0-9]{1,7})$/;
const columnIndex = (letters) => [...letters].reduce((n, c) => n * 26 + c.charCodeAt(0) - 64, 0) - 1;

export class Merges {
  constructor() {
    this.added = []; // ranges not yet placed
    this.waiting = []; // ranges whose first row is still to come, the next one last
    this.active = []; // ranges over the row being read
    this.count = 0;
    this.covered = 0; // cells made a range's so far
  }

  get empty() {
    return this.count === 0;
  }

  // The rows that each range spans: [{ top, bottom }].
  spans() {
    return [...this.added, ...this.waiting, ...this.active].map((r) => ({ top: r.top, bottom: r.bottom }));
  }

  // A range from its first cell's place and its spans; one of one cell is
  // none.
  add(top, left, rows, columns) {
    if (rows <= 1 && columns <= 1) return;
    if (++this.count > MOST) {
      throw broken(`a munkalap több mint ${MOST} egyesített cellát ír le, ennyit egy táblázatkezelő sem mutat ` +
        'értelmesen: a munkafüzet sérült; mentse el újra a táblázatkezelőben');
    }
    this.added.push(new Range(top, left, Math.min(MAX_ROWS, top + rows - 1),
      Math.min(MAX_COLUMNS - 1, left + columns - 1)));
  }

  // A range by its reference (C2:C7), as an .xlsx writes it; one that
  // gives no range of cells is no merge.
  addRef(ref) {
    const m = REF.exec(ref || '');
    if (!m) return;
    const rows = [Number(m[2]), Number(m[4])];
    const columns = [columnIndex(m[1]), columnIndex(m[3])];
    this.add(Math.min(...rows), Math.min(...columns), Math.abs(rows[1] - rows[0]) + 1,
      Math.abs(columns[1] - columns[0]) + 1);
  }

  // The row as the sheet shows it: its cells under a range made the
  // range's. Rows come in order; an .ods adds a range at its first row,
  // an .xlsx all of them before the first.
  apply(row) {
    if (this.count === 0) return row;
    const number = row.number;
    if (this.added.length) {
      let later = false;
      for (const range of this.added) {
        if (range.top <= number) {
          this.active.push(range);
        } else {
          this.waiting.push(range);
          later = true;
        }
      }
      this.added = [];
      if (later) this.waiting.sort((a, b) => b.top - a.top);
    }
    const waiting = this.waiting;
    while (waiting.length && waiting[waiting.length - 1].top <= number) this.active.push(waiting.pop());
    if (this.active.length === 0) return row;
    this.active = this.active.filter((range) => range.bottom >= number);
    const cells = row.cells;
    for (const range of this.active) {
      if (range.top === number) {
        const first = cells[range.left];
        range.first = first !== undefined && first.kind === 'number' ? first : null;
        range.text = first !== undefined && !first.blank && first.kind !== 'number';
      }
      // The columns of a teacher's table, at the most: a range as wide as
      // the sheet costs no more than a row of that many cells.
      const right = Math.min(range.right, range.left + WIDEST - 1);
      this.covered += right - range.left + 1;
      if (this.covered > MOST_COVERED) {
        throw broken(`a munkalap egyesített cellái több mint ${MOST_COVERED} cellát fednek le a beolvasott ` +
          'sorokban, ennyit egy vizsga táblázata nem: a munkafüzet sérült; mentse el újra a táblázatkezelőben');
      }
      for (let column = range.left; column <= right; column++) {
        if (number === range.top && column === range.left) continue;
        while (cells.length < column) cells.push(cell(cells.length, number, ''));
        const covered = range.first === null ? cell(column, number, '') : range.first.moved(column, number);
        covered.merge = range;
        cells[column] = covered;
      }
    }
    return row;
  }
}
