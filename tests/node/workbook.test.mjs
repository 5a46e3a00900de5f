// The workbook reader under node, which has the same streams as the
// browsers: every spreadsheet fixture read as the page's worker reads it,
// sheet by sheet and row by row, into the exam's text or the cell that
// stops it.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { root } from '../cases.mjs';
import './deflate-raw.mjs';
import { formatKind, numberCell } from '../../web/convert/cells.js';
import { Merges } from '../../web/convert/merges.js';
import { columnName } from '../../web/shared/hungarian.js';
import { inflaterLink, serveChecking, serveInflation } from '../../web/convert/inflate.js';
import { ExamBuilder } from '../../web/convert/table.js';
import * as workbook from '../../web/convert/workbook.js';
import { NotUtf8, Reader, names as attributeNames, textOf, useScanner } from '../../web/convert/xml.js';
import * as conversion from '../../web/shared/conversion.js';
import { archive } from '../../web/shared/zip.js';

// The XML reader's scanner as the web build made it (VIZSGA_XMLSCAN), which
// the converting worker's bundle holds.
useScanner(fs.readFileSync(process.env.VIZSGA_XMLSCAN || path.join(root, 'build/web/xmlscan.wasm')));
const fixtures = path.join(root, 'tests/browser/fixtures');
const read = (name) => new Uint8Array(fs.readFileSync(path.join(fixtures, name)));

// A conversion's result with its exam text, from the bytes it made.
const withText = (result) => (result.bytes ? { ...result, text: new TextDecoder().decode(result.bytes) } : result);

async function convert(name, wanted = null) {
  return convertBook(read(name), wanted);
}

async function convertBook(bytes, wanted = null) {
  const progress = { inflated: 0 };
  const book = await workbook.open(bytes, progress);
  let builder = new ExamBuilder();
  let readAgain = false;
  const found = await book.read(wanted, (row) => builder.add(row), (spans) => {
    if (!builder.mergesMatter(spans)) return false;
    builder = new ExamBuilder();
    readAgain = true;
    return true;
  });
  return { ...found, result: withText(builder.finish()), progress, readAgain };
}

test('each fixture gives the exam\'s text and what was done to get it, or the cell that stops it', async () => {
  const readFixture = (name) => fs.readFileSync(path.join(fixtures, name), 'utf8');
  const exam = readFixture('exam-input.txt');
  const cases = [
    { name: 'exam', text: exam }, { name: 'header', text: exam, skipped: [1] },
    { name: 'titled', text: exam, skipped: [1, 2, 3] }, { name: 'twocolumns', text: exam, chosen: [0, 1] },
    { name: 'emptycell', text: readFixture('emptycell-input.txt'), zeros: ['E2'] },
    { name: 'lastempty', text: readFixture('lastempty-input.txt'), zeros: ['L2'] },
    { name: 'decimal', error: 'D3' }, { name: 'date', error: 'D3' }, { name: 'boolean', error: 'C2' },
    { name: 'serial', error: 'B1' }, { name: 'totals', error: 'M1' },
    { name: 'sumrow', text: exam, skipped: [1], summaries: [6, 7] },
    { name: 'emptyformula', text: exam.replace('Nagy Béla 102 2 5', 'Nagy Béla 102 2 0'), zeros: ['D2'] },
    { name: 'merged', text: exam, skipped: [1], merged: ['C2:C5', 'E2:E5', 'G2:G5', 'I2:I5', 'K2:K5'] },
    { name: 'emailcolumn', text: exam, skipped: [1], chosen: [1] },
    { name: 'totalcolumn', text: exam, skipped: [1] },
    { name: 'totaldiffers', text: exam, skipped: [1],
      differ: [{ ref: 'M3', sheet: '47', computed: '50' }, { ref: 'M5', sheet: '60', computed: '77' }] },
    { name: 'mergedname', error: 'A3:C3' },
    { name: 'mergedtitle', text: exam, skipped: [1] },
    { name: 'hiddencolumn', error: 'M1', why: /fölösleges: .*; a munkalap I oszlopa rejtett, de az oldal azt is beolvassa/ },
  ];
  for (const c of cases) {
    for (const kind of ['xlsx', 'ods']) {
      const { result, sheets, chosen, progress, readAgain } = await convert(`${c.name}.${kind}`);
      const what = `${c.name}.${kind}`;
      assert.equal(sheets[chosen].name, c.name, `${what}: the sheet`);
      assert.ok(progress.inflated > 0, `${what}: progress`);
      // An .xlsx is read again only when a merged range covers a record's
      // row, or the row that stopped the reading.
      assert.equal(readAgain, kind === 'xlsx' && ['merged', 'mergedname'].includes(c.name), `${what}: read again`);
      if (c.text) {
        assert.equal(result.error, undefined, what);
        assert.equal(result.text, c.text, what);
        assert.deepEqual(result.skipped, c.skipped || [], what);
        assert.deepEqual(result.summaries, c.summaries || [], what);
        assert.deepEqual(result.zeros, c.zeros || [], what);
        assert.deepEqual(result.merged, c.merged || [], what);
        assert.deepEqual(result.nameColumns?.chosen, c.chosen, what);
        assert.deepEqual(result.totalsDiffer, c.differ || [], what);
      } else {
        assert.equal(result.error?.ref, c.error, what);
        if (c.why) assert.match(result.error.why, c.why, what);
      }
    }
  }
  for (const name of ['novalue.xlsx']) {
    assert.equal((await convert(name)).result.error?.ref, 'D2', name);
  }
  // A flat .fods, as Calc saves one: the same as its .ods.
  const flat = await convert('exam.fods');
  assert.deepEqual([flat.sheets[flat.chosen].name, flat.result.text], ['exam', exam]);
  await assert.rejects(workbook.open(new TextEncoder().encode('<html><table></table></html>')),
    /sem \.xlsx, sem \.ods, sem \.fods munkafüzet/);
});

// Calc, which follows the advice to save a workbook again, where it is
// installed (Debian's libreoffice-calc-nogui).
const soffice = (process.env.PATH || '').split(path.delimiter).map((dir) => path.join(dir, 'soffice'))
  .find((file) => fs.existsSync(file));

test('what a workbook holds besides its cells is no part of them, and damage is named', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_workbooks_'));
  try {
    const made = spawnSync('python3', [path.join(fixtures, 'hostile.py'), dir]);
    assert.equal(made.status, 0, String(made.stderr));
    const convertIn = async (name) => {
      const book = await workbook.open(new Uint8Array(fs.readFileSync(path.join(dir, name))));
      const builder = new ExamBuilder();
      await book.read(null, (row) => builder.add(row));
      return withText(builder.finish());
    };
    // A comment on a name's cell is not read into the name.
    assert.equal((await convertIn('annotation.ods')).text, fs.readFileSync(path.join(fixtures, 'exam-input.txt'), 'utf8'));
    // A row that the sheet hides is read, and said to be.
    for (const name of ['hidden.xlsx', 'hidden.ods']) {
      const hidden = await convertIn(name);
      assert.equal(hidden.text, fs.readFileSync(path.join(fixtures, 'exam-input.txt'), 'utf8'), name);
      assert.match(conversion.describe(hidden), /, 1 rejtett sor is beolvasva \(2\.\), mert a munkalapon adat áll benne$/, name);
    }
    await assert.rejects(convertIn('bad-string.xlsx'), /^Error: az A2 cella a munkafüzet egy olyan szövegére hivatkozik, amely nincs benne/);
    // A number cell with a blank value or none was once read as 0.
    for (const name of ['blank-number.xlsx', 'no-value.ods']) {
      await assert.rejects(convertIn(name), /^Error: a D2 cella szám, de a fájl nem tárolja az értékét: a munkafüzet sérült/, name);
    }
    // A changed byte, and a sheet cut after a row, were once read as an
    // exam that looked right.
    await assert.rejects(convertIn('changed.xlsx'), /^Error: a munkafüzet egy része \(xl\/worksheets\/sheet1\.xml\) sérült: nem az, amit a zip-fájl tartalomjegyzéke leír/);
    await assert.rejects(convertIn('cut.ods'), /^Error: a munkafüzet egy része \(content\.xml\) hibás XML/);
    // What once gave "(null)", "NaN. NaN. NaN.", a damaged archive from a
    // RangeError, a dropped or tripled row, or a status that waited for ever.
    // A document type is skipped by its own grammar: nothing inside it is read.
    for (const name of ['active-tab.xlsx', 'doctype.xlsx', 'row-reference.xlsx']) {
      assert.equal((await convertIn(name)).text, fs.readFileSync(path.join(fixtures, 'exam-input.txt'), 'utf8'), name);
    }
    for (const [name, why] of [
      ['far-column-noref.xlsx', /^Error: a munkalap egy cellája \(XFE9\) az utolsó oszlopon \(XFD\) túl áll/],
      ['bad-date.xlsx', /^Error: a D2 cella dátum, de a fájl „tegnap” értéket tárol hozzá, ami nem dátum/],
      ['spaces.ods', /^Error: az A2 cellában több karakter állna, mint amennyi egy cellába fér \(32767\)/],
      ['repeat-columns.ods', /^Error: a [A-L][1-4] cella ismétlésszáma \(„-5”\) nem pozitív egész szám/],
      ['repeat-rows.ods', /^Error: a munkalap a 2\. sorának ismétlésszáma \(„2\.5”\) nem pozitív egész szám/],
      ['many-parts.xlsx', /^Error: a munkafüzet részei kibontva együtt gyanúsan nagyok/],
      ['rows-order.xlsx', /^Error: a munkalap sorai nem sorrendben állnak a fájlban \(a 4\. sor után az 1\. következik\)/],
      ['rows-twice.xlsx', /^Error: a munkalap a 2\. sora kétszer áll a fájlban/],
      ['row-number.xlsx', /^Error: a munkalap egy sorának száma \(„2\.0”\) nem pozitív egész szám/],
      ['row-zero.xlsx', /^Error: a munkalap egy sorának száma \(„0”\) nem pozitív egész szám/],
      ['cp1250.xlsx', /^Error: a munkafüzet egy része \(xl\/worksheets\/sheet1\.xml\) „windows-1250” kódolású, nem UTF-8/],
      ['utf16.xlsx', /^Error: a munkafüzet egy része \(xl\/worksheets\/sheet1\.xml\) „UTF-16” kódolású, nem UTF-8/],
      ['undeclared-1250.xlsx', /^Error: a munkafüzet egy része \(xl\/worksheets\/sheet1\.xml\) nem UTF-8 kódolású szöveget tartalmaz/],
      // A directory cut short was once told as a sheet not in the file.
      ['cut-directory.xlsx', /^Error: a munkafüzet csonka: a zip-fájl tartalomjegyzéke nem sorolja fel minden részét/],
      ['cut-count.xlsx', /^Error: a munkafüzet csonka: a zip-fájl tartalomjegyzéke nem sorolja fel minden részét/],
    ]) {
      await assert.rejects(convertIn(name), why, name);
    }
    // A refusal that tells the teacher to save the workbook again in a
    // spreadsheet is followed, with Calc: the workbook then gives its exam.
    if (soffice) {
      fs.copyFileSync(path.join(fixtures, 'novalue.xlsx'), path.join(dir, 'novalue.xlsx'));
      const again = path.join(dir, 'again');
      for (const name of ['novalue.xlsx', 'cp1250.xlsx', 'utf16.xlsx', 'rows-order.xlsx', 'rows-twice.xlsx',
        'bad-string.xlsx', 'blank-number.xlsx']) {
        assert.match((await convertIn(name).catch((e) => ({ error: { why: e.message } }))).error.why,
          /táblázatkezelőben.*mentse el újra|mentse el újra a táblázatkezelőben/, name);
        const saved = spawnSync(soffice, [`-env:UserInstallation=${pathToFileURL(path.join(dir, 'profile')).href}`,
          '--headless', '--infilter=Calc MS Excel 2007 XML', '--convert-to', 'xlsx', '--outdir', again,
          path.join(dir, name)], { encoding: 'utf8', timeout: 120_000 });
        assert.equal(saved.status, 0, `${name}: ${saved.stderr}`);
        const result = await convertIn(path.join('again', name));
        assert.equal(result.error, undefined, `${name} saved again`);
        assert.equal(result.count, 4, `${name} saved again`);
      }
    }
    // Work bounded by the file: a part that 2,000 sheets name is read once,
    // and a shared string of millions of spaces is trimmed once, not at
    // each of the 20,000 cells that use it.
    for (const [name, rows] of [['same-part.xlsx', 0], ['shared-spaces.xlsx', 20000]]) {
      const started = Date.now();
      const result = await convertIn(name);
      assert.equal(result.count, rows, name);
      assert.ok(Date.now() - started < 5_000, `${name}: ${Date.now() - started} ms`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('inflated by an inflater in another worker, a workbook reads the same, and the inflater stays bounded', async () => {
  // The page passes the three workers' messages on; here they are cloned
  // as a worker's would be, their buffers moved, each in a later turn, and
  // the batches come late, as to a reader that is busy.
  const open = (bytes) => {
    const traffic = { batches: 0, more: 0, ahead: 0, cancels: 0, spares: 0 };
    let link = null;
    const checker = serveChecking((m, moved) => {
      const copy = structuredClone(m, { transfer: moved });
      setTimeout(() => link.take(copy), 2);
    });
    const inflater = serveInflation((m, moved) => {
      if (m.batch) traffic.ahead = Math.max(traffic.ahead, ++traffic.batches - traffic.more);
      const copy = structuredClone(m, { transfer: moved });
      setImmediate(() => checker(copy));
    });
    link = inflaterLink((m, moved) => {
      if (m.more) traffic.more++;
      if (m.spare) traffic.spares++;
      if (m.cancel) traffic.cancels++;
      const copy = structuredClone(m, { transfer: moved });
      setImmediate(() => inflater(copy));
    });
    return { traffic, book: workbook.open(bytes, { inflated: 0 }, link) };
  };
  // The exam's text, or why there is none.
  const outcome = async (book) => {
    try {
      const builder = new ExamBuilder();
      await (await book).read(null, (row) => builder.add(row));
      return withText(builder.finish());
    } catch (e) {
      return { failed: e.message };
    }
  };
  const convertBoth = async (bytes) => {
    const { book, traffic } = open(bytes);
    return { here: await outcome(workbook.open(bytes)), there: await outcome(book), traffic };
  };
  for (const name of ['exam.xlsx', 'exam.ods', 'secondsheet.xlsx', 'decimal.xlsx', 'decimal.ods']) {
    const { here, there } = await convertBoth(read(name));
    assert.deepEqual(there, here, name);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_inflater_'));
  try {
    const made = spawnSync('python3', [path.join(fixtures, 'hostile.py'), dir]);
    assert.equal(made.status, 0, String(made.stderr));
    const bytes = (name) => new Uint8Array(fs.readFileSync(path.join(dir, name)));
    // A sheet of some 24 MB comes in several batches; one that describes
    // too many rows stops the reading at the same row.
    assert.equal(spawnSync('python3', [path.join(fixtures, 'large.py'), dir, '20000']).status, 0);
    for (const name of ['large-20000.ods', 'rows.ods']) {
      const { here, there, traffic } = await convertBoth(bytes(name));
      assert.deepEqual(there, here, name);
      assert.equal(Boolean(here.failed), name === 'rows.ods', name);
      if (name !== 'rows.ods') {
        assert.ok(traffic.batches > 4, `${name}: ${traffic.batches} batches`);
        // Each batch read is given back to be filled again, once the next
        // one is read: it is moved, so a piece still held would be empty.
        assert.equal(traffic.spares, traffic.batches - 1, name);
      }
    }
    // A bomb is stopped where it is read: the inflater, a few batches
    // ahead at the most, is told to stop.
    const { book, traffic: bomb } = open(bytes('bomb.xlsx'));
    await assert.rejects(book.then((b) => b.read(null, () => true)), /kibontva gyanúsan nagy/);
    assert.equal(bomb.cancels, 1, 'bomb.xlsx: cancelled');
    assert.ok(bomb.ahead <= 4, `bomb.xlsx: ${bomb.ahead} batches ahead`);
    // Damage that the inflater meets is named as damage.
    for (const name of ['truncated.xlsx', 'wrong-size.xlsx']) {
      await assert.rejects(open(bytes(name)).book.then((b) => b.read(null, () => true)), /munkafüzet (sérült|csonka)/, name);
    }
    // Bytes that are not the sheet's are told by the CRC-32 that the
    // checker reckons, a sheet cut short by the reader.
    await assert.rejects(open(bytes('crc.xlsx')).book.then((b) => b.read(null, () => true)), /egy része \(xl\/worksheets\/sheet1\.xml\) sérült/);
    await assert.rejects(open(bytes('cut.ods')).book.then((b) => b.read(null, () => true)), /egy része \(content\.xml\) hibás XML/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the sheet that the workbook opens on, and the others that hold cells', async () => {
  const second = await convert('secondsheet.xlsx');
  assert.deepEqual({ sheets: second.sheets, chosen: second.chosen },
    { sheets: [{ name: 'Útmutató', full: false }, { name: 'Vizsga', full: true }], chosen: 1 });
  const first = await convert('instructions.xlsx', 0);
  assert.deepEqual(first.sheets.map((s) => s.full), [true, true]);
  assert.equal(first.result.count, 0, 'the instructions hold no entrant');
});

// The XML reader's handler given the pieces one after the other, and then
// the document's end.
function readPieces(handler, pieces) {
  const reader = new Reader(handler, () => new Error('not well formed'));
  for (const piece of pieces) reader.push(piece);
  reader.end();
}

test('the XML reader gives the same events however the text is cut', () => {
  // Aa and aA share a slot of the reader's table: each is still told from
  // the other.
  const xml = '<?xml version="1.0"?>\n<!DOCTYPE x [<!ENTITY e SYSTEM "http://127.0.0.1:9/e">]><!-- a > b -->' +
    '<x:sheet a="1 &gt; 0" b=\'q"t\'><row r="2" x:r="3"><c r="B2"><v>4&amp;2</v></c><c r="C2" n="x&amp;y"/><skip>no</skip>' +
    '<is><t>&#x151;r&#336;s &e; – Őri 🙂</t></is><![CDATA[<raw>]]><c r = "D2" odd/><c x"y"z="1" r="E2"></c>' +
    '<Aa/><aA></aA ></row></x:sheet>';
  const names = ['sheet', 'row', 'c', 'v', 'is', 't', 'Aa', 'aA'];
  // An attribute read by a converter gets its bytes, its entities decoded.
  const asRead = ['n', (b, from, to) => `[${new TextDecoder().decode(b.subarray(from, to))}]`];
  const wanted = attributeNames('r', 'a', asRead);
  attributeNames('b');
  const events = (pieces) => {
    const got = [];
    const opens = {};
    const closes = {};
    for (const name of names) {
      opens[name] = (tag) => {
        const [r, a, n] = tag.read(wanted);
        got.push(['open', name, r ?? a, tag.get('b'), ...(n === null ? [] : [n])]);
      };
      closes[name] = () => got.push(['close', name]);
    }
    const handler = {
      opens, closes, collecting: true,
      text: (t) => {
        if (got.length && got.at(-1)[0] === 'text') got.at(-1)[1] += t;
        else got.push(['text', t]);
      },
    };
    readPieces(handler, pieces);
    return got.filter((e) => e[0] !== 'text' || e[1].trim() !== '');
  };
  const bytes = new TextEncoder().encode(xml);
  const whole = events([bytes]);
  assert.deepEqual(whole.slice(0, 2), [['open', 'sheet', '1 > 0', 'q"t'], ['open', 'row', '3', null]],
    'attributes by local name, the later of two');
  assert.deepEqual(whole.find((e) => e[0] === 'text'), ['text', '4&2']);
  assert.ok(whole.some((e) => e[0] === 'text' && e[1] === 'őrŐs &e; – Őri 🙂'), 'no entity but the five and references');
  assert.ok(whole.some((e) => e[0] === 'text' && e[1] === '<raw>'), 'CDATA as text');
  assert.deepEqual(whole.filter((e) => e[1] === 'c').map((e) => e[0]),
    ['open', 'close', 'open', 'close', 'open', 'close', 'open', 'close']);
  assert.deepEqual(whole.filter((e) => e[0] === 'open' && e[1] === 'c').map((e) => e[2]), ['B2', 'C2', 'D2', 'E2'],
    'attributes read past spaces around "=", a bare word and a name with a quote');
  assert.deepEqual(whole.find((e) => e[2] === 'C2'), ['open', 'c', 'C2', null, '[x&y]']);
  assert.ok(!whole.some((e) => e[1] === 'skip'), 'an element not asked for is not reported');
  assert.deepEqual(whole.slice(-6).map((e) => e.slice(0, 2)),
    [['open', 'Aa'], ['close', 'Aa'], ['open', 'aA'], ['close', 'aA'], ['close', 'row'], ['close', 'sheet']]);
  // Cut anywhere, in a character's bytes too.
  for (let cut = 1; cut < bytes.length; cut++) {
    assert.deepEqual(events([bytes.subarray(0, cut), bytes.subarray(cut)]), whole, `cut at ${cut}`);
  }
  // In pieces of many sizes, with a tag and a text longer than the head of
  // a piece that is read with what the last one left, and more events than
  // one scan has room for.
  const small = Array.from({ length: 4000 }, (_, i) => `<c r="C${i}"><v>${i}</v></c>`).join('');
  const longXml = `<x:sheet><c r="${'A'.repeat(9000)}"><v>${'7'.repeat(5000)}</v></c>${small}<c r="B1"/></x:sheet>`;
  const longBytes = new TextEncoder().encode(longXml);
  const longWhole = events([longBytes]);
  assert.deepEqual(longWhole[1], ['open', 'c', 'A'.repeat(9000), null], 'the long value whole');
  assert.deepEqual(longWhole.find((e) => e[0] === 'text'), ['text', '7'.repeat(5000)], 'the long text whole');
  for (const size of [1000, 4095, 4096, 4097, 6000, 16384]) {
    const pieces = [];
    for (let at = 0; at < longBytes.length; at += size) pieces.push(longBytes.subarray(at, at + size));
    assert.deepEqual(events(pieces), longWhole, `pieces of ${size} bytes`);
  }
  assert.throws(() => events([new TextEncoder().encode('<a><b')]), /not well formed/);
  // An attribute is looked for only when it was named before the reading.
  const late = new Reader({ opens: { a: (tag) => tag.get('never-named-before') } }, () => new Error('not well formed'));
  assert.throws(() => late.push(new TextEncoder().encode('<a never-named-before="1"/>')), /was not named before/);
});

test('a name is read the same each time it comes again, among names that begin alike', () => {
  // Names that are the start of others (r, rr; value, value-type), with a
  // prefix and without, ended by "=", a space, "/" or ">", and one longer
  // than the scanner keeps: the block twice, the second time with every
  // name seen before.
  const long = 'l'.repeat(60);
  const block = '<c x:rr="1" r="A1" x:r="B1"/><c r="A2" rr="9"/><c rr="9" r="A3"/><c x:r="A4"/><c r = "A5" />' +
    "<c\tr='A6'/><cc r=\"no\"/><c/><y:c r=\"A7\"></y:c ><c ${long}=\"2\" r=\"A8\"></c>" +
    '<c x:value-type="float" x:value="1"/><c x:value="2" x:value-type="string"/><row r="3"/><rowx r="no"/>' +
    `<${long} r="no"/><c r="A9"><v>9</v></c>`;
  const xml = `<x:sheet>${block}${block}</x:sheet>`;
  const wanted = attributeNames('r', 'value', 'value-type');
  attributeNames(long);
  const events = (pieces) => {
    const got = [];
    const open = (name) => (tag) => {
      const [r, value, type] = tag.read(wanted);
      got.push([name, r, value, type].filter((v) => v !== null).join(' '));
    };
    const close = (name) => () => got.push(`/${name}`);
    const handler = {
      opens: { c: open('c'), row: open('row'), v: open('v'), [long]: open('long') },
      closes: { c: close('c'), row: close('row'), v: close('v') },
      text: () => {},
    };
    readPieces(handler, pieces);
    return got;
  };
  const once = ['c B1', '/c', 'c A2', '/c', 'c A3', '/c', 'c A4', '/c', 'c A5', '/c', 'c A6', '/c', 'c', '/c',
    'c A7', '/c', 'c A8', '/c', 'c 1 float', '/c', 'c 2 string', '/c', 'row 3', '/row', 'long no',
    'c A9', 'v', '/v', '/c'];
  const bytes = new TextEncoder().encode(xml);
  assert.deepEqual(events([bytes]), [...once, ...once]);
  for (let cut = 1; cut < bytes.length; cut += 7) {
    assert.deepEqual(events([bytes.subarray(0, cut), bytes.subarray(cut)]), [...once, ...once], `cut at ${cut}`);
  }
});

test('a text is decoded as the strict UTF-8 decoder decodes it, or refused where it refuses it', () => {
  const strict = new TextDecoder('utf-8', { fatal: true });
  const expected = (bytes) => {
    try {
      return strict.decode(bytes);
    } catch (e) {
      return NotUtf8;
    }
  };
  // The text stands among other bytes, as in the scanner's memory: the
  // continuation bytes after it are none of its own.
  const got = (bytes) => {
    const among = new Uint8Array(bytes.length + 6).fill(0x80);
    among.set(bytes, 3);
    try {
      return textOf(among, 3, 3 + bytes.length);
    } catch (e) {
      return e instanceof NotUtf8 ? NotUtf8 : e;
    }
  };
  const check = (bytes) => assert.equal(got(bytes), expected(bytes), `bytes ${[...bytes].map((c) => c.toString(16))}`);
  // Every lead byte with every next byte, alone, before a letter and at a
  // text's end; lead bytes of three and four with every byte in each place.
  for (let lead = 0x80; lead < 0x100; lead++) {
    for (let next = 0; next < 0x100; next++) {
      if (next === 0x26) continue; // an entity's '&' is the reader's, not UTF-8's
      check(Uint8Array.of(0x41, lead, next));
      check(Uint8Array.of(0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, lead, next, 0x5A));
    }
  }
  for (const lead of [0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF3, 0xF4]) {
    for (let x = 0x70; x < 0xD0; x++) {
      for (const tail of [[0x80], [0xBF], [0x41], [0x80, 0x80], [0xBF, 0xBF], [0x80, 0x41], []]) {
        check(Uint8Array.of(0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, lead, x, ...tail));
        check(Uint8Array.of(0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, lead, 0x90, x, ...tail));
      }
    }
  }
  // A byte-order mark at the start, texts at the edge of the short ones,
  // and a letter past U+FFFF.
  const utf8 = new TextEncoder();
  for (const text of ['\uFEFFKiss Anna', 'Kiss\uFEFFAnna', 'Ő'.repeat(31), 'Ő'.repeat(32), 'Ő'.repeat(33),
    'a'.repeat(64), 'a'.repeat(65), 'Őri 🙂 Zsófia', '🙂'.repeat(16), '🙂'.repeat(17)]) {
    check(utf8.encode(text));
  }
});

test('a short text that comes again reads as it did the first time, among many of its length', () => {
  // Twenty thousand names of seven bytes, more than can be kept, each put
  // in turn where the one before stood, read in order and then backwards;
  // a name with an entity, and bytes that are no UTF-8, read twice too.
  const utf8 = new TextEncoder();
  const strict = new TextDecoder('utf-8', { fatal: true });
  const letters = (n) => Array.from({ length: 4 }, (_, k) => String.fromCharCode(0x61 + Math.floor(n / 26 ** k) % 26)).join('');
  const texts = Array.from({ length: 20000 }, (_, n) => utf8.encode(`Őr${letters(n)}`));
  const place = new Uint8Array(16).fill(0x80);
  const read = (bytes) => {
    place.set(bytes, 3);
    try {
      return textOf(place, 3, 3 + bytes.length);
    } catch (e) {
      return e instanceof NotUtf8 ? NotUtf8 : e;
    }
  };
  for (const bytes of [...texts, ...[...texts].reverse()]) assert.equal(read(bytes), strict.decode(bytes));
  for (let k = 0; k < 2; k++) {
    assert.equal(read(utf8.encode('Ő&amp;Ő')), 'Ő&Ő');
    assert.equal(read(Uint8Array.of(0xC5, 0x90, 0x41, 0xC3)), NotUtf8);
  }
});

test('the XML reader passes over the content of an element whose attribute says it is not wanted', () => {
  attributeNames('t');
  const events = (pieces) => {
    const got = [];
    const handler = {
      opens: { r: () => got.push('<r'), c: (tag) => got.push(`<c ${tag.get('t')}`), p: () => got.push('<p') },
      closes: { r: () => got.push('/r'), c: () => got.push('/c'), p: () => got.push('/p') },
      collecting: true,
      // A text cut between pieces comes in parts: joined, it is one.
      text: (t) => { if (got.at(-1)?.startsWith('"')) got.push(got.pop() + t); else got.push('"' + t); },
      skip: { elements: ['c'], attribute: 't', values: ['float'] },
    };
    readPieces(handler, pieces);
    return got;
  };
  // Inside a skipped cell: a paragraph, another cell, a comment, CDATA and
  // text; then a value with an entity (not compared as written), two
  // attributes of one name (the later counts) and an empty skipped cell.
  const xml = '<r><c t="float"><p>6</p><x/><!-- c --><![CDATA[z]]>text<c t="float"><p>in</p></c></c>' +
    '<c t="string"><p>s</p></c><c t="fl&#111;at"><p>e</p></c><c t="string" t="float"><p>l</p></c>' +
    '<c t="float"/><p>after</p></r>';
  const bytes = new TextEncoder().encode(xml);
  const whole = events([bytes]);
  assert.deepEqual(whole, ['<r', '<c float', '/c', '<c string', '<p', '"s', '/p', '/c', '<c float', '<p', '"e', '/p',
    '/c', '<c float', '/c', '<c float', '/c', '<p', '"after', '/p', '/r']);
  for (let cut = 1; cut < bytes.length; cut++) {
    assert.deepEqual(events([bytes.subarray(0, cut), bytes.subarray(cut)]), whole, `cut at ${cut}`);
  }
  assert.throws(() => events([new TextEncoder().encode('<r><c t="float"><p>6</p></r>')]), /not well formed/,
    'a skipped element left open is a document cut short');
});

test('a compact element is read as its tags one by one would be, cut anywhere', () => {
  attributeNames('r', 't');
  // Compact: a cell with nothing, with a value, with an empty one, with
  // entities, with a prefix, and one whose content is skipped. Read tag
  // by tag: an empty tag, a second child, a child's attribute, a space in
  // a closing tag, a comment, a value longer than the scanner looks ahead.
  const xml = '<r><c r="A1"><v>1</v></c><c r="A2"></c><c r="A3"><v></v></c><c r="A4"><v>a&amp;b ő</v></c>' +
    '<x:c r="A5"><x:v>5</x:v></x:c><c r="A6" t="float"><v>6</v></c>' +
    '<c r="B1"/><c r="B2"><v>1</v><f>x</f></c><c r="B3"><v a="1">2</v></c><c r="B4"><v>3</v></c ><c r="B5"><v>4</v ></c>' +
    '<c r="B6"><!-- n --><v>5</v></c><c r="B7"> <v>6</v></c>' +
    `<c r="B8"><v>${'7'.repeat(5000)}</v></c><c r="B9"><v>8</v><v>9</v></c></r>`;
  const events = (pieces, compact) => {
    const got = [];
    let compacts = 0;
    const handler = {
      opens: { c: (tag) => got.push(`<c ${tag.get('r')}`), v: () => got.push('<v') },
      closes: { c: () => got.push('/c'), v: () => got.push('/v') },
      collecting: true,
      text: (t) => { if (got.at(-1)?.startsWith('"')) got.push(got.pop() + t); else got.push('"' + t); },
      skip: { elements: ['c'], attribute: 't', values: ['float'] },
    };
    if (compact) {
      handler.compact = {
        c: {
          child: 'v',
          take(tag) {
            compacts++;
            handler.opens.c(tag);
            const text = tag.content();
            if (text !== null) got.push('<v', ...(text === '' ? [] : ['"' + text]), '/v');
            handler.closes.c();
          },
        },
      };
    }
    readPieces(handler, pieces);
    return { got, compacts };
  };
  const bytes = new TextEncoder().encode(xml);
  const tagByTag = events([bytes], false).got;
  const whole = events([bytes], true);
  assert.deepEqual(whole.got, tagByTag);
  assert.equal(whole.compacts, 6, 'the first six cells, each at once');
  assert.deepEqual(tagByTag.slice(0, 11), ['<c A1', '<v', '"1', '/v', '/c', '<c A2', '/c', '<c A3', '<v', '/v', '/c']);
  for (let cut = 1; cut < bytes.length; cut += cut < 400 ? 1 : 97) {
    const pieces = [bytes.subarray(0, cut), bytes.subarray(cut)];
    assert.deepEqual(events(pieces, true), whole, `cut at ${cut}`);
  }
  assert.throws(() => events([new TextEncoder().encode('<r><c r="A1"><v>1</v>')], true), /not well formed/,
    'a compact element left open is a document cut short');
});

test('a plain element is given as its value alone where its attributes say no more, cut anywhere', () => {
  const read = attributeNames('value-type', 'value', 'formula', 'number-columns-repeated');
  const cell = (attributes, content = '<t:p>1</t:p>') => `<t:table-cell ${attributes}>${content}</t:table-cell>`;
  const xml = '<t:table-row>' + [
    // Plain: the type twice (the later counts), the attributes in either
    // order, no content, an attribute that is not read, and minus zero.
    cell('o:value-type="float" o:value="7"'),
    cell('o:value-type="string" c:value-type="float" o:value="-12"'),
    cell('o:value="0" o:value-type="float"', ''),
    cell('o:value-type="float" o:value="123456789" t:style-name="ce1"'),
    cell('o:value-type="float" o:value="-0"'),
    // Not plain: ten digits, a leading zero, a fraction, an exponent, a
    // plus, a minus alone, an empty value, an entity, another type, the
    // type with an entity, a formula, a repeat, no value, no type; and
    // cells that are not compact.
    ...['1234567890', '012', '1.5', '1e3', '+1', '-', '', '&#49;'].map((v) => cell(`o:value-type="float" o:value="${v}"`)),
    cell('o:value-type="currency" o:value="5"'),
    cell('o:value-type="&#102;loat" o:value="5"'),
    cell('o:value-type="float" o:value="5" t:formula="of:=2+3"'),
    cell('o:value-type="float" o:value="5" t:number-columns-repeated="2"'),
    cell('o:value-type="float"'),
    cell('o:value="5"'),
    '<t:table-cell o:value-type="float" o:value="5"/>',
    cell('o:value-type="float" o:value="5"', '<t:p>5</t:p><t:p>6</t:p>'),
  ].join('') + '</t:table-row>';
  const events = (pieces, plain) => {
    const got = [];
    let plains = 0;
    const open = (tag) => {
      const [type, value, formula, repeat] = tag.read(read);
      got.push(`cell ${type}|${value}|${formula}|${repeat}`);
    };
    const handler = {
      opens: { 'table-row': () => got.push('row'), 'table-cell': open, p: () => {} },
      closes: { 'table-row': () => got.push('/row'), 'table-cell': () => got.push('/cell'), p: () => {} },
      skip: { elements: ['table-cell'], attribute: 'value-type', values: ['float'] },
      compact: { 'table-cell': { child: 'p', take: (tag) => { open(tag); got.push('/cell'); } } },
    };
    if (plain) {
      handler.compact['table-cell'].plain = {
        type: 'value-type', values: ['float'], value: 'value',
        take: (value) => {
          plains++;
          got.push(`cell float|${value}|null|null`, '/cell');
        },
      };
    }
    readPieces(handler, pieces);
    return { got, plains };
  };
  const bytes = new TextEncoder().encode(xml);
  const tagByTag = events([bytes], false).got;
  const whole = events([bytes], true);
  assert.deepEqual(whole.got, tagByTag);
  assert.equal(whole.plains, 5, 'the first five cells, each by its value');
  assert.deepEqual(tagByTag.slice(0, 5), ['row', 'cell float|7|null|null', '/cell', 'cell float|-12|null|null', '/cell']);
  for (let cut = 1; cut < bytes.length; cut++) {
    assert.deepEqual(events([bytes.subarray(0, cut), bytes.subarray(cut)], true), whole, `cut at ${cut}`);
  }
});

// The events of cells in one row (row(xml) wraps them in it, and events
// tells of it as 'row' and '/row'), read by one reader, whole and cut at
// every step(cut) bytes: the same as each cell's read alone, by a reader
// of its own, with no cell before it.
function readAsAlone(cells, row, events, step) {
  const encode = (xml) => new TextEncoder().encode(xml);
  const alone = cells.flatMap((c) => events([encode(row(c))]).slice(1, -1));
  const bytes = encode(row(cells.join('')));
  const whole = events([bytes]);
  assert.deepEqual(whole, ['row', ...alone, '/row']);
  for (let cut = 1; cut < bytes.length; cut += step(cut)) {
    assert.deepEqual(events([bytes.subarray(0, cut), bytes.subarray(cut)]), whole, `cut at ${cut}`);
  }
  return whole;
}

test('a cell written as one before it, but for its value and text, is read as it is read alone, cut anywhere', () => {
  const read = attributeNames('value-type', 'value', 'formula');
  const cell = (attributes, content = '<t:p>1</t:p>') => `<t:table-cell ${attributes}>${content}</t:table-cell>`;
  const float = (value, content) => cell(`o:value-type="float" o:value="${value}"`, content);
  const text = (content) => cell('o:value-type="string"', content);
  const cells = [
    // A number's cell again and again, its value and its text of other
    // lengths; then values that are no plain number.
    float('7', '<t:p>7</t:p>'), float('12', '<t:p>12</t:p>'), float('123456789'), float('-5'), float('-0'), float('0'),
    ...['1.5', '012', '1234567890', '', '-', '1&#50;', '5" o:value-type="string'].map((v) => float(v)),
    // Its text empty, with an entity, with an element, longer than a
    // shape is matched over, and its closing tags or its child otherwise.
    float('3', '<t:p></t:p>'), float('3', '<t:p>a&amp;b</t:p>'), float('3', '<t:p>a<t:s/>b</t:p>'),
    float('3', `<t:p>${'9'.repeat(600)}</t:p>`), float('3', '<t:p>3</t:p >'), float('3', '<t:p>3</t:p><t:p>4</t:p>'),
    float('3', '<t:q>3</t:q>'), float('3', ''), cell("o:value-type='float' o:value='4'"),
    // Names, between the numbers, and cells whose content is passed over.
    text('<t:p>Kiss Ferenc</t:p>'), float('8'), text('<t:p>Őri Zsófia</t:p>'), text('<t:p></t:p>'),
    text('<t:p>a<t:s t:c="2"/>b</t:p>'), text(`<t:p>${'x'.repeat(600)}</t:p>`), text(`<t:p>${'y'.repeat(5000)}</t:p>`),
    text('<t:p>Kiss &amp; Fia</t:p>'), cell('o:value-type="currency"', '<t:p>5</t:p>'), text('<t:p>x</t:p>'),
    cell('o:value-type="float"', '<t:p>5</t:p>'),
    cell('o:value-type="currency" o:value="5"', '<t:p>5 Ft</t:p>'), cell('o:value-type="currency" o:value="5"', '<t:p>5</t:p>'),
    cell('o:value-type="float" o:value="5" t:formula="of:=2+3"'), cell('o:value-type="float" o:value="6" t:formula="of:=3+3"'),
    float('9', '<t:p>9</t:p>'),
  ];
  const events = (pieces, skipped = ['float', 'currency']) => {
    const got = [];
    const open = (tag) => {
      const [type, value, formula] = tag.read(read);
      got.push(`cell ${type}|${value}|${formula}`);
    };
    const handler = {
      opens: { 'table-row': () => got.push('row'), 'table-cell': open, p: () => got.push('p'), s: () => got.push('s') },
      closes: { 'table-row': () => got.push('/row'), 'table-cell': () => got.push('/cell'), p: () => got.push('/p') },
      collecting: true,
      // A text may come in parts: they are joined.
      text: (t) => { if (got.at(-1)?.startsWith('"')) got.push(got.pop() + t); else got.push('"' + t); },
      skip: { elements: ['table-cell'], attribute: 'value-type', values: skipped },
      compact: {
        'table-cell': {
          child: 'p',
          take: (tag) => {
            open(tag);
            got.push(`content ${tag.content()}`, '/cell');
          },
          plain: { type: 'value-type', values: ['float'], value: 'value', take: (value) => got.push(`plain ${value}`) },
        },
      },
    };
    readPieces(handler, pieces);
    return got;
  };
  const whole = readAsAlone(cells, (xml) => `<t:table-row>${xml}</t:table-row>`, events, (cut) => (cut < 1500 ? 1 : 37));
  assert.deepEqual(whole.slice(0, 4), ['row', 'plain 7', 'plain 12', 'plain 123456789']);
  // A reader that passes over no content finds the content of a cell
  // whose content the reader before it passed over.
  const currency = new TextEncoder().encode(`<t:table-row>${cell('o:value-type="currency" o:value="5"', '<t:p>5 Ft</t:p>')}</t:table-row>`);
  assert.deepEqual(events([currency]).slice(1, 3), ['cell currency|5|null', 'content null']);
  assert.deepEqual(events([currency], []).slice(1, 3), ['cell currency|5|null', 'content 5 Ft']);
});

test('a cell written as one before it, but for its reference, is read as it is read alone, cut anywhere', () => {
  // The reference read by a converter, which gets its bytes, its entities
  // decoded.
  const read = attributeNames(['r', (b, from, to) => `[${new TextDecoder().decode(b.subarray(from, to))}]`], 's', 't');
  const cells = [
    // References of other lengths, and attributes after them that are
    // the same or not.
    '<c r="B2" s="1"><v>12</v></c>', '<c r="C2" s="1"><v>7</v></c>', '<c r="AB1048576" s="1"><v>8</v></c>',
    '<c r="" s="1"><v>9</v></c>', '<c r="D2" s="2"><v>9</v></c>', '<c r="E2" s="1" t="s"><v>0</v></c>',
    '<c r="F2" s="1" t="s"><v>1</v></c>', '<c r="G2" t="s" s="1"><v>1</v></c>',
    // A reference with an entity, a quote of the other kind, one longer
    // than a shape's hole, and other bytes around it.
    '<c r="&#72;2" s="1"><v>3</v></c>', '<c r="I\'2" s="1"><v>3</v></c>', `<c r="${'J'.repeat(40)}2" s="1"><v>3</v></c>`,
    '<c r=\'K2\' s="1"><v>3</v></c>', '<c r="L2"  s="1"><v>3</v></c>', '<c r="M2" s="1"><v>3</v></c >',
    '<c r="N2" s="1"><v>3</v><f>x</f></c>', '<c r="O2" s="1"/>', '<c s="1"><v>3</v></c>', '<c r="P2" s="1"><v>a&amp;b</v></c>',
    '<c r="Q2" s="1"><v>4</v></c>', '<c r="R2" s="1" x="y"><v>5</v></c>', '<c r="S2" s="1" x="z"><v>6</v></c>',
    // The attribute that makes the content passed over is no hole.
    '<c t="n" r="V2"><v>1</v></c>', '<c t="e" r="V2"><v>2</v></c>',
  ];
  const events = (pieces) => {
    const got = [];
    const open = (tag) => got.push(`c ${tag.read(read).join('|')}`);
    const handler = {
      opens: { row: () => got.push('row'), c: open, v: () => got.push('v'), f: () => got.push('f') },
      closes: { row: () => got.push('/row'), c: () => got.push('/c'), v: () => got.push('/v'), f: () => got.push('/f') },
      collecting: true,
      text: (t) => { if (got.at(-1)?.startsWith('"')) got.push(got.pop() + t); else got.push('"' + t); },
      skip: { elements: ['c'], attribute: 't', values: ['e'] },
      compact: { c: { child: 'v', take: (tag) => { open(tag); got.push(`content ${tag.content()}`, '/c'); } } },
    };
    readPieces(handler, pieces);
    return got;
  };
  const whole = readAsAlone(cells, (xml) => `<row>${xml}</row>`, events, () => 1);
  assert.deepEqual(whole.slice(4, 7), ['c [C2]|1|', 'content 7', '/c']);
});

// An .xlsx of one sheet, its rows' XML as given, its shared strings and
// its cell styles (the number format of each), stored as they are.
async function xlsxOf(rows, strings, formats) {
  const main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
  const rels = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  const packageRels = 'http://schemas.openxmlformats.org/package/2006/relationships';
  const parts = [
    ['[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'],
    ['_rels/.rels', `<Relationships xmlns="${packageRels}"><Relationship Id="rId1" Type="${rels}/officeDocument" ` +
      'Target="xl/workbook.xml"/></Relationships>'],
    ['xl/workbook.xml', `<workbook xmlns="${main}" xmlns:r="${rels}"><sheets><sheet name="Vizsga" sheetId="1" ` +
      'r:id="rId1"/></sheets></workbook>'],
    ['xl/_rels/workbook.xml.rels', `<Relationships xmlns="${packageRels}"><Relationship Id="rId1" ` +
      `Type="${rels}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>`],
    ['xl/sharedStrings.xml', `<sst xmlns="${main}">${strings.map((t) => `<si><t>${t}</t></si>`).join('')}</sst>`],
    ['xl/styles.xml', `<styleSheet xmlns="${main}"><cellXfs>${formats.map((id) => `<xf numFmtId="${id}"/>`).join('')}` +
      '</cellXfs></styleSheet>'],
    ['xl/worksheets/sheet1.xml', `<worksheet xmlns="${main}"><sheetData>${rows}</sheetData></worksheet>`],
  ];
  const encoder = new TextEncoder();
  const pieces = await archive(parts.map(([name, text]) => [name, encoder.encode(text)]), async () => null);
  return new Uint8Array(await new Blob(pieces).arrayBuffer());
}

test('a cell of a number taken at a glance in an .xlsx reads as its tags one by one do', async () => {
  // Styles: 0 general, 1 a date, 2 a percentage.
  const strings = ['Kiss Anna', 'Nagy Béla', 'Szabó Éva'];
  const formats = [0, 14, 10];
  const tasks = ['2', '8', '1', '9', '3', '7', '2', '6', '1', '10'];
  const row = (r, cells) => `<row r="${r}">${cells.join('')}</row>`;
  const plainRow = (r) => row(r, [`<c r="A${r}" t="s"><v>${r - 1}</v></c>`, `<c r="B${r}"><v>${100 + r}</v></c>`,
    ...tasks.map((v, i) => `<c r="${columnName(i + 2)}${r}"><v>${v}</v></c>`)]);
  // The second row's cells but its name, each as the variant writes it.
  const variant = (cells) => [plainRow(1), row(2, [`<c r="A2" t="s"><v>1</v></c>`, ...cells]), plainRow(3)].join('');
  const numbers = (write) => ['102', ...tasks].map((v, i) => write(v, columnName(i + 1) + 2, i));
  const cases = {
    'plain': numbers((v, ref) => `<c r="${ref}"><v>${v}</v></c>`),
    'typed n, typed empty, styled general': numbers((v, ref, i) =>
      `<c r="${ref}"${[' t="n"', ' t=""', ' s="0"', ' t="n" s="0"'][i % 4]}><v>${v}</v></c>`),
    'no references': numbers((v) => `<c><v>${v}</v></c>`),
    'references in entities, lower case, other quotes, a prefix': numbers((v, ref, i) =>
      [`<c r="&#${ref.charCodeAt(0)};2"><v>${v}</v></c>`, `<c r="${ref.toLowerCase()}"><v>${v}</v></c>`,
        `<c r='${ref}'><v>${v}</v></c>`, `<c x:r="${ref}" xmlns:x="${'urn:x'}"><v>${v}</v></c>`][i % 4]),
    'a column left out': numbers((v, ref, i) => (i === 4 ? '' : `<c r="${ref}"><v>${v}</v></c>`)),
    'a column left out, the next reference in an entity': numbers((v, ref, i) => (i === 4 ? ''
      : `<c r="${i === 5 ? `&#${ref.charCodeAt(0)};2` : ref}"><v>${v}</v></c>`)),
    'a column written twice': numbers((v, ref, i) => `<c r="${ref}"><v>${v}</v></c>` +
      (i === 4 ? `<c r="${ref}"><v>5</v></c>` : '')),
    'a cell before the one before it': numbers((v, ref, i) => (i === 4 ? `<c r="B2"><v>7</v></c>` : '') +
      `<c r="${ref}"><v>${v}</v></c>`),
    'a task past the last column': numbers((v, ref, i) => `<c r="${i === 10 ? 'XFE2' : ref}"><v>${v}</v></c>`),
    'a name after the numbers': [...numbers((v, ref) => `<c r="${ref}"><v>${v}</v></c>`),
      '<c r="M2" t="s"><v>2</v></c>'],
  };
  for (const [what, type] of [['a date', ' s="1"'], ['a percentage', ' s="2"'], ['a style in an entity', ' s="&#49;"'],
    ['a style past the list', ' s="9"'], ['a text', ' t="str"'], ['a truth', ' t="b"'], ['a shared string', ' t="s"'],
    ['an error', ' t="e"'], ['a type in an entity', ' t="&#110;"'], ['two types', ' t="s" t="n"'],
    ['an unknown type', ' t="num"']]) {
    cases[`${what} for a task`] = numbers((v, ref, i) => `<c r="${ref}"${i === 3 ? type : ''}><v>${v}</v></c>`);
  }
  for (const value of ['-0', '0', '-7', '007', '1.5', '1e1', '&#53;', ' 5', '5 ', '+5', '', '999999999', '1234567890',
    '12345678901', '-123456789']) {
    cases[`a task of ${JSON.stringify(value)}`] = numbers((v, ref, i) => `<c r="${ref}"><v>${i === 2 ? value : v}</v></c>`);
    cases[`a chip number of ${JSON.stringify(value)}`] = numbers((v, ref, i) =>
      `<c r="${ref}"><v>${i === 0 ? value : v}</v></c>`);
  }
  // What a reading gives but the size inflated, or why it stopped.
  const outcome = async (cells) => convertBook(await xlsxOf(variant(cells), strings, formats))
    .then(({ progress, ...read }) => read, (e) => ({ refused: e.message }));
  const kinds = new Set();
  for (const [what, cells] of Object.entries(cases)) {
    const quick = await outcome(cells);
    // The same cells, each with a child that no reader wants: no cell is
    // then compact, and each is read tag by tag.
    assert.deepEqual(quick, await outcome(cells.map((c) => c.replace('</v></c>', '</v><x/></c>'))), what);
    const error = quick.refused ?? quick.result.error?.why;
    kinds.add(error === undefined ? `${quick.result.count} records` : error.split(':')[0]);
  }
  // The cases stop the reading for several reasons, and give exams.
  assert.ok(kinds.size >= 10, [...kinds].join('\n'));
});

test('number formats: dates, times and percentages are told from numbers', () => {
  const cases = [[0, undefined, 'number'], [1, undefined, 'number'], [14, undefined, 'date'], [22, undefined, 'date'],
    [20, undefined, 'time'], [9, undefined, 'percentage'], [49, undefined, 'text'], [164, 'yyyy\\.mm\\.dd', 'date'],
    [165, '[$-40E]mmmm d\\.', 'date'], [166, 'h:mm', 'time'], [167, '0.0%', 'percentage'],
    [168, '"Nap"0', 'number'], [169, '#,##0" db"', 'number'], [170, '[Red]0', 'number'], [171, 'General', 'number']];
  assert.deepEqual(cases.map(([id, code]) => [id, code, formatKind(id, code)]), cases);
});

test('a stored number is the whole number that a sheet shows at 15 significant digits, or stays what it is', () => {
  const cases = [['7', '7'], ['3.9999999999999996', '4'], ['-2.0000000000000004', '-2'], ['1E3', '1000'],
    ['7.5', '7.5'], ['4.00000000000001', '4.00000000000001'], ['1e300', '1e300']];
  assert.deepEqual(cases.map(([stored]) => [stored, numberCell(0, 1, stored, 'number', false, false).text]), cases);
});

test('merged ranges over a whole sheet end with their reason, not with minutes of cells', () => {
  const merges = new Merges();
  for (let c = 0; c < 26; c++) merges.addRef(`${columnName(c)}1:${columnName(c)}1048576`);
  const started = Date.now();
  assert.throws(() => {
    for (let number = 1; number <= 1048576; number++) merges.apply({ number, cells: [] });
  }, /egyesített cellái több mint 20000000 cellát fednek le/);
  assert.ok(Date.now() - started < 5_000, `${Date.now() - started} ms`);
});
