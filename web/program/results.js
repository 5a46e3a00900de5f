import { ENTRANT_NUMBERS, PASSED, TASKS } from '../shared/exam.js';

// The entrants as the program evaluated them, gathered in the worker as the
// program hands them over in batches: the first KEPT of them in compact
// arrays, for the results table, which sorts all of them, and every one of
// them in the class's statistics, in memory bounded whatever the number of
// entrants.
// The results table holds this many entrants at the most; the rest are
// counted. (The table sorts by a key of 2^20 places: page/entrants.js.)
export const KEPT = 1000000;
// And their names' bytes, 64 MiB at the most: as many names of the
// program's longest (1024 bytes) as 65,536 entrants.
export const NAME_BYTES = 1 << 26;
// The totals are counted by value while there are at most this many
// different ones; beyond, neighbouring values share a count (see coarsen),
// and the median is known to within that width.
const MAX_COUNTS = 1 << 16;
// Bars of the histogram, at most.
const BARS = 12;
// The entrants with the top total whose places are kept, at the most.
const TOP_LISTED = 100;
// The entrants whose totals are kept for their places, at the most (64 MB).
const PLACED = 1 << 24;

// The array, or a copy twice as long or as long as needed, if it is shorter.
function grown(array, needed) {
  if (needed <= array.length) return array;
  const larger = new array.constructor(Math.max(needed, array.length * 2));
  larger.set(array);
  return larger;
}

export class Results {
  constructor() {
    this.kept = 0; // entrants in the table
    this.numbers = new Int32Array(1024 * ENTRANT_NUMBERS); // the kept ones' numbers, as the batches hold them
    this.names = new Uint8Array(1 << 16); // their names' bytes
    this.nameEnds = new Uint32Array(1024); // where each name ends in names
    this.nameUsed = 0;
    this.full = false; // an entrant did not fit: the table takes no more
    this.entrants = 0;
    this.passed = 0;
    this.sum = 0; // exact while below 2^53: 4 million entrants of the largest totals
    this.lowest = 0;
    this.highest = 0;
    this.noPoints = new Array(TASKS).fill(0);
    this.topCount = 0; // entrants with the top total
    this.topPassed = false; // whether the first of them passed
    this.topRows = []; // the positions of the first of them in the table
    this.totals = new Int32Array(1024); // every entrant's total, for the places
    this.totalsKept = true; // false past PLACED entrants: then no place is known
    this.width = 1; // of the values that share a count
    this.counts = new Map(); // Math.floor(total / width) -> entrants
  }

  // One batch, as the program's hook hands it over. A batch of another
  // shape than the page's would put each number in the wrong column: it
  // stops the run instead.
  add({ count, tasks, stride, numbers, names, nameEnds }) {
    if (tasks !== TASKS || stride !== ENTRANT_NUMBERS) {
      throw new Error(`the program hands ${tasks} tasks in ${stride} numbers, the page shows ${TASKS}`);
    }
    const kept = this.keep(numbers, names, nameEnds, count);
    for (let i = 0; i < count; i++) {
      const at = i * ENTRANT_NUMBERS;
      const total = numbers[at + TASKS + 1];
      const flags = numbers[at + TASKS + 2];
      const passed = (flags & PASSED) !== 0;
      this.entrants++;
      if (passed) this.passed++;
      this.sum += total;
      if (this.entrants === 1 || total < this.lowest) this.lowest = total;
      // The top total: how many share it, and whether the first of them,
      // whom the report names, passed.
      if (this.entrants === 1 || total > this.highest) {
        this.highest = total;
        this.topCount = 1;
        this.topPassed = passed;
        this.topRows = [];
      } else if (total === this.highest) {
        this.topCount++;
      }
      if (total === this.highest && i < kept && this.topRows.length < TOP_LISTED) {
        this.topRows.push(this.entrants);
      }
      for (let task = 0; task < TASKS; task++) {
        if (numbers[at + 1 + task] <= 0) this.noPoints[task]++;
      }
      this.count(total);
      this.keepTotal(total);
    }
  }

  // The batch's first entrants that the table still takes, copied at
  // once: while it holds fewer than KEPT and their names fit in
  // NAME_BYTES. From the first that does not fit on, none: the table holds
  // the exam's first entrants, whom it can name. How many it took.
  keep(numbers, names, nameEnds, count) {
    if (this.full) return 0;
    let fits = Math.min(count, KEPT - this.kept);
    while (fits > 0 && this.nameUsed + nameEnds[fits - 1] > NAME_BYTES) fits--;
    if (fits < count) this.full = true;
    if (fits === 0) return 0;
    const nameBytes = nameEnds[fits - 1];
    this.numbers = grown(this.numbers, (this.kept + fits) * ENTRANT_NUMBERS);
    this.nameEnds = grown(this.nameEnds, this.kept + fits);
    this.names = grown(this.names, this.nameUsed + nameBytes);
    this.numbers.set(numbers.subarray(0, fits * ENTRANT_NUMBERS), this.kept * ENTRANT_NUMBERS);
    this.names.set(names.subarray(0, nameBytes), this.nameUsed);
    for (let k = 0; k < fits; k++) this.nameEnds[this.kept + k] = this.nameUsed + nameEnds[k];
    this.kept += fits;
    this.nameUsed += nameBytes;
    return fits;
  }

  // The table: each kept entrant's numbers (ENTRANT_NUMBERS each, as the
  // program hands them over), its name's bytes, ending at its nameEnds
  // entry, and its place, or places null when too many entrants were
  // evaluated to keep every total. Its arrays are its own, to be handed
  // to the page (their buffers in transfers).
  table() {
    const table = {
      count: this.kept,
      numbers: this.numbers.slice(0, this.kept * ENTRANT_NUMBERS),
      names: this.names.slice(0, this.nameUsed),
      nameEnds: this.nameEnds.slice(0, this.kept),
      places: this.places(),
    };
    table.transfer = [table.numbers.buffer, table.names.buffer, table.nameEnds.buffer];
    if (table.places) table.transfer.push(table.places.buffer);
    return table;
  }

  keepTotal(total) {
    if (!this.totalsKept) return;
    const at = this.entrants - 1;
    if (at >= PLACED) {
      this.totalsKept = false;
      this.totals = null;
      return;
    }
    this.totals = grown(this.totals, at + 1);
    this.totals[at] = total;
  }

  // Each kept entrant's place in the whole exam by total: one more than
  // the entrants with a higher total (1, 2, 2, 4); null when too many
  // entrants were evaluated to keep every total.
  places() {
    if (!this.totalsKept) return null;
    const all = this.totals.slice(0, this.entrants).sort();
    const places = new Int32Array(this.kept);
    for (let i = 0; i < this.kept; i++) {
      const total = this.numbers[i * ENTRANT_NUMBERS + TASKS + 1];
      // The first index whose total is higher than the entrant's.
      let low = 0;
      let high = all.length;
      while (low < high) {
        const mid = (low + high) >>> 1;
        if (all[mid] <= total) low = mid + 1;
        else high = mid;
      }
      places[i] = 1 + all.length - low;
    }
    return places;
  }

  count(total) {
    const key = Math.floor(total / this.width);
    this.counts.set(key, (this.counts.get(key) || 0) + 1);
    if (this.counts.size > MAX_COUNTS) this.coarsen();
  }

  // Twice as wide a value for each count: floor(floor(t / w) / 2) is
  // floor(t / 2w), so every entrant stays in the count of its value.
  coarsen() {
    const old = this.counts;
    this.width *= 2;
    this.counts = new Map();
    for (const [key, n] of old) {
      const wider = Math.floor(key / 2);
      this.counts.set(wider, (this.counts.get(wider) || 0) + n);
    }
  }

  // The class at a glance. The median is the middle total, or with an even
  // number of entrants the mean of the two middle ones; when the totals
  // were too many different values to count one by one, it is given as the
  // range of totals that holds it (exact: false).
  statistics() {
    if (this.entrants === 0) return { entrants: 0, passed: 0, kept: 0, noPoints: this.noPoints.slice() };
    const keys = [...this.counts.keys()].sort((a, b) => a - b);
    const nth = (n) => { // the n-th smallest total's key, from 1
      let seen = 0;
      for (const key of keys) {
        seen += this.counts.get(key);
        if (seen >= n) return key;
      }
      return keys[keys.length - 1];
    };
    const lower = nth(Math.floor((this.entrants + 1) / 2));
    const upper = nth(Math.floor(this.entrants / 2) + 1);
    const median = this.width === 1
      ? { exact: true, value: (lower + upper) / 2 }
      : { exact: false, from: lower * this.width, to: upper * this.width + this.width - 1 };
    return {
      entrants: this.entrants,
      passed: this.passed,
      kept: this.kept,
      mean: this.sum / this.entrants,
      median,
      lowest: this.lowest,
      highest: this.highest,
      top: { count: this.topCount, passed: this.topPassed, positions: this.topRows.slice() },
      noPoints: this.noPoints.slice(),
      histogram: this.histogram(keys),
    };
  }

  // Bars of equal width on round bounds (0–9, 10–19, or 0–49, 50–99…):
  // the narrowest round width of 1, 2 or 5 times a power of ten that
  // gives at most BARS bars and is a whole number of the counted widths,
  // so that every count falls in one bar; each bar is its whole band, the
  // last one too. Where no round width is such a multiple, the counted
  // widths' own multiple is taken, from a bound that is a multiple of it.
  histogram(keys) {
    const span = this.highest - this.lowest + 1;
    let bar = 0;
    for (let ten = 1; bar === 0 && ten <= 1e10; ten *= 10) {
      for (const step of [1, 2, 5]) {
        const width = step * ten;
        const from = Math.floor(this.lowest / width) * width;
        if (width % this.width === 0 && Math.floor((this.highest - from) / width) + 1 <= BARS) {
          bar = width;
          break;
        }
      }
    }
    if (bar === 0) bar = Math.ceil(Math.ceil(span / this.width) / BARS) * this.width;
    const low = Math.floor(this.lowest / bar) * bar;
    const bars = [];
    for (let from = low; from <= this.highest; from += bar) {
      bars.push({ from, to: from + bar - 1, entrants: 0 });
    }
    for (const key of keys) {
      bars[Math.floor((key * this.width - low) / bar)].entrants += this.counts.get(key);
    }
    return bars;
  }
}

