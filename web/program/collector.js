// What the program writes to one stream, collected in the worker as it
// comes: every byte in chunks that can be handed to the page, and, for the
// report, the first lines and the count of line ends, so that nothing is
// read back.
// The page may show this many listing lines; the rest are only counted.
export const SHOWN_LINES = 1000;
export const CHUNK = 1 << 20;

export class Collector {
  // With keepHead, the heading and the first SHOWN_LINES listing lines are
  // kept as one piece of bytes (head), and the bytes after the last line
  // end (the winner line) as last.
  constructor(keepHead) {
    this.chunks = [];
    this.buffer = new Uint8Array(CHUNK);
    this.used = 0;
    this.lineEnds = 0;
    this.headPieces = keepHead ? [] : null;
    this.headDone = !keepHead;
    this.lastPieces = [];
  }

  add(bytes) {
    let from = 0;
    if (!this.headDone) {
      let at = from;
      while (at < bytes.length && this.lineEnds < SHOWN_LINES + 1) {
        const end = bytes.indexOf(10, at);
        if (end < 0) { at = bytes.length; break; }
        this.lineEnds++;
        at = end + 1;
      }
      this.headPieces.push(bytes.slice(0, at));
      if (this.lineEnds >= SHOWN_LINES + 1) this.headDone = true;
      this.store(bytes.subarray(0, at));
      from = at;
    }
    for (let at = bytes.indexOf(10, from); at >= 0; at = bytes.indexOf(10, at + 1)) {
      this.lineEnds++;
    }
    // Most writes are one whole listing line: nothing is left after it.
    const lastEnd = bytes.lastIndexOf(10);
    if (lastEnd >= 0) this.lastPieces = [];
    if (lastEnd < bytes.length - 1) this.lastPieces.push(bytes.slice(lastEnd + 1));
    this.store(bytes.subarray(from));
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

  get head() {
    return this.headPieces ? concat(this.headPieces) : new Uint8Array(0);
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

