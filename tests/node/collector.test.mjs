// The worker's collector: every byte that the program writes, whatever the
// writes' sizes, with the first lines and the last one kept and the line
// ends counted.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CHUNK, Collector, LINE_END, LINE_START, SHOWN_LINES } from '../../web/program/collector.js';

const text = (bytes) => Buffer.from(bytes).toString('latin1');
const all = (collector) => text(Buffer.concat(collector.all().map((b) => new Uint8Array(b))));

// A report of that many listing lines, written in pieces of the given size.
function collect(lines, pieceSize) {
  const report = Buffer.from(`H\n${Array.from({ length: lines }, (_, i) => `N${i} ${i}\n`).join('')}W: N0`);
  const collector = new Collector(true);
  for (let at = 0; at < report.length; at += pieceSize) {
    collector.add(new Uint8Array(report.subarray(at, at + pieceSize)));
  }
  return { report: report.toString('latin1'), collector };
}

test('every byte, the line ends, the first lines and the last line, whatever the pieces', () => {
  for (const lines of [0, 3, SHOWN_LINES, SHOWN_LINES + 5]) {
    for (const pieceSize of [1, 7, 4096, 1 << 22]) {
      const { report, collector } = collect(lines, pieceSize);
      const where = `${lines} lines in pieces of ${pieceSize}`;
      assert.equal(all(collector), report, where);
      assert.equal(collector.lineEnds, lines + 1, where);
      assert.equal(text(collector.last), 'W: N0', where);
      // The heading and the first lines whole; all of a shorter report.
      const heldLines = report.split('\n').slice(0, SHOWN_LINES + 1);
      const head = lines >= SHOWN_LINES ? heldLines.join('\n') + '\n' : report;
      assert.equal(text(collector.head), head, where);
    }
  }
});

test('a write that ends with a line end leaves no last line', () => {
  const collector = new Collector(true);
  collector.add(new Uint8Array(Buffer.from('H\nW: ab')));
  collector.add(new Uint8Array(Buffer.from('\n')));
  assert.equal(text(collector.last), '');
});

test('bytes beyond one chunk go into chunks of their own', () => {
  const collector = new Collector(false);
  collector.add(new Uint8Array(CHUNK + 3).fill(0x61));
  const buffers = collector.all();
  assert.deepEqual(buffers.map((b) => b.byteLength), [CHUNK, 3]);
  assert.equal(collector.head.length, 0);
});

test('a long line keeps its start and its end in the head, and its start as the last line, in any pieces', () => {
  const name = 'é'.repeat(3000); // 6,000 bytes
  const report = Buffer.from(`H\n${name} 101\nB 102\nW: ${name}`);
  for (const pieceSize of [1, 7, 4096, 1 << 22]) {
    const collector = new Collector(true);
    for (let at = 0; at < report.length; at += pieceSize) {
      collector.add(new Uint8Array(report.subarray(at, at + pieceSize)));
    }
    const where = `in pieces of ${pieceSize}`;
    assert.equal(all(collector), report.toString('latin1'), `${where}: every byte`);
    const kept = (line) => Buffer.concat([line.subarray(0, LINE_START), line.subarray(line.length - LINE_END)]);
    // The report ends inside the head: its open line is in it too.
    assert.equal(text(collector.head), `H\n${text(kept(Buffer.from(`${name} 101`)))}\nB 102\n` +
      text(kept(Buffer.from(`W: ${name}`))), `${where}: the head`);
    assert.deepEqual(collector.headCuts, [1], `${where}: the cut line`);
    assert.equal(collector.lastLength, Buffer.byteLength(`W: ${name}`), `${where}: the last line's length`);
    assert.equal(text(collector.last), text(Buffer.from(`W: ${name}`).subarray(0, LINE_START)), `${where}: its start`);
  }
});
