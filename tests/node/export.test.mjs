// The results sheet that the page writes, read back: the workbook by the
// page's own workbook reader and by Python's zipfile, which checks every
// member's CRC-32; and the one CRC-32 that the writer and the reader share.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';

import './deflate-raw.mjs';
import { root } from '../cases.mjs';
import { csvCells } from '../csv.mjs';
import * as workbook from '../../web/convert/workbook.js';
import { scannerCrc32, useScanner } from '../../web/convert/xml.js';
import { HEADER, csv, xlsx } from '../../web/page/export.js';
import { crc32 } from '../../web/shared/crc32.js';

useScanner(fs.readFileSync(process.env.VIZSGA_XMLSCAN || path.join(root, 'build/web/xmlscan.wasm')));

// Rows as the results table has them: names that XML, a formula or a
// delimiter would take for their own, accents, and the range's ends.
const rows = [
  { position: 1, name: 'Kovács Ödön', chip: 12, points: [10, 0, 3, 4, 5], total: 22, place: 2, passed: false },
  { position: 2, name: 'A <b> & "c"', chip: 2147483647, points: [1, 2, 3, 4, 5], total: 15, place: 3, passed: true },
  { position: 3, name: '=SUM(A1)', chip: 0, points: [-2147483648, 1, 1, 1, 1], total: -2147483644, place: 5,
    passed: false },
  { position: 4, name: 'Őri; "Ágnes"', chip: 7, points: [9, 9, 9, 9, 9], total: 45, place: 1, passed: true },
  // A text that looks like the format's escape, and a character that XML
  // cannot hold, which the format escapes: each reads back as it was. Its
  // place is not known: an empty cell.
  { position: 5, name: 'Tóth _x000D_ \u0001Éva', chip: 8, points: [1, 1, 1, 1, 1], total: 5, place: null, passed: true },
];
const asCells = (r) => [r.position, r.name, r.chip, ...r.points, r.total, r.place ?? '',
  r.passed ? 'sikeres' : 'sikertelen'];
const statistics = { entrants: 5, passed: 3, mean: -429496691.4, median: { exact: true, value: 15 }, lowest: -2147483644,
  highest: 45, noPoints: [1, 1, 0, 0, 0] };

const bytesOf = async (blob) => new Uint8Array(await blob.arrayBuffer());

test('the results workbook reads back cell by cell, its header first, and its statistics on a sheet of their own', async () => {
  const book = await workbook.open(await bytesOf(await xlsx(rows, statistics)));
  const read = [];
  const found = await book.read(null, (row) => { read.push(row); });
  assert.deepEqual(found.sheets.map((sheet) => sheet.name), ['Eredmények', 'Összesítés']);
  const summary = [];
  await (await workbook.open(await bytesOf(await xlsx(rows, statistics)))).read(1, (row) => {
    summary.push(row.cells.map((c) => c.text));
  });
  assert.deepEqual(summary, [['Adat', 'Érték'], ['Vizsgázók', '5'], ['Sikeres', '3'],
    ['Átlagos összpontszám', '-429496691.4'], ['Medián', '15'], ['Legkisebb összpontszám', '-2147483644'],
    ['Legnagyobb összpontszám', '45'], [], ['Feladat', 'Pontot nem kapott'], ['1. feladat', '1'], ['2. feladat', '1'],
    ['3. feladat', '0'], ['4. feladat', '0'], ['5. feladat', '0']]);

  assert.deepEqual(read.map((row) => row.number), [1, 2, 3, 4, 5, 6]);
  assert.deepEqual(read[0].cells.map((c) => c.text), HEADER);
  rows.forEach((r, i) => {
    const cells = read[i + 1].cells;
    assert.deepEqual(cells.map((c) => c.kind), asCells(r).map((v) => (typeof v === 'number' ? 'number' : v === '' ? 'empty' : 'text')), r.name);
    assert.deepEqual(cells.map((c) => c.text), asCells(r).map(String), r.name);
  });
});

test('every member of the results workbook has the CRC-32 and size that its directory gives', async (t) => {
  const python = spawnSync('python3', ['--version']);
  if (python.error) {
    t.skip('needs python3, whose zipfile checks the archive');
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_export_'));
  try {
    const file = path.join(dir, 'results.xlsx');
    fs.writeFileSync(file, await bytesOf(await xlsx(rows)));
    const check = spawnSync('python3', ['-c', [
      'import sys, zipfile',
      'z = zipfile.ZipFile(sys.argv[1])',
      'bad = z.testzip()',
      'print(bad if bad else "ok", *sorted(z.namelist()))',
    ].join('\n'), file], { encoding: 'utf8' });
    assert.equal(check.status, 0, check.stderr);
    assert.equal(check.stdout.trim(), 'ok [Content_Types].xml _rels/.rels xl/_rels/workbook.xml.rels xl/styles.xml ' +
      'xl/workbook.xml xl/worksheets/sheet1.xml xl/worksheets/sheet2.xml');
    // It opens ready: the columns as wide as their texts, the header frozen
    // and filtered, printed landscape on one page's width.
    const sheet = spawnSync('python3', ['-c', 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1])' +
      ".read('xl/worksheets/sheet1.xml').decode())", file], { encoding: 'utf8' }).stdout;
    for (const part of ['<pageSetUpPr fitToPage="1"/>', 'state="frozen"', '<col min="2" max="2" width="', '<autoFilter ref="A1:K6"/>',
      '<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/>']) {
      assert.ok(sheet.includes(part), part);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('gnumeric reads both sheets of the results workbook back cell by cell, and says nothing of it', async (t) => {
  if (spawnSync('ssconvert', ['--version']).error) {
    t.skip('needs gnumeric\'s ssconvert (Debian package gnumeric)');
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_gnumeric_'));
  try {
    // The last row's name holds the format's escapes, which gnumeric shows
    // as they stand (_x005F_x000D_), where Excel and LibreOffice decode them.
    const plain = rows.slice(0, 4);
    const file = path.join(dir, 'results.xlsx');
    fs.writeFileSync(file, await bytesOf(await xlsx(plain, statistics)));
    const run = spawnSync('ssconvert', ['-S', file, path.join(dir, 'sheet_%n.csv')], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '', 'no warning of the workbook');
    const sheet = (n) => csvCells(fs.readFileSync(path.join(dir, `sheet_${n}.csv`), 'utf8'), ',');
    assert.deepEqual(sheet(0), [HEADER, ...plain.map((r) => asCells(r).map(String))]);
    assert.deepEqual(sheet(1).slice(0, 7), [['Adat', 'Érték'], ['Vizsgázók', '5'], ['Sikeres', '3'],
      ['Átlagos összpontszám', '-429496691.4'], ['Medián', '15'], ['Legkisebb összpontszám', '-2147483644'],
      ['Legnagyobb összpontszám', '45']]);
    assert.deepEqual(sheet(1).slice(8), [['Feladat', 'Pontot nem kapott'], ['1. feladat', '1'], ['2. feladat', '1'],
      ['3. feladat', '0'], ['4. feladat', '0'], ['5. feladat', '0']]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('printed by LibreOffice, the results sheet fits one landscape page\'s width', async (t) => {
  const soffice = (process.env.PATH || '').split(path.delimiter).map((dir) => path.join(dir, 'soffice'))
    .find((file) => fs.existsSync(file));
  if (!soffice) {
    t.skip('needs LibreOffice (Debian package libreoffice-calc-nogui)');
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_print_'));
  try {
    // A long name makes the columns wider than the page, ten rows fit its height.
    const wide = Array.from({ length: 10 }, (_, i) => ({ ...rows[0], position: i + 1, name: 'Ó'.repeat(58) }));
    fs.writeFileSync(path.join(dir, 'results.xlsx'), await bytesOf(await xlsx(wide, statistics)));
    const run = spawnSync(soffice, [`-env:UserInstallation=${pathToFileURL(path.join(dir, 'profile')).href}`,
      '--headless', '--convert-to', 'pdf', '--outdir', dir, path.join(dir, 'results.xlsx')],
    { encoding: 'utf8', timeout: 120_000 });
    assert.equal(run.status, 0, run.stderr);
    // Each page's size: the results' one landscape page, then the statistics'.
    const pdf = fs.readFileSync(path.join(dir, 'results.pdf'), 'latin1');
    const pages = [...pdf.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)]
      .map(([, w, h]) => Number(w) > Number(h));
    assert.equal(pages.filter((landscape) => landscape).length, 1, `pages landscape: ${pages}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a table of many rows is written in pieces that join seamlessly: every row read back, in order', async () => {
  // 12,345 rows, as the results table hands them over (at(i), length).
  const many = {
    length: 12_345,
    at: (i) => ({ position: i + 1, name: `Név ${i + 1}`, chip: i, points: [1, 2, 3, 4, i % 5], total: 10 + (i % 5),
      place: null, passed: i % 5 > 0 }),
  };
  const read = [];
  await (await workbook.open(await bytesOf(await xlsx(many)))).read(0, (row) => {
    read.push([row.number, ...row.cells.map((c) => c.text)]);
  });
  assert.equal(read.length, many.length + 1);
  for (const i of [0, 4999, 5000, 10_000, many.length - 1]) {
    assert.deepEqual(read[i + 1], [i + 2, ...asCells(many.at(i)).map(String)], `row ${i + 1}`);
  }
  const text = new TextDecoder().decode(await bytesOf(await csv(many)));
  const lines = text.split('\r\n');
  assert.equal(lines.length, many.length + 2);
  assert.equal(lines[5001], '5001;Név 5001;5000;1;2;3;4;0;10;;sikertelen');
});

test('the same rows give the same workbook, byte for byte', async () => {
  assert.deepEqual(await bytesOf(await xlsx(rows)), await bytesOf(await xlsx(rows.map((r) => ({ ...r })))));
});

test('the CSV keeps a name that a spreadsheet would run as a formula as text, and quotes a delimiter', async () => {
  const text = new TextDecoder('utf-8', { ignoreBOM: true }).decode(await bytesOf(await csv(rows)));
  const lines = text.split('\r\n');
  assert.equal(lines[0], '\uFEFF' + HEADER.join(';'));
  assert.equal(lines[3], "3;'=SUM(A1);0;-2147483648;1;1;1;1;-2147483644;5;sikertelen");
  assert.equal(lines[4], '4;"Őri; ""Ágnes""";7;9;9;9;9;9;45;1;sikeres');
  assert.equal(lines.at(-1), '');
});

test('one CRC-32: the script\'s and the scanner\'s agree, whole or carried on in pieces', () => {
  const check = new TextEncoder().encode('123456789');
  assert.equal(crc32(0, check), 0xCBF43926);
  assert.equal(scannerCrc32(0, check), 0xCBF43926);
  const bytes = new Uint8Array(5 * 1024 * 1024 + 3);
  for (let i = 0, x = 1; i < bytes.length; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    bytes[i] = x >>> 24;
  }
  const whole = crc32(0, bytes);
  assert.equal(scannerCrc32(0, bytes), whole);
  const cut = 1234567;
  assert.equal(crc32(crc32(0, bytes.subarray(0, cut)), bytes.subarray(cut)), whole);
  assert.equal(scannerCrc32(scannerCrc32(0, bytes.subarray(0, cut)), bytes.subarray(cut)), whole);
});
