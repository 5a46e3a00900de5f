// The rules that turn a table's rows into the exam's lines, and the split
// of delimited text, under node: no browser is needed for them.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { webModule } from './web-module.mjs';

const table = webModule('table.js', 'VizsgaTable');

// Rows of cell texts, numbered from 1, with their references.
function rows(...texts) {
  return texts.map((cells, r) => ({
    number: r + 1,
    cells: cells.map((text, c) => ({ ref: table.columnName(c) + (r + 1), text })),
  }));
}
const tasks = ['2', '8', '1', '9', '3', '7', '2', '6', '1', '10'];

test('rows become the exam\'s lines, or the cell that stops them', () => {
  const cases = [
    { name: 'a record per row', rows: rows(['Kovács Anna', '101', ...tasks], ['Nagy', '102', ...tasks]),
      text: `Kovács Anna 101 ${tasks.join(' ')}\nNagy 102 ${tasks.join(' ')}\n` },
    { name: 'the name in two columns is one name', rows: rows(['Kovács', 'Anna', '101', ...tasks]),
      text: `Kovács Anna 101 ${tasks.join(' ')}\n` },
    { name: 'spaces in a name cell become one', rows: rows([' Kovács \t Anna ', '101', ...tasks]),
      text: `Kovács Anna 101 ${tasks.join(' ')}\n` },
    { name: 'a header row is skipped', rows: rows(['Név', 'Chip', 'Szorzó 1'], ['A', '1', ...tasks]),
      text: `A 1 ${tasks.join(' ')}\n`, header: true },
    { name: 'empty rows are skipped', rows: rows([], ['', ''], ['A', '1', ...tasks], []),
      text: `A 1 ${tasks.join(' ')}\n` },
    { name: 'an empty cell among the numbers is 0', rows: rows(['A', '1', '2', '', ...tasks.slice(2)]),
      text: `A 1 2 0 ${tasks.slice(2).join(' ')}\n`, zeros: ['D1'] },
    { name: 'no name', rows: rows(['1', ...tasks]), text: `1 ${tasks.join(' ')}\n` },
    { name: 'signs in the task numbers', rows: rows(['A', '1', '-2', '+3', ...tasks.slice(2)]),
      text: `A 1 -2 +3 ${tasks.slice(2).join(' ')}\n` },
    { name: 'a decimal number', rows: rows(['A', '1', ...tasks], ['B', '2', '2', '9,5', ...tasks.slice(2)]),
      error: 'D2', why: /nem egész szám/ },
    { name: 'a missing number', rows: rows(['A', '1', ...tasks], ['B', '2', ...tasks.slice(1)]),
      error: 'L2', why: /hiányzik/ },
    // Only the first row may be a header.
    { name: 'a bad row after the first', rows: rows(['A', '1', ...tasks], ['Név', 'Chip']),
      error: 'C2', why: /hiányzik/ },
    { name: 'an extra number (a total column)', rows: rows(['A', '1', ...tasks], ['B', '2', ...tasks, '55']),
      error: 'M2', why: /fölösleges/ },
    { name: 'a negative chip number', rows: rows(['A', '1', ...tasks], ['B', '-2', ...tasks]),
      error: 'B2', why: /chipszám/ },
    { name: 'a name word of digits only', rows: rows(['A', '1', ...tasks], ['B 12', '2', ...tasks]),
      error: 'A2', why: /csupa számjegy/ },
    { name: 'a number beyond the range', rows: rows(['A', '1', ...tasks], ['B', '2', '3000000000', ...tasks.slice(1)]),
      error: 'C2', why: /tartomány/ },
  ];
  for (const c of cases) {
    const got = table.toExam(c.rows);
    if (c.error) {
      assert.equal(got.error?.ref, c.error, c.name);
      if (c.why) assert.match(got.error.why, c.why, c.name);
      assert.match(table.errorText(got.error), new RegExp(`${c.error} cellában`), c.name);
    } else {
      assert.equal(got.error, undefined, c.name);
      assert.equal(got.text, c.text, c.name);
      assert.equal(got.headerSkipped, Boolean(c.header), c.name);
      assert.deepEqual(got.zeros, c.zeros || [], c.name);
    }
  }
});

test('what the conversion did, in a line', () => {
  const got = table.toExam(rows(['Név'], ['A', '1', '2', '', ...tasks.slice(2)], ['B', '2', ...tasks.slice(0, 5), '', ...tasks.slice(6)]));
  assert.equal(table.describe(got), 'Táblázat: 2 sor, fejléc átugorva, 2 üres cella 0-nak véve (D2, H3)');
});

test('delimited text splits on tabs, semicolons or commas, quoted as in RFC 4180', () => {
  const cases = [
    { text: 'a\tb\r\nc\td\r\n', delimiter: '\t', fields: [['a', 'b'], ['c', 'd']] },
    { text: 'Kovács Anna;101;9,5\nNagy;102;3\n', delimiter: ';', fields: [['Kovács Anna', '101', '9,5'], ['Nagy', '102', '3']] },
    { text: '"Kiss, Anna",1,"say ""hi"""\n"two\nlines",2,3', delimiter: ',',
      fields: [['Kiss, Anna', '1', 'say "hi"'], ['two\nlines', '2', '3']] },
    { text: 'a;b\n\nc;d\n', delimiter: ';', fields: [['a', 'b'], ['c', 'd']] },
    // Lines of different lengths are no table.
    { text: 'a;b\nc;d;e\n', delimiter: null },
    { text: 'Kovács Anna 101 2 8\n', delimiter: null },
  ];
  for (const c of cases) {
    const got = table.delimitedRows(c.text);
    if (!c.delimiter) {
      assert.equal(got, null, JSON.stringify(c.text));
      continue;
    }
    assert.equal(got.delimiter, c.delimiter, JSON.stringify(c.text));
    assert.deepEqual(got.rows.map((r) => r.cells.map((x) => x.text)), c.fields, JSON.stringify(c.text));
  }
  // A quoted field's line ends do not move the next row's number.
  assert.deepEqual(table.delimitedRows('"a\nb";1\nc;2\n').rows.map((r) => r.cells[1].ref), ['B1', 'B3']);
});
