// Runs the program built for node with the page's hooks set, as the
// page's worker sets them, and writes what they were handed as JSON:
//
//   node with-hooks.cjs PROGRAM OUT.json
//
// The program runs in the current folder, on its input.txt, with no
// argument of its own.
'use strict';
const fs = require('fs');
const path = require('path');

const [program, out] = process.argv.slice(2);
process.argv.splice(2);
const handed = { batches: [], facts: null };
const base64 = (bytes) => Buffer.from(bytes).toString('base64');
const Module = {
  onEntrants(batch) {
    handed.batches.push({ count: batch.count, tasks: batch.tasks, stride: batch.stride, numbers: Array.from(batch.numbers),
      names: base64(batch.names), nameEnds: Array.from(batch.nameEnds) });
  },
  onFacts(facts) {
    handed.facts = { ...facts, winner: base64(facts.winner), word: base64(facts.word) };
  },
};
process.on('exit', () => fs.writeFileSync(out, JSON.stringify(handed)));
// The program's script sees this Module as its own, as in the worker.
new Function('Module', 'require', '__filename', '__dirname', fs.readFileSync(program, 'utf8'))(
  Module, require, program, path.dirname(program));
