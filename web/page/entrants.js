// The results table's entrants as the program's worker hands them over:
// compact arrays of every kept entrant's numbers, names and places, read
// here as rows, and sorted by any column over all of them. A name becomes
// text only when its row is shown, or when the table is sorted by name.
import { line } from '../shared/decode.js';
import { ranksOf } from './collation.js';
import { ENTRANT_NUMBERS, NAME_CUT, PASSED, TASKS } from '../shared/exam.js';

// A sort key is a value and the entrant's index in one exact double:
// value * 2^20 + index, which stays below 2^52 for 32-bit values, so that
// the engine's own numeric sort orders a million entrants at once, equal
// values in input order.
const INDEX_SPAN = 1 << 20;

export class Table {
  // table: { count, numbers, names, nameEnds, places } from the worker;
  // highest: the exam's top total, whose every entrant is marked.
  constructor(table, highest) {
    if (table.count > INDEX_SPAN) throw new Error(`the table holds ${table.count} entrants, it sorts ${INDEX_SPAN}`);
    this.count = table.count;
    this.numbers = table.numbers;
    this.names = table.names;
    this.nameEnds = table.nameEnds;
    this.places = table.places;
    this.highest = highest;
    this.orders = new Map(); // "key descending" -> the indexes in that order
    this.nameRanks = null; // each entrant's rank by name, equal names sharing one
  }

  get length() {
    return this.count;
  }

  total(i) {
    return this.numbers[i * ENTRANT_NUMBERS + TASKS + 1];
  }

  passed(i) {
    return (this.numbers[i * ENTRANT_NUMBERS + TASKS + 2] & PASSED) !== 0;
  }

  // The name as the report shows it, "…" where the program handed it over cut.
  name(i) {
    const bytes = this.names.subarray(i === 0 ? 0 : this.nameEnds[i - 1], this.nameEnds[i]);
    const cut = (this.numbers[i * ENTRANT_NUMBERS + TASKS + 2] & NAME_CUT) !== 0;
    return line(bytes) + (cut ? '…' : '');
  }

  // The entrant at index i (from 0, in input order) as a row.
  at(i) {
    const at = i * ENTRANT_NUMBERS;
    const total = this.numbers[at + TASKS + 1];
    return {
      position: i + 1,
      name: this.name(i),
      chip: this.numbers[at],
      points: Array.from(this.numbers.subarray(at + 1, at + 1 + TASKS)),
      total,
      place: this.places ? this.places[i] : null,
      passed: this.passed(i),
      winner: total === this.highest,
    };
  }

  // A column's value of each entrant (by its index), as a 32-bit integer
  // that orders it.
  valueOf(key) {
    const numbers = this.numbers;
    const at = (offset) => (i) => numbers[i * ENTRANT_NUMBERS + offset];
    if (key.startsWith('task')) return at(1 + Number(key.slice(4)));
    switch (key) {
      case 'chip': return at(0);
      case 'total': return at(TASKS + 1);
      case 'place': return this.places ? (i) => this.places[i] : () => 0;
      case 'passed': return (i) => (this.passed(i) ? 1 : 0);
      case 'name': {
        const ranks = this.rankByName();
        return (i) => ranks[i];
      }
      case 'position': return (i) => i;
      default: throw new Error(`no column ${key}`);
    }
  }

  // Every entrant's index, sorted by a column; equal values in input order
  // whichever the direction. Made once for each column and direction.
  order(key, descending) {
    const id = key + (descending ? ' descending' : '');
    let order = this.orders.get(id);
    if (order) return order;
    if (key === 'position' && !descending) {
      order = new Uint32Array(this.count).map((_, i) => i); // input order as it is
      this.orders.set(id, order);
      return order;
    }
    const keys = new Float64Array(this.count);
    const sign = descending ? -1 : 1;
    const value = this.valueOf(key);
    for (let i = 0; i < this.count; i++) keys[i] = sign * value(i) * INDEX_SPAN + i;
    keys.sort();
    order = new Uint32Array(this.count);
    for (let j = 0; j < this.count; j++) {
      const k = keys[j];
      order[j] = k - Math.floor(k / INDEX_SPAN) * INDEX_SPAN;
    }
    this.orders.set(id, order);
    return order;
  }

  // Each entrant's rank among the names in Hungarian order, from 0.
  rankByName() {
    if (!this.nameRanks) this.nameRanks = ranksOf(Array.from({ length: this.count }, (_, i) => this.name(i)));
    return this.nameRanks;
  }
}
