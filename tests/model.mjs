// A model of the program, written from the rules of the input file and of
// the evaluation, for the tests of what the page shows besides the report:
// every entrant of a file as the program must read and evaluate it, and
// the class's statistics. It is slow and plain on purpose; the program is
// neither, so the two are compared.

const INT_MAX = 2147483647;
const INT_MIN = -2147483648;
const TASKS = 5;

const isSpace = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);
const isDigit = (b) => b >= 0x30 && b <= 0x39;
// Held to the 32-bit range; a product of zero is 0, never -0.
const clamp = (n) => (n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : n + 0);

// The bytes the reader reads: a file that begins with a UTF-16 mark as
// UTF-8, its mark with it, any other as it is.
function textOf(bytes) {
  const le = bytes[0] === 0xff && bytes[1] === 0xfe;
  const be = bytes[0] === 0xfe && bytes[1] === 0xff;
  if (!le && !be) return bytes;
  return Buffer.from(new TextDecoder(le ? 'utf-16le' : 'utf-16be', { ignoreBOM: true }).decode(bytes), 'utf8');
}

// The stream's extractions: words and integers, with its failed and
// end-of-input states, which no later extraction leaves.
class Stream {
  constructor(bytes) {
    this.bytes = bytes;
    this.at = 0;
    this.failed = false;
    this.ended = false;
  }

  skipSpace() {
    while (this.at < this.bytes.length && isSpace(this.bytes[this.at])) this.at++;
  }

  word() {
    if (this.failed || this.ended) { this.failed = true; return null; }
    this.skipSpace();
    if (this.at === this.bytes.length) { this.failed = this.ended = true; return null; }
    const from = this.at;
    while (this.at < this.bytes.length && !isSpace(this.bytes[this.at])) this.at++;
    if (this.at === this.bytes.length) this.ended = true;
    return this.bytes.subarray(from, this.at);
  }

  // The value stored, or undefined when nothing is.
  integer() {
    if (this.failed || this.ended) { this.failed = true; return undefined; }
    this.skipSpace();
    if (this.at === this.bytes.length) { this.failed = this.ended = true; return undefined; }
    let sign = 1;
    let at = this.at;
    if (this.bytes[at] === 0x2b || this.bytes[at] === 0x2d) {
      sign = this.bytes[at] === 0x2d ? -1 : 1;
      at++;
    }
    if (at === this.bytes.length || !isDigit(this.bytes[at])) { this.failed = true; return 0; }
    let value = 0n;
    while (at < this.bytes.length && isDigit(this.bytes[at])) {
      value = value * 10n + BigInt(this.bytes[at] - 0x30);
      at++;
    }
    this.at = at;
    if (at === this.bytes.length) this.ended = true;
    const signed = sign < 0 ? -value : value;
    if (signed > BigInt(INT_MAX) || signed < BigInt(INT_MIN)) {
      this.failed = true;
      return signed > 0n ? INT_MAX : INT_MIN;
    }
    return Number(signed);
  }
}

const allDigits = (word) => word.every(isDigit);

// Every entrant of the file, in order: name (bytes), chip number, the five
// tasks' points, total, passed; the winner's place (from 1; 0: none), the
// earliest of the highest totals; and whether the reading stopped inside
// a record (at a word or a number it could not take, or at the file's end
// before a record's last number or a name's chip number).
export function model(fileBytes) {
  const stream = new Stream(textOf(fileBytes));
  const entrants = [];
  let stoppedInRecord = false;
  for (;;) {
    let word = stream.word();
    if (word === null) break;
    const words = [];
    while (word !== null && !allDigits(word)) {
      words.push(Buffer.from(word));
      word = stream.word();
    }
    if (word === null) { // a name with no chip number after it
      // A byte-order mark alone is no word of a name.
      const onlyMark = entrants.length === 0 && words.length === 1 && Buffer.from([0xEF, 0xBB, 0xBF]).equals(words[0]);
      stoppedInRecord = words.length > 0 && !onlyMark;
      break;
    }
    let chip = 0;
    for (const b of word) chip = Math.min(INT_MAX, chip * 10 + (b - 0x30));
    let multiplier = 0;
    let result = 0;
    const points = [];
    for (let task = 0; task < TASKS; task++) {
      multiplier = stream.integer() ?? multiplier;
      result = stream.integer() ?? result;
      points.push(clamp(multiplier * result));
    }
    if (stream.failed) stoppedInRecord = true;
    const total = clamp(points.reduce((sum, p) => sum + p, 0));
    entrants.push({ name: Buffer.concat(words.flatMap((w, i) => (i ? [Buffer.from(' '), w] : [w]))),
      chip, points, total, passed: points.every((p) => p > 0) });
  }
  let winnerAt = 0;
  entrants.forEach((e, i) => { if (winnerAt === 0 || e.total > entrants[winnerAt - 1].total) winnerAt = i + 1; });
  return { entrants, winnerAt, stoppedInRecord };
}

// The statistics of the totals, as the page must give them: the mean, the
// median (the middle total, or the mean of the two middle ones), the
// lowest and the highest, and per task how many got no points on it.
export function statisticsOf(entrants) {
  const totals = entrants.map((e) => e.total).sort((a, b) => a - b);
  const n = totals.length;
  const noPoints = Array.from({ length: TASKS }, (_, t) => entrants.filter((e) => e.points[t] <= 0).length);
  if (n === 0) return { entrants: 0, passed: 0, noPoints };
  return {
    entrants: n,
    passed: entrants.filter((e) => e.passed).length,
    mean: totals.reduce((a, b) => a + b, 0) / n,
    median: (totals[Math.floor((n - 1) / 2)] + totals[Math.floor(n / 2)]) / 2,
    lowest: totals[0],
    highest: totals[n - 1],
    noPoints,
  };
}
