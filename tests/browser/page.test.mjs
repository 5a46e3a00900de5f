// vizsga.html in Chromium, Firefox and WebKit, opened from file:// as a user
// would open it, with the browsers' default settings. Each case of
// tests/cases is chosen in the page: the downloaded report must be its
// standard output's bytes, the status its status, the notices shown its
// notice. Spreadsheets and other files give the report that the native
// program writes on Linux of the same exam, and the page must make no
// request at all.
//
//   VIZSGA_PAGE    the page (default: build/web/vizsga.html)
//   VIZSGA_NATIVE  the Linux program, the oracle (default: build/dev/vizsga)
//   BROWSERS       which to test (default: chrome,firefox,webkit)
//   CHROMIUM, FIREFOX, WEBKIT_DRIVER, MINIBROWSER  the browsers (default:
//                  chromium, firefox-esr and WebKitWebDriver on the PATH)
//
// The page's policy forbids eval, and so the waits poll with evaluate:
// puppeteer's waitForFunction goes through eval in some engines.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

import { HEADING, WINNER, loadCases, root } from '../cases.mjs';
import { csvCells } from '../csv.mjs';
import { model, statisticsOf } from '../model.mjs';
import * as decode from '../../web/shared/decode.js';
import { miniBrowser, WebKitPage } from './webkit.mjs';

const require = createRequire(import.meta.url);
const pagePath = path.resolve(process.env.VIZSGA_PAGE || path.join(root, 'build/web/vizsga.html'));
const nativePath = path.resolve(process.env.VIZSGA_NATIVE || path.join(root, 'build/dev/vizsga'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_browser_'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// The example has a tie for the top: both are named, and the report's
// naming only the first is said.
const EXAMPLE_SUMMARY = '12 vizsgázó, ebből 8 sikeres. Legtöbb pont (78): Horvath Zsofia és Nemeth Julia ' +
  '(holtverseny). A jelentésfájl a formátuma szerint csak az elsőt nevezi meg.';
// The longest wait of any test, and more: a protocol call that takes longer
// ends the whole run.
const LONGEST = 300_000;
// All of one browser's tests: past this the suite fails, and its browser is
// ended, rather than wait for a browser that is gone.
const SUITE_LIMIT = 20 * 60_000;

function onPath(...names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// What the native program makes of a file.
function native(file) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native_'));
  fs.copyFileSync(file, path.join(dir, 'input.txt'));
  const run = spawnSync(nativePath, [], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30 });
  assert.equal(run.error, undefined, `${nativePath} runs`);
  return { stdout: run.stdout, status: run.status };
}

function launchOptions(browser) {
  const asRoot = process.getuid?.() === 0;
  if (browser === 'chrome') {
    return {
      browser,
      executablePath: process.env.CHROMIUM || onPath('chromium', 'chromium-browser'),
      headless: true,
      protocolTimeout: LONGEST + 60_000,
      // No background traffic of the browser's own, and no sandbox as root,
      // where Chromium will not start with one.
      args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run', ...(asRoot ? ['--no-sandbox'] : [])],
    };
  }
  return {
    browser,
    executablePath: process.env.FIREFOX || onPath('firefox-esr', 'firefox'),
    headless: true,
    protocolTimeout: LONGEST + 60_000,
  };
}

// One browser with the page open, everything the page asked for or
// complained about, and the few calls the tests make, the same for every
// engine.
async function openPage(browserName) {
  const seen = { requests: [], complaints: [] };
  if (browserName === 'webkit') {
    const page = await WebKitPage.launch(process.env.WEBKIT_DRIVER || onPath('WebKitWebDriver'));
    // WebKit's driver passes no console messages back: the page's own
    // errors are collected in the page, and kept here when it is left.
    const pageComplaints = () => page.evaluate(() => window.complaints || []);
    const goto = async (url) => {
      if (page.opened) seen.complaints.push(...await pageComplaints());
      await page.goto(url);
      page.opened = true;
      await page.evaluate(() => {
        window.complaints = [];
        window.addEventListener('error', (e) => window.complaints.push(String(e.message)));
        window.addEventListener('unhandledrejection', (e) => window.complaints.push(String(e.reason)));
      });
    };
    await goto(pathToFileURL(pagePath).href);
    return {
      seen,
      page,
      goto,
      evaluate: (fn, ...args) => page.evaluate(fn, ...args),
      upload: (file) => page.uploadFile('#file', file),
      click: (selector) => page.click(selector),
      complaints: async () => [...seen.complaints, ...await pageComplaints()],
      close: () => page.close(),
    };
  }
  const browser = await puppeteer.launch(launchOptions(browserName));
  const page = await browser.newPage();
  page.on('request', (request) => seen.requests.push(request.url()));
  // Served over http, Firefox asks for /favicon.ico on its own, which the
  // policy refuses: the page itself asked for nothing.
  const complain = (text) => { if (!/favicon\.ico/.test(text)) seen.complaints.push(text); };
  page.on('console', (message) => {
    if (/Content.Security.Policy|Refused to/i.test(message.text())) complain(message.text());
  });
  page.on('pageerror', (error) => complain(String(error.message || error)));
  await page.goto(pathToFileURL(pagePath).href);
  return {
    seen,
    page,
    goto: (url) => page.goto(url),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    upload: async (file) => (await page.$('#file')).uploadFile(file),
    click: (selector) => page.click(selector),
    complaints: async () => seen.complaints,
    // A browser that hangs or has crashed is ended all the same.
    close: async () => {
      const started = browser.process();
      try {
        await Promise.race([browser.close(), new Promise((resolve) => setTimeout(resolve, 10_000))]);
      } finally {
        started?.kill('SIGKILL');
      }
    },
  };
}

// Polls fn in the page until it returns something true; returns that.
async function waitFor(session, fn, timeout = 60_000, ...args) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await session.evaluate(fn, ...args);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${timeout} ms in vain for ${fn}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// What the page shows and offers once a run has ended.
function pageState() {
  const $ = (id) => document.getElementById(id);
  return {
    shown: $('report').textContent,
    status: $('status').textContent,
    error: $('error').textContent,
    summary: $('summary').hidden ? null : $('summary').textContent,
    source: $('source').textContent,
    more: $('more').hidden ? null : $('more').textContent,
    notices: $('notices').hidden ? null : [...$('notices').children].map((p) => p.textContent),
    noticeSource: $('notice-source').hidden ? null : $('notice-source').textContent,
    downloadName: $('download').getAttribute('download'),
    resultShown: !$('result').hidden,
    running: !$('running').hidden,
  };
}

// A run has ended: its error, or its report with the results below it.
function ended() {
  const $ = (id) => document.getElementById(id);
  return (!$('result').hidden && VizsgaPage.settled()) || $('error').textContent !== '';
}

// The downloaded report's bytes, as a string of one character each, which
// crosses to the test far more cheaply than an array of numbers.
async function reportBytes() {
  const bytes = new Uint8Array(await VizsgaPage.downloads().report.arrayBuffer());
  let report = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    report += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return report;
}

// Before a run: as a click on the control does, so that choosing the same
// file again starts a run.
function clear() {
  document.getElementById('result').hidden = true;
  document.getElementById('error').textContent = '';
  document.getElementById('file').value = '';
}

// Runs the action that starts a run (choosing a file, say) and waits for
// the run to end.
async function evaluateWith(session, action, timeout = 60_000) {
  await session.evaluate(clear);
  await action();
  await waitFor(session, ended, timeout);
  const state = await session.evaluate(pageState);
  state.report = state.resultShown ? Buffer.from(await session.evaluate(reportBytes), 'latin1') : null;
  return state;
}

function evaluateFile(session, file, timeout) {
  return evaluateWith(session, () => session.upload(file), timeout);
}

// The results table's rows that the model gives for a file: every entrant
// up to the table's limit, named as the report names it, every one with
// the top total marked.
const KEPT = 1000000;
function expectedRows(bytes) {
  const { entrants } = model(bytes);
  const highest = entrants.reduce((most, e) => Math.max(most, e.total), -Infinity);
  // A place is one more than the entrants of the whole exam with a higher total.
  const totals = Float64Array.from(entrants, (e) => e.total).sort();
  const higher = (total) => {
    let low = 0;
    let high = totals.length;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (totals[mid] <= total) low = mid + 1;
      else high = mid;
    }
    return totals.length - low;
  };
  return entrants.slice(0, KEPT).map((e, i) => ({
    position: i + 1, name: decode.line(e.name), chip: e.chip, points: e.points, total: e.total,
    place: 1 + higher(e.total), passed: e.passed, winner: e.total === highest,
  }));
}

// The page's statistics against the model's: the mean to two decimals.
function assertStatistics(got, bytes, what) {
  const expected = statisticsOf(model(bytes).entrants);
  if (expected.entrants === 0) {
    assert.equal(got, null, `${what}: no statistics`);
    return;
  }
  const round = (n) => Math.round(n * 100) / 100;
  assert.deepEqual({ entrants: got.entrants, passed: got.passed, mean: round(got.mean), median: got.median,
    lowest: got.lowest, highest: got.highest, noPoints: got.noPoints },
  { ...expected, mean: round(expected.mean), median: { exact: true, value: expected.median } }, `${what}: statistics`);
}

// The table and the statistics as the page holds them.
function resultsShown() {
  return { rows: VizsgaPage.results(), statistics: VizsgaPage.statistics() };
}

// The table's rows as the cells of the results sheet.
function sheetCells(rows) {
  return [['Sorszám', 'Név', 'Chipszám', '1. feladat', '2. feladat', '3. feladat', '4. feladat', '5. feladat',
    'Összpontszám', 'Helyezés', 'Eredmény'],
  ...rows.map((r) => [r.position, r.name, r.chip, ...r.points, r.total, r.place ?? '', r.passed ? 'sikeres' : 'sikertelen']
    .map(String))];
}

const engines = (process.env.BROWSERS || 'chrome,firefox,webkit').split(',');
const engineName = { chrome: 'Chromium', firefox: 'Firefox', webkit: 'WebKit' };

for (const browserName of engines) {
  const missing = browserName === 'webkit' && (!onPath('WebKitWebDriver') && !process.env.WEBKIT_DRIVER
    ? 'needs WebKitWebDriver (Debian package webkit2gtk-driver)'
    : !miniBrowser() ? 'needs MiniBrowser (Debian package libwebkit2gtk-4.1-0)'
      : !process.env.DISPLAY ? 'needs a display: run under xvfb-run' : false);
  const puppeteerOnly = browserName === 'webkit' ? 'axe is loaded into the page through puppeteer' : false;
  const chromiumOnly = browserName !== 'chrome' ? 'needs Chromium\'s emulation of screens and media' : false;

  describe(`vizsga.html in ${engineName[browserName]}`, { skip: missing, timeout: SUITE_LIMIT }, () => {
    let session;
    let served = null; // the page's address over http, once it was served
    before(async () => { session = await openPage(browserName); });
    after(async () => { await session?.close(); });

    test('every case gives its report, its status and its notice', async () => {
      // A page is always given a file: the cases without one are the console's.
      for (const c of loadCases().filter((each) => each.input !== null)) {
        let got = await evaluateFile(session, c.inputPath);
        // Text whose quoted or empty cells the program reads wrongly is read
        // as a table first; the offer runs it as the program reads it.
        if (await session.evaluate(() => !document.getElementById('table').hidden &&
            !document.getElementById('as-text-line').hidden)) {
          got = await evaluateWith(session, () => session.evaluate(() => document.getElementById('as-text').click()));
        }
        assert.deepEqual(got.report, c.stdout, `${c.name}: downloaded report`);
        if (c.status === 0) {
          assert.equal(got.error, '', `${c.name}: no error`);
          assert.match(got.summary, /vizsgázó/, `${c.name}: summary`);
        } else {
          assert.match(got.error, new RegExp(`kilépési állapot: ${c.status}\\)`), c.name);
        }
        // The notices of a terminal stand apart with a blank line between them;
        // the page shows each on its own.
        assert.deepEqual(got.notices, c.notice === null ? null : decode.message(c.notice).split('\n\n'),
          `${c.name}: notices`);
        assert.equal(got.downloadName, 'vizsgaeredmeny-input.txt');
        // The results table and the statistics: every entrant as the model reads it.
        const shown = await session.evaluate(resultsShown);
        assert.deepEqual(shown.rows, expectedRows(c.input), `${c.name}: results table`);
        assertStatistics(shown.statistics, c.input, c.name);
      }
    });

    test('the bundled example is shown as the program writes it, with its summary', async () => {
      const got = await evaluateFile(session, path.join(root, 'examples/input.txt'));
      const expected = fs.readFileSync(path.join(root, 'examples/expected-output.txt'), 'latin1');
      assert.equal(got.shown, expected);
      assert.equal(got.summary, EXAMPLE_SUMMARY);
      // Two entrants share the top total: the notice says so, and the
      // status points to it without saying that anything went unread.
      assert.equal(got.status, `${EXAMPLE_SUMMARY} Lásd a figyelmeztetést is.`);
      assert.deepEqual(got.notices?.map((n) => n.split('.')[0]), ['Figyelem: a legtöbb pontot (78) 2 vizsgázó érte el']);
      assert.match(got.source, /^Fájl: „input\.txt”, kiértékelve: /);
    });

    test('a name of millions of characters is shown cut, and downloaded whole, in seconds', async () => {
      // One word of 10 MB with no space: laid out whole, it once held the
      // page for tens of seconds and over a gigabyte.
      const dir = fs.mkdtempSync(path.join(scratch, 'long_name_'));
      const name = 'Ő' + 'a'.repeat(10 * 1024 * 1024);
      const file = path.join(dir, 'input.txt');
      fs.writeFileSync(file, `${name} 7 1 1 1 1 1 1 1 1 1 1\nKiss Ede 8 1 1 1 1 1 1 1 1 1 0\n`);
      const started = Date.now();
      const got = await evaluateFile(session, file);
      assert.ok(Date.now() - started < 30_000, `${Date.now() - started} ms`);
      const cut = name.slice(0, 300) + '…';
      assert.equal(got.shown, `${HEADING}\n${cut} 7\n${WINNER}${cut}`);
      assert.equal(got.summary, `2 vizsgázó, ebből 1 sikeres. Legtöbb pont (5): ${cut}.`);
      assert.ok(got.report.equals(native(file).stdout), 'the downloaded report is the program\'s, byte for byte');
    });

    test('a top scorer who did not pass is said to, and four tied for the top are all marked, the first three named', async () => {
      const failed = path.join(scratch, `felső-${browserName}.txt`);
      fs.writeFileSync(failed, 'Arany Ede 1 2 9 1 9 1 9 1 9 1 0\nBakos Ida 2 1 1 1 1 1 1 1 1 1 1\n');
      let got = await evaluateFile(session, failed);
      assert.equal(got.summary, '2 vizsgázó, ebből 1 sikeres. Legtöbb pont (45): Arany Ede. A legtöbb pontot elért ' +
        'vizsgázó sikertelen: egy feladata nem ért pontot.');
      const tied = path.join(scratch, `holtverseny-${browserName}.txt`);
      fs.writeFileSync(tied, ['Arany Ede 1', 'Bakos Ida 2', 'Cseh Ott 3', 'Dénes Éva 4', 'Ernő Feri 5']
        .map((who, i) => `${who} 1 ${i === 2 ? 1 : 2} 1 1 1 1 1 1 1 1\n`).join(''));
      got = await evaluateFile(session, tied);
      assert.equal(got.summary, '5 vizsgázó, ebből 5 sikeres. Legtöbb pont (6): Arany Ede, Bakos Ida, Dénes Éva és ' +
        'még 1 vizsgázó (holtverseny). A jelentésfájl a formátuma szerint csak az elsőt nevezi meg.');
      const marked = await session.evaluate(() => [...document.getElementById('results-table').tBodies[0].rows]
        .filter((tr) => tr.classList.contains('winner')).length);
      assert.equal(marked, 4);
    });

    test('the results: the class at a glance, every entrant, the failed tasks marked', async () => {
      await evaluateFile(session, path.join(root, 'examples/input.txt'));
      const shown = await session.evaluate(() => {
        const $ = (id) => document.getElementById(id);
        const rows = [...$('results-table').tBodies[0].rows];
        return {
          numbers: [...$('statistics-numbers').children].map((e) => e.textContent),
          bars: $('histogram').querySelectorAll('svg rect').length,
          tasks: [...$('task-chart').querySelectorAll('tbody tr')].map((tr) => tr.cells[0].textContent),
          shares: [...$('task-chart').querySelectorAll('svg text')].map((t) => t.textContent),
          bands: [...$('histogram').querySelectorAll('tbody tr')].map((tr) => tr.cells[0].textContent),
          rows: rows.length,
          marked: rows.map((tr) => tr.querySelectorAll('.no-points').length),
          winner: rows.filter((tr) => tr.classList.contains('winner')).map((tr) => tr.cells[1].textContent),
          note: $('results-note').hidden,
        };
      });
      assert.deepEqual(shown.numbers, ['Vizsgázók', '12', 'Sikeres', '8 (67%)', 'Átlagos összpontszám', '59,08 pont',
        'Medián', '65,50 pont', 'Legkisebb összpontszám', '19 pont', 'Legnagyobb összpontszám', '78 pont']);
      // The totals (19 to 78) in bands on round bounds, each whole.
      assert.deepEqual(shown.bands, ['10–19', '20–29', '30–39', '40–49', '50–59', '60–69', '70–79']);
      assert.equal(shown.bars, 7);
      // The tasks in their order, each bar the share of the class, on a
      // scale of 0 to 100 %: 1 in 12 got no points on the first (Farkas
      // Mate, whose multiplier is 0).
      assert.deepEqual(shown.tasks, ['1. feladat', '2. feladat', '3. feladat', '4. feladat', '5. feladat']);
      for (const text of ['0%', '50%', '100%', '1 (8%)', '0 (0%)', '1. feladat', '5. feladat']) {
        assert.ok(shown.shares.includes(text), `${text} in the task chart: ${shown.shares}`);
      }
      assert.equal(shown.rows, 12);
      assert.deepEqual(shown.marked, [0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0]);
      assert.deepEqual(shown.winner, ['Horvath Zsofia legtöbb pont', 'Nemeth Julia legtöbb pont']);
      assert.equal(shown.note, true, 'every entrant is in the table');
    });

    test('the results table sorts by every column, both ways, and shows only those who failed', async () => {
      const exam = path.join(root, 'examples/input.txt');
      await evaluateFile(session, exam);
      const rows = expectedRows(fs.readFileSync(exam));
      const collator = new Intl.Collator('hu');
      const keyOf = (key) => (r) => (key.startsWith('task') ? r.points[Number(key.slice(4))]
        : key === 'passed' ? Number(r.passed) : r[key]);
      const columns = ['position', 'name', 'chip', 'task0', 'task1', 'task2', 'task3', 'task4', 'total', 'place', 'passed'];
      // Sorted by place at first; a column's button sorts by it, and again
      // the other way.
      let sortedBy = { key: 'position', descending: false };
      for (const key of columns) {
        for (let twice = 0; twice < 2; twice++) {
          const descending = sortedBy.key === key && !sortedBy.descending;
          sortedBy = { key, descending };
          const value = keyOf(key);
          const compare = key === 'name' ? (a, b) => collator.compare(a.name, b.name) : (a, b) => value(a) - value(b);
          const expected = rows.slice().sort((a, b) => (descending ? -1 : 1) * compare(a, b) || a.position - b.position)
            .map((r) => String(r.position));
          const got = await session.evaluate((k) => {
            document.querySelector(`#results-table button[data-key="${k}"]`).click();
            const th = document.querySelector(`#results-table button[data-key="${k}"]`).parentElement;
            return { order: [...document.querySelectorAll('#results-table tbody tr')].map((tr) => tr.cells[0].textContent),
              sort: th.getAttribute('aria-sort'), focused: document.activeElement.dataset.key };
          }, key);
          assert.deepEqual(got, { order: expected, sort: descending ? 'descending' : 'ascending', focused: key },
            `${key}, ${descending ? 'descending' : 'ascending'}`);
        }
      }
      const failed = await session.evaluate(() => {
        document.getElementById('only-failed').click();
        return { rows: [...document.querySelectorAll('#results-table tbody tr')].map((tr) => tr.cells[1].textContent),
          said: document.getElementById('results-shown').textContent };
      });
      assert.deepEqual(failed, { rows: rows.filter((r) => !r.passed).sort((a, b) => a.position - b.position)
        .map((r) => r.name), said: '4 sikertelen vizsgázó.' });
      if (browserName !== 'webkit') {
        // From the keyboard: the header's button takes Enter.
        const { page } = session;
        await page.focus('#results-table button[data-key="total"]');
        await page.keyboard.press('Enter');
        assert.equal(await session.evaluate(() => document.querySelector('#results-table button[data-key="total"]')
          .parentElement.getAttribute('aria-sort')), 'ascending');
      }
    });

    test('100,000 entrants: the table holds and sorts them all in half a second, prints 10,000 and says so', async () => {
      const count = 100_000;
      const winnerAt = 22_932; // the only one with the top total, far past the first pages
      const file = path.join(scratch, `szazezer-${browserName}.txt`);
      const lines = [];
      for (let i = 1; i <= count; i++) {
        lines.push(`Nev${i} ${i} 1 ${i % 10} 2 ${i === winnerAt ? 50 : i % 7} 1 1 1 1 1 ${i % 13}`);
      }
      fs.writeFileSync(file, lines.join('\n') + '\n');
      await evaluateFile(session, file, LONGEST);
      const got = await session.evaluate(() => {
        const $ = (id) => document.getElementById(id);
        const firstShown = () => document.querySelector('#results-table tbody tr').cells[0].textContent;
        const sortBy = (key) => {
          const started = performance.now();
          document.querySelector(`#results-table button[data-key="${key}"]`).click();
          document.body.getBoundingClientRect(); // laid out
          return performance.now() - started;
        };
        const times = { total: sortBy('total') };
        const lowestFirst = firstShown();
        times.totalDescending = sortBy('total');
        const highestFirst = firstShown();
        times.name = sortBy('name');
        sortBy('total');
        sortBy('total');
        // Scrolled down in the box, the next page starts at its first row.
        const box = $('results-table').closest('.table-box');
        box.scrollTop = 2000;
        $('page-next').click();
        const turned = { scrollTop: box.scrollTop, focused: document.activeElement === box,
          moreSaid: !$('table-scroll').hidden || box.scrollHeight <= box.clientHeight };
        // Printed, the table holds its first 10,000 rows, and says what it leaves out.
        dispatchEvent(new Event('beforeprint'));
        const printed = { rows: document.querySelectorAll('#results-table tbody tr').length,
          first: firstShown(), cut: $('print-cut').hidden ? '' : $('print-cut').textContent };
        dispatchEvent(new Event('afterprint'));
        return { printed, kept: VizsgaPage.tableLength(), rows: document.querySelectorAll('#results-table tbody tr').length,
          times, lowestFirst, highestFirst, statistics: VizsgaPage.statistics(),
          note: $('results-note').hidden ? '' : $('results-note').textContent,
          cutAfter: $('print-cut').hidden, position: $('page-position').textContent, turned };
      });
      assert.deepEqual(got.turned, { scrollTop: 0, focused: true, moreSaid: true }, 'the next page from its first row');
      assert.equal(got.kept, count);
      assert.equal(got.note, '', 'nothing said of entrants left out of the table');
      assert.equal(got.rows, 200, 'one page of the table');
      assert.equal(got.printed.rows, 10_000, 'printed, the first 10,000');
      assert.equal(got.printed.first, String(winnerAt), 'printed from the order shown');
      assert.match(got.printed.cut, /^A nyomtatásban a táblázat első 10\s000 sora szerepel; a további 90\s000 sor /);
      assert.ok(got.cutAfter, 'the sentence only in print');
      assert.match(got.position, /^201–400\. sor, összesen 100\s000; utána még 99\s600$/);
      for (const [key, ms] of Object.entries(got.times)) assert.ok(ms < 500, `sorted by ${key} in ${ms} ms`);
      // The lowest total of the whole exam comes first, then, the other way, the winner.
      const all = expectedRows(fs.readFileSync(file));
      const lowest = all.slice().sort((a, b) => a.total - b.total || a.position - b.position)[0];
      assert.equal(got.lowestFirst, String(lowest.position));
      assert.equal(got.highestFirst, String(winnerAt));
      assertStatistics(got.statistics, fs.readFileSync(file), '100,000 entrants');
      // The filter's count is of the whole exam, as is the table.
      const failedSaid = await session.evaluate(() => {
        document.getElementById('only-failed').click();
        const said = [document.getElementById('results-shown').textContent,
          document.getElementById('page-position').textContent];
        document.getElementById('only-failed').click();
        return said;
      });
      const group = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\\s?');
      const failedAll = got.statistics.entrants - got.statistics.passed;
      assert.equal(failedAll, all.filter((r) => !r.passed).length);
      assert.match(failedSaid[0], new RegExp(`^${group(failedAll)} sikertelen vizsgázó\\.$`));
      assert.match(failedSaid[1], new RegExp(`összesen ${group(failedAll)};`));
      if (browserName === 'chrome') {
        const heap = await session.evaluate(() => performance.memory.usedJSHeapSize);
        assert.ok(heap < 256e6, `the page's heap: ${heap} bytes`);
      }
    });

    // Names that a sheet could take for something else, or that need
    // escaping, or quoting, and one in windows-1250.
    const namesFile = () => {
      const file = path.join(scratch, `nevek-${browserName}.txt`);
      fs.writeFileSync(file, Buffer.concat([
        Buffer.from('=1+1 1 1 1 1 1 1 1 1 1 1 1\n"Idézett"; <b>&amp; 2 1 1 1 0 1 1 1 1 1 1\n' +
          'Vezérlő\u0001jel_x0041_ 3 -2 3 1 1 1 1 1 1 1 1\n', 'utf8'),
        Buffer.from([0xd5]), Buffer.from('rs 4 9 9 9 9 9 9 9 9 9 9\n', 'latin1'),
      ]));
      return file;
    };

    test('the results sheet as CSV: the table\'s cells, as a Hungarian Excel opens them', async () => {
      await evaluateFile(session, namesFile());
      const got = await session.evaluate(async () => {
        const csv = await VizsgaPage.downloads().csv;
        const bytes = new Uint8Array(await (await VizsgaPage.downloads().xlsx).arrayBuffer());
        return { csv: await csv.text(), csvMark: new Uint8Array(await csv.slice(0, 3).arrayBuffer()).join(','),
          xlsx: Array.from(bytes), names: [document.getElementById('results-csv').download,
            document.getElementById('results-xlsx').download], rows: VizsgaPage.results() };
      });
      assert.deepEqual(got.names, [`eredmenyek-nevek-${browserName}.csv`, `eredmenyek-nevek-${browserName}.xlsx`]);
      assert.equal(got.csvMark, '239,187,191', 'UTF-8 with a byte-order mark');
      const cells = sheetCells(got.rows);
      assert.equal(got.rows.length, 4);
      // In the CSV a name that a sheet would read as a formula keeps an
      // apostrophe before it, which the sheet hides.
      const csvExpected = cells.map((row, r) => row.map((v, c) => (r > 0 && c === 1 && /^[=+\-@]/.test(v) ? `'${v}` : v)));
      assert.deepEqual(csvCells(got.csv.replace(/^\uFEFF/, '')), csvExpected);
      assert.match(got.csv, /\r\n/);
      // The link makes its file on the first click, and takes it.
      if (browserName === 'chrome') {
        await session.evaluate(() => document.getElementById('results-csv').click());
        const href = await waitFor(session, () => {
          const link = document.getElementById('results-csv').getAttribute('href');
          return link.startsWith('blob:') && link;
        }, 10_000);
        assert.match(href, /^blob:/);
      }
    });

    const soffice = onPath('soffice', 'libreoffice');
    test('the results workbook opens in LibreOffice with the table\'s cells',
      { skip: !soffice && 'needs LibreOffice (Debian package libreoffice-calc-nogui)' }, async () => {
      await evaluateFile(session, namesFile());
      const got = await session.evaluate(async () => ({
        xlsx: Array.from(new Uint8Array(await (await VizsgaPage.downloads().xlsx).arrayBuffer())),
        rows: VizsgaPage.results() }));
      const cells = sheetCells(got.rows);
      const dir = fs.mkdtempSync(path.join(scratch, 'lo_'));
      fs.writeFileSync(path.join(dir, 'eredmenyek.xlsx'), Buffer.from(got.xlsx));
      const converted = spawnSync(soffice, [`-env:UserInstallation=${pathToFileURL(path.join(dir, 'profile')).href}`,
        '--headless', '--convert-to', 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false',
        '--outdir', dir, path.join(dir, 'eredmenyek.xlsx')], { encoding: 'utf8', timeout: 120_000 });
      assert.equal(converted.status, 0, converted.stderr);
      assert.deepEqual(csvCells(fs.readFileSync(path.join(dir, 'eredmenyek.csv'), 'utf8')), cells,
        'LibreOffice reads the workbook\'s cells');
      // And its second sheet, the statistics, with their labels.
      const all = spawnSync(soffice, [`-env:UserInstallation=${pathToFileURL(path.join(dir, 'profile')).href}`,
        '--headless', '--convert-to', 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false,false,2',
        '--outdir', path.join(dir, 'second'), path.join(dir, 'eredmenyek.xlsx')], { encoding: 'utf8', timeout: 120_000 });
      assert.equal(all.status, 0, all.stderr);
      const second = fs.readdirSync(path.join(dir, 'second')).find((name) => name.endsWith('.csv'));
      const statistics = csvCells(fs.readFileSync(path.join(dir, 'second', second), 'utf8'));
      assert.deepEqual(statistics.slice(0, 3), [['Adat', 'Érték'], ['Vizsgázók', '4'], ['Sikeres', '2']]);
      assert.deepEqual(statistics.at(-1), ['5. feladat', '0']);
    });

    test('the example button runs the sample exam, its names in accents, named as itself', async () => {
      // The page's sample is the case folder's exam, whose report the case holds.
      const sample = path.join(root, 'tests/cases/page-sample');
      assert.deepEqual(fs.readFileSync(path.join(root, 'examples/mintavizsga.txt')),
        fs.readFileSync(path.join(sample, 'input.txt')));
      const got = await evaluateWith(session, () => session.click('#example'));
      assert.deepEqual(got.report, fs.readFileSync(path.join(sample, 'stdout')));
      assert.equal(got.downloadName, 'vizsgaeredmeny-mintavizsga.txt');
      assert.equal(got.summary, EXAMPLE_SUMMARY.replace('Horvath Zsofia', 'Horváth Zsófia')
        .replace('Nemeth Julia', 'Németh Júlia'));
    });

    test('the notices tell what part of a file was not read', async () => {
      const cases = [
        ['tizedesvesszo', 'A 1 1 1 1 1 1 1 1 1 1 1\nB 2 1\n1 1\n 1 9,5 1 1 1 1 1 1\nC 3 1 1 1 1 1 1 1 1 1 1\n',
          'Figyelem: az input.txt 4. sorában a „9,5” nem egész szám: a program ebből csak a „9” részt olvasta be, ezért a beolvasás itt véget ért;'],
        // A name of windows-1250 bytes (0xD5 is Ő) is quoted in its own letters.
        ['pontosvesszo', Buffer.concat([Buffer.from('Kiss '), Buffer.from([0xd5]), Buffer.from('rs;201;2;5\r\n')]),
          'Figyelem: az input.txt 1. sorában kezdődő „Kiss Őrs;201;2;5” után nem áll chipszám, ezért ebből nem lett vizsgázó'],
        // A tie for the top is told, and no part of the file is said to be unread.
        ['holtverseny', 'A 1 1 1 1 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 1 1\n',
          'Figyelem: a legtöbb pontot (5) 2 vizsgázó érte el.'],
        ['ures', '', 'Figyelem: az input.txt üres.'],
      ];
      for (const [name, content, notice] of cases) {
        const file = path.join(scratch, `${name}-${browserName}.txt`);
        fs.writeFileSync(file, content);
        const got = await evaluateFile(session, file);
        assert.equal(got.notices?.length, 1, `${name}: one notice`);
        assert.ok(got.notices[0].startsWith(notice), `${name}: ${got.notices[0]}`);
        if (name === 'holtverseny') {
          assert.doesNotMatch(got.status, /nem értékelte/, `${name}: status`);
        } else {
          assert.match(got.status, /nem értékelte ki/, `${name}: status`);
        }
      }
      const clean = await evaluateFile(session, path.join(root, 'tests/cases/lists-passed-in-input-order/input.txt'));
      assert.equal(clean.notices, null, 'no notice for a whole exam');
    });

    test('spreadsheets and delimited text give the report of the same exam', async () => {
      const fixtures = path.join(root, 'tests/browser/fixtures');
      const at = (name) => path.join(fixtures, name);
      const exam = native(at('exam-input.txt'));
      const examText = fs.readFileSync(at('exam-input.txt'));
      const tableText = () => session.evaluate(async () => {
              const { exam } = VizsgaPage.downloads();
        return exam ? exam.text() : null;
      });
      const skipped = (rows) => `${rows} sor kimaradt (cím, fejléc vagy üres sor)`;
      const merged = 'a C2:C5, E2:E5, G2:G5, I2:I5, K2:K5 egyesített cellák értéke minden sorukban számít';
      const names = 'a név a B oszlopból, az A oszlop kimaradt (e-mail-címek)';
      const checked = 'az M oszlop összpontszámait az oldal nem olvassa be, csak ellenőrzi: ';
      const converted = [
        ['exam.xlsx', 'exam-input.txt', '„exam” munkalap: 4 sor'],
        ['exam.ods', 'exam-input.txt', '„exam” munkalap: 4 sor'],
        ['header.xlsx', 'exam-input.txt', `„header” munkalap: 4 sor, ${skipped('az 1.')}`],
        ['header.ods', 'exam-input.txt', `„header” munkalap: 4 sor, ${skipped('az 1.')}`],
        ['titled.xlsx', 'exam-input.txt', `„titled” munkalap: 4 sor, ${skipped('az 1–3.')}`],
        ['titled.ods', 'exam-input.txt', `„titled” munkalap: 4 sor, ${skipped('az 1–3.')}`],
        ['twocolumns.xlsx', 'exam-input.txt', '„twocolumns” munkalap: 4 sor'],
        ['twocolumns.ods', 'exam-input.txt', '„twocolumns” munkalap: 4 sor'],
        ['emptycell.xlsx', 'emptycell-input.txt', '„emptycell” munkalap: 4 sor, 1 üres cella 0-nak véve (E2)'],
        ['emptycell.ods', 'emptycell-input.txt', '„emptycell” munkalap: 4 sor, 1 üres cella 0-nak véve (E2)'],
        ['lastempty.xlsx', 'lastempty-input.txt', '„lastempty” munkalap: 4 sor, 1 üres cella 0-nak véve (L2)'],
        ['lastempty.ods', 'lastempty-input.txt', '„lastempty” munkalap: 4 sor, 1 üres cella 0-nak véve (L2)'],
        ['sumrow.xlsx', 'exam-input.txt', `„sumrow” munkalap: 4 sor, ${skipped('az 1.')}, a 6–7. sor összesítő sor, kimaradt`],
        ['sumrow.ods', 'exam-input.txt', `„sumrow” munkalap: 4 sor, ${skipped('az 1.')}, a 6–7. sor összesítő sor, kimaradt`],
        ['merged.xlsx', 'exam-input.txt', `„merged” munkalap: 4 sor, ${skipped('az 1.')}, ${merged}`],
        ['merged.ods', 'exam-input.txt', `„merged” munkalap: 4 sor, ${skipped('az 1.')}, ${merged}`],
        ['emailcolumn.xlsx', 'exam-input.txt', `„emailcolumn” munkalap: 4 sor, ${skipped('az 1.')}, ${names}`],
        ['emailcolumn.ods', 'exam-input.txt', `„emailcolumn” munkalap: 4 sor, ${skipped('az 1.')}, ${names}`],
        ['totalcolumn.xlsx', 'exam-input.txt', `„totalcolumn” munkalap: 4 sor, ${skipped('az 1.')}, ${checked}` +
          'mind egyeznek a számolttal'],
        ['totaldiffers.ods', 'exam-input.txt', `„totaldiffers” munkalap: 4 sor, ${skipped('az 1.')}, ${checked}` +
          '2 sorban eltérnek a számolttól (M3: 47, számolva 50; M5: 60, számolva 77)'],
        // An .ods's XML without the zip, as Calc saves it.
        ['exam.fods', 'exam-input.txt', '„exam” munkalap: 4 sor'],
        // Written by openpyxl: the sheet that the workbook opens on, the second.
        ['secondsheet.xlsx', 'exam-input.txt', '„Vizsga” munkalap: 4 sor'],
        ['instructions.xlsx', 'exam-input.txt', '„Vizsga” munkalap: 4 sor'],
        // Read as tables at once, by their names.
        ['exam-semicolon.csv', 'exam-input.txt', 'Táblázat: 4 sor'],
        ['exam-comma.csv', 'exam-input.txt', 'Táblázat: 4 sor'],
        ['header.tsv', 'exam-input.txt', `Táblázat: 4 sor, ${skipped('az 1.')}`],
        ['header-semicolon.csv', 'exam-input.txt', `Táblázat: 4 sor, ${skipped('az 1.')}`],
      ];
      for (const [sheet, input, said] of converted) {
        const got = await evaluateFile(session, at(sheet));
        assert.deepEqual(got.report, native(at(input)).stdout, `${sheet}: report`);
        assert.equal(got.notices, null, `${sheet}: no notice`);
        assert.equal(await session.evaluate(() => document.getElementById('table-summary').textContent), said, sheet);
        // The text offered as input.txt gives the same report to the console program.
        const text = await tableText();
        assert.equal(text, fs.readFileSync(at(input), 'utf8'), `${sheet}: input.txt`);
        const offered = path.join(scratch, `offered-${browserName}.txt`);
        fs.writeFileSync(offered, text);
        assert.deepEqual(native(offered).stdout, got.report, `${sheet}: the console program's report`);
      }
      // Two columns of text before the chip number: the control offers each
      // and both, the name's shown, and the run follows the choice.
      await evaluateFile(session, at('emailcolumn.xlsx'));
      const nameControl = await session.evaluate(() => ({ shown: !document.getElementById('name-line').hidden,
        options: [...document.getElementById('name-column').options].map((o) => [o.value, o.textContent]),
        value: document.getElementById('name-column').value }));
      assert.deepEqual(nameControl, { shown: true, value: '1',
        options: [['0', 'A oszlop: E-mail'], ['1', 'B oszlop: Név'], ['0,1', 'A, B oszlop együtt']] });
      const joined = await evaluateWith(session, () => session.evaluate(() => {
        const select = document.getElementById('name-column');
        select.value = '0,1';
        select.dispatchEvent(new Event('change'));
      }));
      assert.match(joined.shown, /kovacs\.anna@suli\.hu Kovács Anna/);
      assert.equal(await session.evaluate(() => document.getElementById('name-column').value), '0,1');
      assert.equal(await session.evaluate(() => document.getElementById('table-summary').textContent),
        `„emailcolumn” munkalap: 4 sor, ${skipped('az 1.')}`);
      // Two sheets hold cells: the control offers both, and the run follows the choice.
      assert.equal(await session.evaluate(() => document.getElementById('sheet-line').hidden), true,
        'a text file has no sheets to offer');
      await evaluateFile(session, at('instructions.xlsx'));
      const offeredSheets = await session.evaluate(() => ({ shown: !document.getElementById('sheet-line').hidden,
        options: [...document.getElementById('sheet').options].map((o) => o.textContent),
        value: document.getElementById('sheet').value }));
      assert.deepEqual(offeredSheets, { shown: true, options: ['Útmutató', 'Vizsga'], value: '1' });
      const other = await evaluateWith(session, () => session.evaluate(() => {
        const select = document.getElementById('sheet');
        select.value = '0';
        select.dispatchEvent(new Event('change'));
      }));
      assert.match(other.error, /^Az „Útmutató” munkalapon nincs vizsgázó/);
      const refused = [
        ['decimal.xlsx', /\(„decimal” munkalap, D3\): a cellában „9,5” áll, ami nem egész szám/],
        ['decimal.ods', /\(„decimal” munkalap, D3\): a cellában „9,5” áll, ami nem egész szám/],
        ['date.xlsx', /\(„date” munkalap, D3\): a cellában dátum áll \(„\d{4}\. 09\. 05\.”\)/],
        ['date.ods', /\(„date” munkalap, D3\): a cellában dátum áll \(„\d{4}\. 09\. 05\.”\)/],
        ['boolean.xlsx', /\(„boolean” munkalap, C2\): a cellában logikai érték áll \(„HAMIS”\)/],
        ['boolean.ods', /\(„boolean” munkalap, C2\): a cellában logikai érték áll \(„HAMIS”\)/],
        ['novalue.xlsx', /\(„Sheet” munkalap, D2\): a cellában képlet áll, amelynek értékét a fájl nem tárolja/],
        ['serial.xlsx', /\(„serial” munkalap, B1\): az A1 cella számát \(1\) a program chipszámnak vette/],
        ['serial.ods', /\(„serial” munkalap, B1\): az A1 cella számát \(1\) a program chipszámnak vette/],
        // A first row of numbers is a record: the totals are the formulas' values.
        ['totals.xlsx', /\(„totals” munkalap, M1\): „68” fölösleges/],
        ['totals.ods', /\(„totals” munkalap, M1\): „68” fölösleges/],
        ['mergedname.xlsx', /\(„mergedname” munkalap, A3:C3\): az A3:C3 egyesített cella szövege a számok helyét is lefedi/],
        ['mergedname.ods', /\(„mergedname” munkalap, A3:C3\): az A3:C3 egyesített cella szövege a számok helyét is lefedi/],
        ['hiddencolumn.xlsx', /\(„hiddencolumn” munkalap, M1\): .*; a munkalap I oszlopa rejtett, de az oldal azt is beolvassa/],
      ];
      for (const [sheet, why] of refused) {
        const got = await evaluateFile(session, at(sheet));
        assert.match(got.error, why, sheet);
        assert.doesNotMatch(got.error, /a\(z\)/, `${sheet}: the article fits`);
        assert.equal(got.resultShown, false, `${sheet}: nothing was run`);
      }
      // Text whose quoted or empty cells the program would read wrongly,
      // under a name that is no table's: read as a table first, with the
      // offer to run it as it is, which runs the file itself.
      const lastEmpty = path.join(scratch, `lastempty-${browserName}.txt`);
      fs.copyFileSync(at('lastempty.tsv'), lastEmpty);
      for (const [file, input, why] of [[at('exam-semicolon.txt'), 'exam-input.txt', /idézőjelek közé zárt cellák/],
        [at('quoted.txt'), 'quoted-input.txt', /idézőjelek közé zárt cellák/],
        [lastEmpty, 'lastempty-input.txt', /üres cellák vannak benne/]]) {
        const name = path.basename(file);
        const first = await evaluateFile(session, file);
        assert.deepEqual(first.report, native(at(input)).stdout, `${name}: as a table first`);
        assert.equal(first.notices, null, `${name}: no notice`);
        assert.equal(await tableText(), fs.readFileSync(at(input), 'utf8'), `${name}: input.txt`);
        const offer = await session.evaluate(() => ({ shown: !document.getElementById('as-text-line').hidden,
          why: document.getElementById('as-text-why').textContent }));
        assert.equal(offer.shown, true, `${name}: the text reading offered`);
        assert.match(offer.why, why, name);
        const plain = await evaluateWith(session, () => session.evaluate(() => document.getElementById('as-text').click()));
        assert.deepEqual(plain.report, native(file).stdout, `${name}: as text, the console program's report`);
        assert.equal(await session.evaluate(() => document.getElementById('table').hidden), true, `${name}: no table`);
      }
      // Tabs under a header row (whose words the program joins into the
      // first name): run as it is first, then as a table.
      for (const file of ['exam-header-1250.txt']) {
        const first = await evaluateFile(session, at(file));
        assert.equal(first.notices?.length, 1, `${file}: a notice`);
        assert.equal(first.noticeSource, `Az input.txt itt a kiválasztott fájl: „${file}”.`, `${file}: what input.txt is`);
        if (file === 'exam-header-1250.txt') {
          assert.match(first.notices[0], /^Figyelem: az input\.txt 1\. sorától több sor szavai egyetlen névvé olvadtak össze: „Név Chipszám 1\. szorzó/);
        }
        // Whether the lines split into cells is found in a worker, after the report.
        assert.equal(await waitFor(session, () => !document.getElementById('as-table-line').hidden, 10_000), true, file);
        // Clicked from the page's script: waiting for the run hides the report, and the button with it.
        const got = await evaluateWith(session, () => session.evaluate(() => document.getElementById('as-table').click()));
        assert.deepEqual(got.report, exam.stdout, `${file}: as a table`);
        assert.equal(await tableText(), examText.toString('utf8'), `${file}: input.txt`);
      }
      // Names the page refuses to run as text: an old or a locked workbook,
      // or a file that only its name calls a workbook.
      const locked = path.join(scratch, `zarolt-${browserName}.xlsx`);
      fs.writeFileSync(locked, Buffer.concat([Buffer.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]), Buffer.alloc(504)]));
      const old = path.join(scratch, `regi-${browserName}.xls`);
      fs.copyFileSync(locked, old);
      const fake = path.join(scratch, `nem-munkafuzet-${browserName}.xlsx`);
      fs.writeFileSync(fake, 'Kovacs Anna 101 2 8 1 9 3 7 2 6 1 10\n');
      for (const [file, why] of [[locked, /jelszóval védett munkafüzet/], [old, /régi Excel-formátumú munkafüzet \(\.xls\).*\.xlsx-ként/],
        [fake, /a neve szerint munkafüzet, de a tartalma nem az/]]) {
        const got = await evaluateFile(session, file);
        assert.match(got.error, why, file);
        assert.equal(got.resultShown, false, `${file}: not run as text`);
      }
      // A report of windows-1250 names says so, and is offered in UTF-8 too.
      await evaluateFile(session, at('exam-tab-1250.txt'));
      const offered = await session.evaluate(async () => ({
        link: document.getElementById('download').textContent,
        utf8Shown: !document.getElementById('download-utf8-line').hidden,
        utf8: await (await VizsgaPage.downloads().utf8()).text(),
      }));
      assert.match(offered.link, /windows-1250 kódolással/);
      assert.equal(offered.utf8Shown, true);
      assert.equal(offered.utf8, new TextDecoder('windows-1250').decode(native(at('exam-tab-1250.txt')).stdout));
      const plainUtf8 = await evaluateFile(session, at('exam-input.txt'));
      assert.equal(plainUtf8.resultShown, true);
      assert.deepEqual(await session.evaluate(() => [document.getElementById('download').textContent,
        document.getElementById('download-utf8-line').hidden]), ['A jelentés letöltése (.txt)', true]);
      // Tabs read right as they are, in windows-1250 or in UTF-16: no table needed.
      const shown = (await evaluateFile(session, at('exam-input.txt'))).shown;
      for (const file of ['exam-tab-1250.txt', 'exam-utf16.txt']) {
        const got = await evaluateFile(session, at(file));
        assert.equal(got.notices, null, `${file}: no notice`);
        assert.equal(got.shown.replace('\uFEFF', ''), shown, `${file}: shown`);
      }
    });

    test('hostile workbooks end within seconds, each with a reason in Hungarian, and fetch nothing', async () => {
      const dir = fs.mkdtempSync(path.join(scratch, 'hostile_'));
      // Where the page would ask if it fetched the external entity.
      const entity = `http://127.0.0.1:9/vizsga-entity-${browserName}`;
      const made = spawnSync('python3', [path.join(root, 'tests/browser/fixtures/hostile.py'), dir, entity]);
      assert.equal(made.status, 0, String(made.stderr));
      const cases = [
        ['far-column.xlsx', /\(XFE9\) az utolsó oszlopon \(XFD\) túl áll/],
        ['far-row.xlsx', /az 1048577\. sort is leírja/],
        ['columns.ods', /az utolsó oszlopon túl is tart értéket/],
        ['rows.ods', /több sort ír le, mint ahány egy munkalapnak lehet/],
        ['bomb.xlsx', /kibontva gyanúsan nagy: több mint 250-szer akkora/],
        ['truncated.xlsx', /csonka/],
        ['wrong-size.xlsx', /csonka/],
        ['entity.xlsx', /hibás XML|munkalap üres|nincs vizsgázó/],
        ['bad-string.xlsx', /az A2 cella a munkafüzet egy olyan szövegére hivatkozik, amely nincs benne/],
        ['blank-number.xlsx', /a D2 cella szám, de a fájl nem tárolja az értékét/],
        ['no-value.ods', /a D2 cella szám, de a fájl nem tárolja az értékét/],
        ['crc.xlsx', /\(xl\/worksheets\/sheet1\.xml\) sérült: nem az, amit a zip-fájl tartalomjegyzéke leír/],
        ['changed.xlsx', /\(xl\/worksheets\/sheet1\.xml\) sérült: nem az, amit a zip-fájl tartalomjegyzéke leír/],
        ['cut.ods', /\(content\.xml\) hibás XML/],
        ['far-column-noref.xlsx', /\(XFE9\) az utolsó oszlopon \(XFD\) túl áll/],
        ['bad-date.xlsx', /a D2 cella dátum, de a fájl „tegnap” értéket tárol hozzá, ami nem dátum/],
        ['spaces.ods', /az A2 cellában több karakter állna, mint amennyi egy cellába fér/],
        ['repeat-columns.ods', /cella ismétlésszáma \(„-5”\) nem pozitív egész szám/],
        ['repeat-rows.ods', /a 2\. sorának ismétlésszáma \(„2\.5”\) nem pozitív egész szám/],
        ['many-parts.xlsx', /részei kibontva együtt gyanúsan nagyok/],
        ['same-part.xlsx', /munkalap üres/],
        ['empty.xlsx', /fájl üres: egyetlen bájt sincs benne/],
        ['rows-order.xlsx', /sorai nem sorrendben állnak a fájlban/],
        ['rows-twice.xlsx', /a 2\. sora kétszer áll a fájlban/],
        ['cp1250.xlsx', /„windows-1250” kódolású, nem UTF-8/],
        ['utf16.xlsx', /„UTF-16” kódolású, nem UTF-8/],
        ['undeclared-1250.xlsx', /nem UTF-8 kódolású szöveget tartalmaz/],
        ['cut-directory.xlsx', /csonka: a zip-fájl tartalomjegyzéke nem sorolja fel minden részét/],
      ];
      for (const [name, why] of cases) {
        const started = Date.now();
        const got = await evaluateFile(session, path.join(dir, name));
        assert.ok(Date.now() - started < 5_000, `${name}: ${Date.now() - started} ms`);
        assert.match(got.error, why, name);
        assert.equal(got.resultShown, false, `${name}: nothing was run`);
      }
      // Members in the zip64 form, as some programs write them, are read; a
      // workbook that opens on a tab that is no sheet's opens on the first.
      for (const name of ['zip64.xlsx', 'active-tab.xlsx']) {
        const got = await evaluateFile(session, path.join(dir, name));
        assert.deepEqual(got.report, native(path.join(root, 'tests/browser/fixtures/exam-input.txt')).stdout, name);
      }
      if (session.seen.requests.length || browserName !== 'webkit') {
        assert.deepEqual(session.seen.requests.filter((url) => url.includes('vizsga-entity')), []);
      }
    });

    test('a workbook is converted in a worker: the page stays responsive, shows its progress, and stops', async () => {
      const dir = fs.mkdtempSync(path.join(scratch, 'large_'));
      for (const rows of ['20000', '300000']) {
        const made = spawnSync('python3', [path.join(root, 'tests/browser/fixtures/large.py'), dir, rows]);
        assert.equal(made.status, 0, String(made.stderr));
      }
      // The page's thread, measured as the longest gap between two ticks of
      // a timer, from the choice to the report.
      await session.evaluate(() => {
        window.gaps = { last: performance.now(), longest: 0 };
        window.ticks = setInterval(() => {
          const now = performance.now();
          window.gaps.longest = Math.max(window.gaps.longest, now - window.gaps.last);
          window.gaps.last = now;
        }, 10);
      });
      const got = await evaluateFile(session, path.join(dir, 'large-20000.xlsx'), LONGEST);
      const longest = await session.evaluate(() => { clearInterval(window.ticks); return window.gaps.longest; });
      assert.deepEqual(got.report, native(path.join(dir, 'large-20000.txt')).stdout, 'the report of the same exam');
      assert.ok(longest < 200, `the page's thread was busy for ${longest} ms at once`);
      // A long conversion shows how far it got, and the stop button ends it.
      await session.evaluate(clear);
      await session.upload(path.join(dir, 'large-300000.ods'));
      const progress = await waitFor(session, () => {
        const text = document.getElementById('progress-text').textContent;
        return !document.getElementById('running').hidden && / sor beolvasva$/.test(text) && text;
      }, 60_000);
      assert.match(progress, /^\d+ MB kibontva, [\d\s]+ sor beolvasva$/);
      await session.click('#stop');
      const stopped = await session.evaluate(() => ({
        status: document.getElementById('status').textContent,
        running: !document.getElementById('running').hidden,
        table: !document.getElementById('table').hidden,
      }));
      assert.deepEqual(stopped, { status: 'A kiértékelést leállította.', running: false, table: false });
      const next = await evaluateFile(session, path.join(root, 'examples/input.txt'));
      assert.equal(next.summary, EXAMPLE_SUMMARY);
    });

    test('a name cannot rearrange a line: each is isolated, and a notice shows its direction marks', async () => {
      // U+202E (right-to-left override) in a name, and in words that end the file.
      const file = path.join(scratch, `irany-${browserName}.txt`);
      fs.writeFileSync(file, 'Anna \u202EKovacs 203 1 1 1 1 1 1 1 1 1 1\nBela\u202E Nagy\n');
      const got = await evaluateFile(session, file);
      const shown = await session.evaluate(() => ({
        report: [...document.querySelectorAll('#report bdi')].map((e) => e.textContent),
        summary: [...document.querySelectorAll('#summary bdi')].map((e) => e.textContent),
        table: [...document.querySelectorAll('#results-table tbody bdi')].map((e) => e.textContent),
      }));
      assert.deepEqual(shown, { report: ['Anna \u202EKovacs', 'Anna \u202EKovacs'], summary: ['Anna \u202EKovacs'],
        table: ['Anna \u202EKovacs'] });
      assert.equal(got.shown, `${HEADING}\nAnna \u202EKovacs 203\n${WINNER}Anna \u202EKovacs`);
      assert.match(got.notices[0], /„Bela\[U\+202E\] Nagy”/);
      // The downloaded bytes are the program's.
      assert.deepEqual(got.report, native(file).stdout);
    });

    test('a .csv that is no table says why: a quote never closed, or a file too large', async () => {
      const open = path.join(scratch, `nyitott-${browserName}.csv`);
      fs.writeFileSync(open, 'Kovács Anna;101;2;8;1;9;3;7;2;6;1;10\n"Nagy Béla;102;2;5;1;0;3;6;2;7;1;8\n');
      const got = await evaluateFile(session, open);
      assert.match(got.error, /a 2\. sorban kezdődő idézőjel sehol sincs lezárva/);
      const large = path.join(scratch, `nagy-${browserName}.csv`);
      fs.writeFileSync(large, 'Kovács Anna;101;2;8;1;9;3;7;2;6;1;10\n'.repeat(1_800_000));
      const big = await evaluateFile(session, large);
      assert.match(big.error, /túl nagy \(\d+ MB; az oldal legfeljebb 64 MB-ot olvas táblázatként\)/);
      fs.rmSync(large);
    });

    test('each name is shown from UTF-8, or else from windows-1250', async () => {
      // Éva in UTF-8; Őrs in windows-1250, where 0xD5 is Ő; any file name.
      const file = path.join(scratch, `vegyes kódolás ${browserName}.txt`);
      fs.writeFileSync(file, Buffer.concat([
        Buffer.from('\u00c9va 1 1 1 1 1 1 1 1 1 1 1\r\n', 'utf8'),
        Buffer.from([0xd5]), Buffer.from('rs 2 1 1 1 1 1 1 1 1 1 2\r\n', 'latin1'),
      ]));
      const got = await evaluateFile(session, file);
      assert.equal(got.shown, `${HEADING}\n\u00c9va 1\n\u0150rs 2\n${WINNER}\u0150rs`);
      assert.deepEqual(got.report, Buffer.concat([
        Buffer.from(`${HEADING}\n\u00c9va 1\n`, 'utf8'), Buffer.from([0xd5]),
        Buffer.from(`rs 2\n${WINNER}`, 'latin1'), Buffer.from([0xd5]), Buffer.from('rs', 'latin1'),
      ]));
      assert.equal(got.downloadName, `vizsgaeredmeny-vegyes kódolás ${browserName}.txt`);
    });

    test('a file deleted after it was chosen ends with a message within a second', async () => {
      // Large enough that the run is still reading when the file goes.
      const file = path.join(scratch, `torolt-${browserName}.txt`);
      fs.writeFileSync(file, 'Hosszu Nev 1 1 1 1 1 1 1 1 1 1 1\n'.repeat(1_500_000));
      await session.evaluate(clear);
      await session.upload(file);
      fs.rmSync(file);
      const deleted = Date.now();
      await waitFor(session, ended, 30_000);
      const got = await session.evaluate(pageState);
      // Either the page could not read it at all, or the program's read failed.
      assert.match(got.error, /nem olvasható|Fájlolvasási hiba/, got.error || got.status);
      assert.ok(Date.now() - deleted < 1_000 + 500, 'a message within a second (and the polling)');
      assert.equal(got.running, false);
      // The control takes the next file.
      const next = await evaluateFile(session, path.join(root, 'examples/input.txt'));
      assert.equal(next.summary, EXAMPLE_SUMMARY);
    });

    test('a large exam shows its progress, the first lines and the winner', async () => {
      // 400,000 entrants who all passed; the one in the middle has the most points.
      const count = 400_000;
      const best = count / 2;
      const file = path.join(scratch, `large-${browserName}.txt`);
      const lines = [];
      for (let i = 1; i <= count; i++) {
        lines.push(`Nev${i} ${i} 1 1 1 1 1 1 1 1 1 ${i === best ? 9 : 1}`);
      }
      fs.writeFileSync(file, lines.join('\n') + '\n');
      await session.evaluate(() => {
        window.progressSeen = false;
        const running = document.getElementById('running');
        new MutationObserver(() => { if (!running.hidden) window.progressSeen = true; })
          .observe(running, { attributes: true });
      });
      const got = await evaluateFile(session, file, LONGEST);
      assert.equal(await session.evaluate(() => window.progressSeen), true, 'progress bar shown');
      const shownLines = got.shown.split('\n');
      assert.equal(shownLines.length, 1 + 1000 + 1 + 1, 'heading, 1000 lines, an ellipsis, winner');
      assert.equal(shownLines[1000], 'Nev1000 1000');
      assert.equal(shownLines.at(-1), `${WINNER}Nev${best}`);
      assert.match(got.more, /első 1\s?000 sor látszik; további 399\s?000 sor/);
      assert.match(got.summary, /^400\s?000 vizsgázó, ebből 400\s?000 sikeres\. Legtöbb pont \([\d\s]+\): Nev200000\.$/);
      const report = got.report.toString('latin1');
      assert.ok(report.endsWith(`Nev${count} ${count}\n${WINNER}Nev${best}`));
      assert.equal(report.split('\n').length, count + 2);
    });

    test('the stop button ends a long run, and the next run starts afresh', async () => {
      const file = path.join(scratch, `long-${browserName}.txt`);
      fs.writeFileSync(file, 'Hosszu Nev 1 1 1 1 1 1 1 1 1 1 1\n'.repeat(2_000_000));
      await session.evaluate(clear);
      await session.upload(file);
      await waitFor(session, () => !document.getElementById('running').hidden, 30_000);
      await session.click('#stop');
      const stopped = await session.evaluate(() => ({
        status: document.getElementById('status').textContent,
        running: !document.getElementById('running').hidden,
        result: !document.getElementById('result').hidden,
        focused: document.activeElement.id,
      }));
      assert.deepEqual(stopped, { status: 'A kiértékelést leállította.', running: false, result: false, focused: 'file' });
      const got = await evaluateFile(session, path.join(root, 'examples/input.txt'));
      assert.equal(got.summary, EXAMPLE_SUMMARY);
    });

    test('on a 375 px screen the summary is in view, each entrant a card, every control big enough to tap', { skip: chromiumOnly }, async () => {
      const { page } = session;
      await page.setViewport({ width: 375, height: 740 });
      try {
        // The winner's long name is the line that a narrow box used to cut;
        // the tasks worth no points after it have hidden texts in the table.
        const file = path.join(scratch, `keskeny-${browserName}.txt`);
        fs.writeFileSync(file, 'Horvath Zsofia Katalin Erzsebet Margit 105 2 10 1 10 3 9 2 8 1 5\n' +
          'Kiss Anna 106 1 0 1 1 1 1 1 1 1 0\n');
        await evaluateFile(session, file);
        const view = await session.evaluate(() => {
          const box = document.getElementById('summary').getBoundingClientRect();
          const report = document.getElementById('report');
          return { top: box.top, bottom: box.bottom, height: innerHeight,
            scrollWidth: report.scrollWidth, clientWidth: report.clientWidth,
            pageWidth: document.documentElement.scrollWidth, width: innerWidth };
        });
        assert.ok(view.top >= 0 && view.bottom <= view.height, `summary at ${view.top}..${view.bottom} of ${view.height}`);
        assert.equal(view.scrollWidth, view.clientWidth, 'the report box does not scroll sideways');
        assert.ok(view.pageWidth <= view.width, 'nor does the page');
        // Each entrant is a card: the name, the total, the place and the
        // result in one view, with no sideways scroll; a failed one tinted.
        const cards = await session.evaluate(() => [...document.querySelectorAll('#results-table tbody tr')].map((tr) => {
          const rect = (i) => tr.cells[i].getBoundingClientRect();
          const seen = [1, 8, 9, 10].map(rect);
          return { inView: seen.every((r) => r.left >= 0 && r.right <= innerWidth && r.width > 0),
            height: tr.getBoundingClientRect().height, tint: getComputedStyle(tr).backgroundColor,
            failed: tr.classList.contains('failed') };
        }));
        assert.equal(cards.length, 2);
        for (const card of cards) {
          assert.ok(card.inView && card.height < 200, JSON.stringify(card));
          assert.equal(card.tint !== 'rgba(0, 0, 0, 0)', card.failed, JSON.stringify(card));
        }
        // Every control to tap is 44 px high at least, and a link to each
        // part of the results stands at the top.
        const small = await session.evaluate(() => [...document.querySelectorAll('button, a, input[type=file], label.inline')]
          .filter((e) => e.getClientRects().length && e.getBoundingClientRect().height < 44 && !e.closest('#about, th'))
          .map((e) => e.id || e.textContent.trim().slice(0, 30)));
        assert.deepEqual(small, []);
        assert.deepEqual(await session.evaluate(() => [...document.querySelectorAll('#jump a')].map((a) => a.hash)),
          ['#result-title', '#statistics-title', '#results-title']);
        const pageWidth = await session.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(pageWidth <= view.width, `the page is ${pageWidth} px wide with the table`);
      } finally {
        await page.setViewport({ width: 800, height: 600 });
      }
    });

    test('on a wide screen a message stands in the column of the text', { skip: chromiumOnly }, async () => {
      const { page } = session;
      await page.setViewport({ width: 1280, height: 800 });
      try {
        // An error's and a status's own margins once set them at the page's
        // left edge, outside the column.
        await session.evaluate(() => {
          document.getElementById('error').textContent = 'Hiba.';
          const status = document.getElementById('status');
          status.textContent = 'Állapot.';
          status.classList.remove('visually-hidden'); // shown, as when the report does not say it
        });
        const lefts = await session.evaluate(() => ['drop', 'status', 'error']
          .map((id) => Math.round(document.getElementById(id).getBoundingClientRect().left)));
        assert.deepEqual(lefts, [lefts[0], lefts[0], lefts[0]], `left edges of drop, status, error: ${lefts}`);
        assert.ok(lefts[0] > 100, `the column is centred: ${lefts[0]}`);
      } finally {
        await session.evaluate(() => { document.getElementById('status').textContent = ''; });
        await session.evaluate(clear);
        await page.setViewport({ width: 800, height: 600 });
      }
    });

    test('printed: the title, the file, the date, the summary, the report, the statistics and the table, no control', { skip: chromiumOnly }, async () => {
      const { page } = session;
      await evaluateFile(session, path.join(root, 'examples/input.txt'));
      await page.emulateMediaType('print');
      try {
        const printed = await session.evaluate(() => {
          const shows = (element) => element.getClientRects().length > 0 &&
            getComputedStyle(element).visibility !== 'hidden';
          const controls = [...document.querySelectorAll('input, button, progress, a')];
          return {
            controls: controls.filter(shows).map((element) => element.id || element.tagName),
            shown: ['summary', 'source', 'report', 'statistics', 'histogram', 'results-table']
              .filter((id) => shows(document.getElementById(id))),
            title: shows(document.querySelector('h1')),
            // The table's header on every page, no row split between two.
            header: getComputedStyle(document.querySelector('#results-table thead')).display,
            rows: getComputedStyle(document.querySelector('#results-table tbody tr')).breakInside,
            columns: [...document.querySelectorAll('#results-table thead th')].map((th) => th.innerText.trim()),
            pager: shows(document.getElementById('pager')),
          };
        });
        assert.deepEqual(printed, { controls: [],
          shown: ['summary', 'source', 'report', 'statistics', 'histogram', 'results-table'], title: true,
          header: 'table-header-group', rows: 'avoid', pager: false,
          columns: ['Sorszám', 'Név', 'Chipszám', '1. feladat', '2. feladat', '3. feladat', '4. feladat',
            '5. feladat', 'Összpontszám', 'Helyezés', 'Eredmény'] });
        // On paper the colours are the light scheme's, even from a dark screen.
        // Both at once: each of puppeteer's calls sets the other back.
        const client = await page.createCDPSession();
        await client.send('Emulation.setEmulatedMedia',
          { media: 'print', features: [{ name: 'prefers-color-scheme', value: 'dark' }] });
        const colours = await session.evaluate(() => ({
          dark: matchMedia('(prefers-color-scheme: dark)').matches, print: matchMedia('print').matches,
          text: getComputedStyle(document.getElementById('summary')).color,
          background: getComputedStyle(document.body).backgroundColor,
          accent: getComputedStyle(document.documentElement).getPropertyValue('--accent').trim(),
          error: getComputedStyle(document.documentElement).getPropertyValue('--error').trim() }));
        assert.deepEqual(colours, { dark: true, print: true, text: 'rgb(0, 0, 0)', background: 'rgba(0, 0, 0, 0)',
          accent: '#0b5cad', error: '#b00020' });
        await client.send('Emulation.setEmulatedMedia', { media: 'print', features: [] });
        // Chosen so, only the summary and the statistics.
        const summaryOnly = await session.evaluate(() => {
          document.getElementById('print-summary').click();
          const shows = (id) => document.getElementById(id).getClientRects().length > 0;
          const got = ['summary', 'report', 'statistics', 'results-table'].filter(shows);
          document.getElementById('print-summary').click();
          return got;
        });
        assert.deepEqual(summaryOnly, ['summary', 'statistics']);
        await client.send('Emulation.setEmulatedMedia', { media: '', features: [] });
        await client.detach();
      } finally {
        await page.emulateMediaType(null);
      }
    });

    test('printed, a report longer than the page shows says what it left out; a table\'s converted lines are not printed', { skip: chromiumOnly }, async () => {
      const { page } = session;
      const file = path.join(scratch, `hosszu-${browserName}.txt`);
      fs.writeFileSync(file, Array.from({ length: 1200 }, (_, i) => `Nev${i} ${i} 1 1 1 1 1 1 1 1 1 1\n`).join(''));
      await evaluateFile(session, file);
      await page.emulateMediaType('print');
      try {
        const more = await session.evaluate(() => document.getElementById('more').getClientRects().length > 0 &&
          document.getElementById('more').textContent);
        assert.match(more, /első 1\s?000 sor látszik/);
        await evaluateFile(session, path.join(root, 'tests/browser/fixtures/exam.xlsx'));
        assert.deepEqual(await session.evaluate(() => ['table-summary', 'table-preview']
          .map((id) => document.getElementById(id).getClientRects().length > 0)), [true, false]);
      } finally {
        await page.emulateMediaType(null);
      }
    });

    test('axe finds no accessibility fault, with a report, the statistics and the table shown, in light and dark', { skip: puppeteerOnly }, async () => {
      const { page } = session;
      await evaluateFile(session, path.join(root, 'examples/input.txt'));
      assert.equal(await session.evaluate(() => !document.getElementById('results').hidden &&
        !document.getElementById('statistics').hidden), true, 'the statistics and the table are shown');
      await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
      const schemes = browserName === 'chrome' ? ['light', 'dark'] : ['light'];
      for (const scheme of schemes) {
        if (browserName === 'chrome') {
          await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        }
        const violations = await page.evaluate(async () =>
          (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`));
        assert.deepEqual(violations, [], scheme);
      }
      if (browserName === 'chrome') await page.emulateMediaFeatures([]);
    });

    test('served over http, the page gives the same bytes', async () => {
      // A worker may read the file there in every engine.
      const server = http.createServer((request, response) => {
        response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
        response.end(fs.readFileSync(pagePath));
      });
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      served = `http://127.0.0.1:${server.address().port}/vizsga.html`;
      try {
        await session.goto(served);
        const exam = path.join(root, 'examples/input.txt');
        const got = await evaluateFile(session, exam);
        assert.deepEqual(got.report, native(exam).stdout);
        assert.equal(got.summary, EXAMPLE_SUMMARY);
      } finally {
        await session.goto(pathToFileURL(pagePath).href);
        server.close();
      }
    });

    test('a fault in any worker ends its run with a message in Hungarian, and the next run starts afresh', async () => {
      const fixtures = path.join(root, 'tests/browser/fixtures');
      // Each worker's script, as the page makes its workers of it, throws on
      // the first message of a kind: the reading of a workbook, its
      // inflation, the check of what was inflated, the program's run; or
      // the program's as it loads, which it does while a workbook is read,
      // before the run needs it.
      const ranFault = /^A kiértékelés váratlan hibával leállt\. Ez az oldal hibája lehet, nem a fájlé/;
      for (const [kind, file, said] of [['workbook', 'exam.xlsx', /munkafüzet beolvasása váratlan hibával leállt/],
        ['inflate', 'exam.xlsx', /munkafüzet beolvasása váratlan hibával leállt/],
        ['reckon', 'exam.ods', /munkafüzet beolvasása váratlan hibával leállt/],
        ['run', 'exam-input.txt', ranFault], ['load', 'exam.xlsx', ranFault]]) {
        await session.goto(pathToFileURL(pagePath).href);
        await session.evaluate((faulty) => {
          if (faulty === 'load') {
            document.getElementById('program-worker').textContent += ";throw new TypeError('injected fault');";
            return;
          }
          for (const id of ['convert-worker', 'program-worker']) {
            document.getElementById(id).textContent += `;{ const inner = onmessage; onmessage = (e) => {
              if (e.data.kind === '${faulty}') throw new TypeError('injected fault'); return inner(e); }; }`;
          }
        }, kind);
        const got = await evaluateFile(session, path.join(fixtures, file));
        assert.match(got.error, said, kind);
        assert.doesNotMatch(got.error, /injected|TypeError|undefined|null|NaN/, `${kind}: the engine's words are not shown`);
        assert.equal(got.running, false, `${kind}: the run ended`);
        assert.equal(got.resultShown, false, `${kind}: no report`);
      }
      await session.goto(pathToFileURL(pagePath).href);
      const next = await evaluateFile(session, path.join(root, 'examples/input.txt'));
      assert.equal(next.summary, EXAMPLE_SUMMARY);
    });

    test('the page asked for nothing but itself, and complained of nothing', async () => {
      assert.deepEqual(await session.complaints(), []);
      if (browserName === 'webkit') return; // its driver passes no requests back
      const { page, seen } = session;
      const others = seen.requests.filter((url) => url !== pathToFileURL(pagePath).href &&
        url !== served && !url.startsWith('blob:'));
      assert.deepEqual(others, []);
      const resources = await page.evaluate(() =>
        performance.getEntriesByType('resource').map((entry) => entry.name));
      assert.deepEqual(resources, []);
    });
  });
}
