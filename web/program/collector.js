// What the program writes to one stream, collected in the worker as it
// comes: every byte in chunks that can be handed to the page, and, for the
// report, the first lines and the count of line ends, so that nothing is
// read back.
import { LINE_END, LINE_START } from '../shared/messages.js';

// The page may show this many listing lines; the rest are only counted.
export const SHOWN_LINES = 1000;
export const CHUNK = 1 << 20;
export { LINE_END, LINE_START };
const NEWLINE = new Uint8Array([10]);


export class Collector {
  // With keepHead, the heading and the first SHOWN_LINES listing lines are
  // kept as one piece of bytes (head), each line longer than LINE_START +
  // LINE_END by its start and end (its index in headCuts), and the start
  // of the bytes after the last line end (the winner line) as last, whose
  // whole length is lastLength.
  constructor(keepHead) {
    this.chunks = [];
    this.buffer = new Uint8Array(CHUNK);
    this.used = 0;
    this.lineEnds = 0;
    this.headPieces = keepHead ? [] : null;
    this.headDone = !keepHead;
    this.headCuts = [];
    this.lineLength = 0; // of the head's open line
    this.lineTail = new Uint8Array(0); // its bytes past its start, the last LINE_END of them
    this.lastPieces = [];
    this.lastKept = 0;
    this.lastLength = 0;
  }

  add(bytes) {
    let from = 0;
    if (!this.headDone) {
      let at = from;
      while (at < bytes.length && !this.headDone) {
        const found = bytes.indexOf(10, at);
        const end = found < 0 ? bytes.length : found;
        this.headLine(bytes.subarray(at, end));
        if (found < 0) {
          at = bytes.length;
          break;
        }
        this.endHeadLine();
        at = end + 1;
      }
      this.store(bytes.subarray(0, at));
      from = at;
    }
    for (let at = bytes.indexOf(10, from); at >= 0; at = bytes.indexOf(10, at + 1)) {
      this.lineEnds++;
    }
    // Most writes are one whole listing line: nothing is left after it.
    const lastEnd = bytes.lastIndexOf(10);
    if (lastEnd >= 0) {
      this.lastPieces = [];
      this.lastKept = 0;
      this.lastLength = 0;
    }
    const rest = bytes.subarray(lastEnd + 1);
    if (rest.length > 0) {
      this.lastLength += rest.length;
      const keep = Math.min(rest.length, LINE_START - this.lastKept);
      if (keep > 0) {
        this.lastPieces.push(rest.slice(0, keep));
        this.lastKept += keep;
      }
    }
    this.store(bytes.subarray(from));
  }

  // A piece of the head's open line: its start kept, the rest as a tail.
  headLine(piece) {
    const keep = Math.max(0, Math.min(piece.length, LINE_START - this.lineLength));
    if (keep > 0) this.headPieces.push(piece.slice(0, keep));
    const beyond = piece.subarray(keep);
    if (beyond.length > 0) {
      const tail = new Uint8Array(Math.min(LINE_END, this.lineTail.length + beyond.length));
      const fromOld = tail.length - Math.min(tail.length, beyond.length);
      tail.set(this.lineTail.subarray(this.lineTail.length - fromOld), 0);
      tail.set(beyond.subarray(beyond.length - (tail.length - fromOld)), fromOld);
      this.lineTail = tail;
    }
    this.lineLength += piece.length;
  }

  // The head's open line ended: its tail after its start, and whether
  // bytes between them were left out.
  endHeadLine() {
    if (this.lineLength > LINE_START + LINE_END) this.headCuts.push(this.lineEnds);
    if (this.lineTail.length > 0) this.headPieces.push(this.lineTail);
    this.headPieces.push(NEWLINE);
    this.lineEnds++;
    this.lineLength = 0;
    this.lineTail = new Uint8Array(0);
    if (this.lineEnds >= SHOWN_LINES + 1) this.headDone = true;
  }

  store(bytes) {
    let from = 0;
    while (from < bytes.length) {
      const n = Math.min(bytes.length - from, CHUNK - this.used);
      this.buffer.set(bytes.subarray(from, from + n), this.used);
      this.used += n;
      from += n;
      if (this.used === CHUNK) {
        this.chunks.push(this.buffer);
        this.buffer = new Uint8Array(CHUNK);
        this.used = 0;
      }
    }
  }

  // Every byte, as buffers that can be handed over to the page.
  all() {
    return [...this.chunks, this.buffer.slice(0, this.used)].map((b) => b.buffer);
  }

  // The head, and its open line too when the report ends inside it.
  get head() {
    if (!this.headPieces) return new Uint8Array(0);
    return concat(this.lineTail.length > 0 && !this.headDone ? [...this.headPieces, this.lineTail] : this.headPieces);
  }

  get last() {
    return concat(this.lastPieces);
  }
}

export function concat(pieces) {
  const all = new Uint8Array(pieces.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of pieces) { all.set(p, at); at += p.length; }
  return all;
}

