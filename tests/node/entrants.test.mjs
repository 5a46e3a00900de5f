// What the program hands the page besides its report: every entrant, in
// batches, and the facts of the run; and the statistics that the page's
// worker makes of them. Compared, for every case and a few files made to
// stretch the batches, with the model of tests/model.mjs.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, describe, test } from 'node:test';

import { loadCases, root } from '../cases.mjs';
import { model, statisticsOf } from '../model.mjs';
import { KEPT, NAME_BYTES, Results } from '../../web/program/results.js';
import { Table } from '../../web/page/entrants.js';
import { line } from '../../web/shared/decode.js';

const program = process.env.VIZSGA_PROGRAM && path.resolve(process.env.VIZSGA_PROGRAM);
const withHooks = path.join(path.dirname(fileURLToPath(import.meta.url)), 'with-hooks.cjs');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_entrants_'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));
const skip = !program && 'set VIZSGA_PROGRAM to the program for node';

// The program run on these bytes with the page's hooks: its batches as the
// worker receives them, and its facts.
function handed(input) {
  const dir = fs.mkdtempSync(path.join(scratch, 'run_'));
  fs.writeFileSync(path.join(dir, 'input.txt'), input);
  const out = path.join(dir, 'handed.json');
  const run = spawnSync(process.execPath, [withHooks, program, out], { cwd: dir, stdio: 'ignore' });
  assert.equal(run.error, undefined);
  const got = JSON.parse(fs.readFileSync(out, 'utf8'));
  fs.rmSync(dir, { recursive: true });
  return {
    facts: got.facts,
    batches: got.batches.map((b) => ({ count: b.count, tasks: b.tasks, stride: b.stride, numbers: Int32Array.from(b.numbers),
      names: new Uint8Array(Buffer.from(b.names, 'base64')), nameEnds: Uint32Array.from(b.nameEnds) })),
  };
}

function gathered(batches) {
  const results = new Results();
  for (const batch of batches) results.add(batch);
  return results;
}

// The rows as the model has them, for the first KEPT entrants.
const rowsOf = (entrants) => entrants.slice(0, KEPT).map((e, i) => ({
  position: i + 1, name: line(e.name), chip: e.chip, points: e.points, total: e.total, passed: e.passed,
}));
// The table that the page is handed, as its rows.
const tableOf = (results) => new Table(results.table(), results.statistics().highest ?? null);
const rowsIn = (results) => {
  const table = tableOf(results);
  return Array.from({ length: table.length }, (_, i) => table.at(i));
};
const plain = (rows) => rows.map(({ position, name, chip, points, total, passed }) =>
  ({ position, name, chip, points, total, passed }));

function assertStatistics(got, expected, what) {
  assert.equal(got.entrants, expected.entrants, `${what}: entrants`);
  assert.equal(got.passed, expected.passed, `${what}: passed`);
  assert.deepEqual(got.noPoints, expected.noPoints, `${what}: no points per task`);
  if (expected.entrants === 0) return;
  assert.ok(Math.abs(got.mean - expected.mean) < 1e-9, `${what}: mean ${got.mean}, not ${expected.mean}`);
  assert.deepEqual(got.median, { exact: true, value: expected.median }, `${what}: median`);
  assert.equal(got.lowest, expected.lowest, `${what}: lowest`);
  assert.equal(got.highest, expected.highest, `${what}: highest`);
  // The bars follow each other on round bounds, each as wide as the others
  // (1, 2 or 5 times a power of ten), from the one that holds the lowest
  // total to the one that holds the highest, and hold every entrant.
  const bars = got.histogram;
  const width = bars[0].to - bars[0].from + 1;
  assert.match(String(width), /^[125]0*$/, `${what}: a round width`);
  assert.ok(bars.length <= 12, `${what}: ${bars.length} bars`);
  assert.equal(((bars[0].from % width) + width) % width, 0, `${what}: a round bound`);
  assert.ok(bars[0].from <= expected.lowest && expected.lowest <= bars[0].to, `${what}: first bar`);
  assert.ok(bars.at(-1).from <= expected.highest && expected.highest <= bars.at(-1).to, `${what}: last bar`);
  bars.slice(1).forEach((bar, i) => assert.equal(bar.from, bars[i].to + 1, `${what}: bars in a row`));
  bars.forEach((bar) => assert.equal(bar.to - bar.from + 1, width, `${what}: bars of one width`));
  assert.equal(bars.reduce((n, bar) => n + bar.entrants, 0), expected.entrants, `${what}: bars' sum`);
}

describe('every case: the entrants and the statistics that the page is handed', { skip }, () => {
  for (const c of loadCases().filter((each) => each.input !== null)) {
    test(c.name, () => {
      const { facts, batches } = handed(c.input);
      const expected = model(c.input);
      const results = gathered(batches);
      assert.deepEqual(plain(rowsIn(results)), rowsOf(expected.entrants), 'rows');
      assert.equal(facts.entrants, expected.entrants.length, 'facts: entrants');
      assert.equal(facts.winnerAt, expected.winnerAt, 'facts: the winner\'s place');
      assert.equal(facts.stoppedInRecord, expected.stoppedInRecord, 'facts: stopped inside a record');
      assertStatistics(results.statistics(), statisticsOf(expected.entrants), c.name);
    });
  }
});

describe('batches', { skip }, () => {
  test('many entrants with long names come in several batches, each whole', () => {
    // 5,000 entrants of 100-byte names: the names fill a batch before its
    // count does, and the count a later one.
    const lines = [];
    for (let i = 1; i <= 5000; i++) {
      lines.push(`${'N'.repeat(95)}${String(i).padStart(5, 'x')} ${i} 1 ${i % 7} 1 1 1 1 1 1 1 ${i % 3}`);
    }
    const input = Buffer.from(lines.join('\n'));
    const { batches } = handed(input);
    assert.ok(batches.length >= 2, `${batches.length} batches`);
    const expected = model(input);
    const results = gathered(batches);
    assert.deepEqual(plain(rowsIn(results)), rowsOf(expected.entrants));
    assertStatistics(results.statistics(), statisticsOf(expected.entrants), 'long names');
  });

  test('a name longer than 1024 bytes comes cut at a character, and says so', () => {
    const name = '€'.repeat(500); // three bytes each
    const input = Buffer.from(`${name} 7 1 1 1 1 1 1 1 1 1 1\nRovid 8 1 1 1 1 1 1 1 1 1 1\n`);
    const [row, next] = rowsIn(gathered(handed(input).batches));
    assert.equal(row.name, '€'.repeat(341) + '…');
    assert.equal(row.chip, 7);
    assert.equal(next.name, 'Rovid');
  });
});

describe('statistics', () => {
  // One batch of entrants, as the program hands them over, from totals
  // alone: the first task gets them all.
  const batchOf = (totals) => ({
    count: totals.length,
    tasks: 5,
    stride: 8,
    numbers: Int32Array.from(totals.flatMap((t) => [1, t, 1, 1, 1, 1, t + 4, t > 0 ? 1 : 0])),
    names: new Uint8Array(0),
    nameEnds: new Uint32Array(totals.length),
  });

  test('a batch of another shape than the page\'s is refused, not read into the wrong columns', () => {
    const six = { ...batchOf([1]), tasks: 6, stride: 9, numbers: Int32Array.from([1, 1, 1, 1, 1, 1, 1, 10, 1]) };
    assert.throws(() => gathered([six]), /the program hands 6 tasks in 9 numbers, the page shows 5/);
    assert.throws(() => gathered([{ ...batchOf([1]), stride: 9 }]), /hands 5 tasks in 9 numbers/);
  });

  test('an even number of entrants has the mean of the two middle totals as its median', () => {
    const results = gathered([batchOf([10, 1, 4, 7])]);
    assert.deepEqual(results.statistics().median, { exact: true, value: 9.5 });
    assert.equal(results.statistics().mean, 9.5);
  });

  test('too many different totals: the median is a range that holds it, and the bars hold everyone', () => {
    // 200,000 different totals, more than are counted one by one.
    const totals = Array.from({ length: 200_000 }, (_, i) => i * 3 - 100_000);
    const results = gathered([batchOf(totals)]);
    const got = results.statistics();
    const expected = statisticsOf(totals.map((t) => ({ total: t + 4, points: [t, 1, 1, 1, 1], passed: t > 0 })));
    assert.equal(got.median.exact, false);
    assert.ok(got.median.from <= expected.median && expected.median <= got.median.to,
      `${expected.median} in ${got.median.from}..${got.median.to}`);
    assert.ok(got.median.to - got.median.from < 64, "a narrow range");
    assert.equal(got.histogram.reduce((n, bar) => n + bar.entrants, 0), totals.length);
    assert.equal(got.lowest, expected.lowest);
    assert.equal(got.highest, expected.highest);
    assert.equal(results.table().count, totals.length, 'the table keeps every entrant');
  });

  test('the top total: how many share it, where the first of them stand, whether the first passed; every place', () => {
    // Totals (t + 4) of 9, 12, 12, 3, 12: three share the top; the first passed.
    const results = gathered([batchOf([5, 8, 8, -1]), batchOf([8])]);
    let top = results.statistics().top;
    assert.deepEqual(top, { count: 3, passed: true, positions: [2, 3, 5] });
    // Places by total, shared by those who share it: 1, 1, 1, 4, 5.
    assert.deepEqual([...results.table().places], [4, 1, 1, 5, 1]);
    // A new top total starts the count again; a top scorer who failed is said.
    top = gathered([batchOf([8, 20, 0])]).statistics().top;
    assert.deepEqual(top, { count: 1, passed: true, positions: [2] });
    top = gathered([batchOf([3, -2])]).statistics().top;
    assert.deepEqual(top, { count: 1, passed: true, positions: [1] });
    top = gathered([batchOf([-1, -3])]).statistics().top;
    assert.deepEqual(top, { count: 1, passed: false, positions: [1] });
  });

  test('the extreme totals of the 32-bit range fall into bars too', () => {
    const got = gathered([batchOf([-2147483648 - 4, 2147483647 - 4, 0])]).statistics();
    assert.equal(got.lowest, -2147483648);
    assert.equal(got.highest, 2147483647);
    assert.equal(got.histogram.reduce((n, bar) => n + bar.entrants, 0), 3);
  });
});

describe('the table', () => {
  // A batch of entrants from [name, total, passed], the first task
  // getting the total.
  const batchOf = (entrants) => {
    const names = Buffer.from(entrants.map(([name]) => name).join(''));
    let end = 0;
    return {
      count: entrants.length, tasks: 5, stride: 8,
      numbers: Int32Array.from(entrants.flatMap(([, total, passed], i) =>
        [100 + i, total, 0, 0, 0, 0, total, passed ? 1 : 0])),
      names, nameEnds: Uint32Array.from(entrants, ([name]) => (end += Buffer.byteLength(name))),
    };
  };
  const positions = (table, key, descending) => [...table.order(key, descending)].map((i) => i + 1);

  test('sorts every entrant by any column, equal values in input order both ways, names as Hungarian orders them', () => {
    const results = gathered([batchOf([['Csaba', 5, true], ['Cukor', -7, false], ['Ábel', 5, true]]),
      batchOf([['Zoltán', 2147483647, true], ['Adél', -2147483648, false], ['Csaba', 5, true]])]);
    const table = tableOf(results);
    assert.deepEqual(positions(table, 'total', false), [5, 2, 1, 3, 6, 4]);
    assert.deepEqual(positions(table, 'total', true), [4, 1, 3, 6, 2, 5]);
    assert.deepEqual(positions(table, 'name', false), [3, 5, 2, 1, 6, 4]);
    assert.deepEqual(positions(table, 'name', true), [4, 1, 6, 2, 5, 3]);
    assert.deepEqual(positions(table, 'passed', false), [2, 5, 1, 3, 4, 6]);
    assert.deepEqual(positions(table, 'place', false), [4, 1, 3, 6, 2, 5]);
    assert.deepEqual(positions(table, 'chip', true), [3, 6, 2, 5, 1, 4]);
    assert.deepEqual(positions(table, 'position', true), [6, 5, 4, 3, 2, 1]);
    assert.deepEqual(table.at(3), { position: 4, name: 'Zoltán', chip: 100, points: [2147483647, 0, 0, 0, 0],
      total: 2147483647, place: 1, passed: true, winner: true });
  });

  test('keeps the first million entrants, and no more names than fit in its bound', () => {
    const many = gathered([]);
    const thousand = batchOf(Array.from({ length: 1000 }, (_, i) => ['N', i, true]));
    for (let n = 0; n < KEPT / 1000 + 2; n++) many.add(thousand);
    assert.equal(many.statistics().entrants, KEPT + 2000);
    const table = many.table();
    assert.equal(table.count, KEPT);
    assert.equal(table.places.length, KEPT);
    assert.equal(table.numbers.length, KEPT * 8);
    assert.equal(tableOf(many).order('total', true)[0], 999, 'the first of the top total');

    // Names of 1024 bytes: the table ends at the first that does not fit.
    const long = gathered([]);
    const batch = batchOf(Array.from({ length: 200 }, (_, i) => ['x'.repeat(1020) + String(i).padStart(4, '0'), i, true]));
    for (let n = 0; n < NAME_BYTES / 1024 / 200 + 2; n++) long.add(batch);
    assert.equal(long.table().count, NAME_BYTES / 1024);
    assert.equal(long.table().names.length, NAME_BYTES);
    assert.equal(tableOf(long).at(NAME_BYTES / 1024 - 1).name.slice(-4), String((NAME_BYTES / 1024 - 1) % 200).padStart(4, '0'));
  });
});

// The example the README shows: its statistics as a person reads them.
test('the bundled example\'s statistics', { skip }, () => {
  const input = fs.readFileSync(path.join(root, 'examples/input.txt'));
  const got = gathered(handed(input).batches).statistics();
  assert.deepEqual({ entrants: got.entrants, passed: got.passed, lowest: got.lowest, highest: got.highest },
    { entrants: 12, passed: 8, lowest: 19, highest: 78 });
});
