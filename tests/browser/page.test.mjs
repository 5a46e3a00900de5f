// vizsga.html in headless Chromium and Firefox, opened from file:// as a
// user would open it. Each exam file is chosen in the page; the downloaded
// report must be the bytes that the native program writes on Linux, the
// status must be the same, and the page must make no request at all.
//
//   VIZSGA_PAGE    the page (default: build/web/vizsga.html)
//   VIZSGA_NATIVE  the Linux program, the oracle (default: build/dev/vizsga)
//   CHROMIUM, FIREFOX  the browsers (default: chromium and firefox-esr on the PATH)

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const require = createRequire(import.meta.url);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const pagePath = path.resolve(process.env.VIZSGA_PAGE || path.join(root, 'build/web/vizsga.html'));
const nativePath = path.resolve(process.env.VIZSGA_NATIVE || path.join(root, 'build/dev/vizsga'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_browser_'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

const HEADING = 'A sikeres vizsgat tett gorpak:';
const WINNER = 'A legtobb pontot elert gorpa neve: ';

function onPath(...names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// Every exam of the seed corpus (the inputs of the test tables) and the
// bundled example, with what the native program makes of each.
function exams() {
  const corpus = path.join(root, 'fuzz/corpus');
  const files = fs.readdirSync(corpus).sort().map((name) => path.join(corpus, name));
  files.push(path.join(root, 'examples/input.txt'));
  return files.map((file) => {
    const dir = fs.mkdtempSync(path.join(scratch, 'native_'));
    fs.copyFileSync(file, path.join(dir, 'input.txt'));
    const run = spawnSync(nativePath, [], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
    assert.equal(run.error, undefined, `${nativePath} runs`);
    return { name: path.basename(file), file, stdout: run.stdout, status: run.status };
  });
}

function launchOptions(browser) {
  const asRoot = process.getuid?.() === 0;
  if (browser === 'chrome') {
    return {
      browser,
      executablePath: process.env.CHROMIUM || onPath('chromium', 'chromium-browser'),
      headless: true,
      // No background traffic of the browser's own, and no sandbox as root,
      // where Chromium will not start with one.
      args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run', ...(asRoot ? ['--no-sandbox'] : [])],
    };
  }
  return { browser, executablePath: process.env.FIREFOX || onPath('firefox-esr', 'firefox'), headless: true };
}

// One browser with the page open, and everything the page asked for or
// complained about.
async function openPage(browserName) {
  const browser = await puppeteer.launch(launchOptions(browserName));
  const page = await browser.newPage();
  const seen = { requests: [], complaints: [] };
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('console', (message) => {
    if (/Content.Security.Policy|Refused to/i.test(message.text())) seen.complaints.push(message.text());
  });
  page.on('pageerror', (error) => seen.complaints.push(String(error.message || error)));
  await page.goto(pathToFileURL(pagePath).href);
  return { browser, page, seen };
}

// Chooses the file in the page and waits for the run to end.
async function evaluateFile(page, file, timeout = 60_000) {
  await page.evaluate(() => { document.getElementById('result').hidden = true; });
  const input = await page.$('#file');
  await input.uploadFile(file);
  await page.waitForFunction(() => !document.getElementById('result').hidden, { timeout });
  return page.evaluate(async () => {
    const link = document.getElementById('download');
    // The bytes as a string of one character each, which crosses to the
    // test far more cheaply than an array of numbers.
    const bytes = new Uint8Array(await link.report.arrayBuffer());
    let report = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      report += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return {
      report,
      shown: document.getElementById('report').textContent,
      status: document.getElementById('status').textContent,
      more: document.getElementById('more').hidden ? null : document.getElementById('more').textContent,
      notices: document.getElementById('notices').hidden ? null
        : [...document.getElementById('notices').children].map((p) => p.textContent),
      downloadName: link.getAttribute('download'),
    };
  });
}

for (const browserName of (process.env.BROWSERS || 'chrome,firefox').split(',')) {
  describe(`vizsga.html in ${browserName === 'chrome' ? 'Chromium' : 'Firefox'}`, () => {
    let session;
    before(async () => { session = await openPage(browserName); });
    after(async () => { await session?.browser.close(); });

    test('every exam gives the native program\'s bytes and status', async () => {
      for (const exam of exams()) {
        const got = await evaluateFile(session.page, exam.file);
        assert.deepEqual(Buffer.from(got.report, 'latin1'), exam.stdout, `${exam.name}: downloaded report`);
        if (exam.status === 0) {
          assert.match(got.status, /^Kész/, `${exam.name}: status`);
        } else {
          assert.match(got.status, new RegExp(`kilépési állapot: ${exam.status}\\)`), exam.name);
        }
        assert.equal(got.downloadName, 'jelentes.txt');
      }
    });

    test('the bundled example is shown as the program writes it', async () => {
      const got = await evaluateFile(session.page, path.join(root, 'examples/input.txt'));
      const expected = fs.readFileSync(path.join(root, 'examples/expected-output.txt'), 'latin1');
      assert.equal(got.shown, expected);
      assert.equal(got.status, 'Kész: 8 sikeres vizsgázó. (input.txt)');
    });

    test('each name is shown from UTF-8, or else from windows-1250', async () => {
      // Éva in UTF-8; Őrs in windows-1250, where 0xD5 is Ő; any file name.
      const file = path.join(scratch, `vegyes kódolás ${browserName}.txt`);
      fs.writeFileSync(file, Buffer.concat([
        Buffer.from('\u00c9va 1 1 1 1 1 1 1 1 1 1 1\r\n', 'utf8'),
        Buffer.from([0xd5]), Buffer.from('rs 2 1 1 1 1 1 1 1 1 1 2\r\n', 'latin1'),
      ]));
      const got = await evaluateFile(session.page, file);
      assert.equal(got.shown, `${HEADING}\n\u00c9va 1\n\u0150rs 2\n${WINNER}\u0150rs`);
      assert.deepEqual(Buffer.from(got.report, 'latin1'), Buffer.concat([
        Buffer.from(`${HEADING}\n\u00c9va 1\n`, 'utf8'), Buffer.from([0xd5]),
        Buffer.from(`rs 2\n${WINNER}`, 'latin1'), Buffer.from([0xd5]), Buffer.from('rs', 'latin1'),
      ]));
    });

    test('the notices tell what part of a file was not read', async () => {
      const cases = [
        ['tizedesvesszo', 'A 1 1 1 1 1 1 1 1 1 1 1\nB 2 1\n1 1\n 1 9,5 1 1 1 1 1 1\nC 3 1 1 1 1 1 1 1 1 1 1\n',
          'Figyelem: az input.txt 4. sorában a(z) „9,5” nem egész szám, ezért a beolvasás itt véget ért;'],
        // A name of windows-1250 bytes (0xD5 is Ő) is quoted in its own letters.
        ['pontosvesszo', Buffer.concat([Buffer.from('Kiss '), Buffer.from([0xd5]), Buffer.from('rs;201;2;5\r\n')]),
          'Figyelem: az input.txt végén álló „Kiss Őrs;201;2;5” szövegből nem lett vizsgázó'],
        ['ures', '', 'Figyelem: az input.txt üres.'],
      ];
      for (const [name, content, notice] of cases) {
        const file = path.join(scratch, `${name}-${browserName}.txt`);
        fs.writeFileSync(file, content);
        const got = await evaluateFile(session.page, file);
        assert.equal(got.notices?.length, 1, `${name}: one notice`);
        assert.ok(got.notices[0].startsWith(notice), `${name}: ${got.notices[0]}`);
        assert.match(got.status, /^Kész.*nem értékelte/, `${name}: status`);
      }
      const clean = await evaluateFile(session.page, path.join(root, 'examples/input.txt'));
      assert.equal(clean.notices, null, 'no notice for a whole exam');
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
      const { page } = session;
      await page.evaluate(() => {
        window.progressSeen = false;
        const running = document.getElementById('running');
        new MutationObserver(() => { if (!running.hidden) window.progressSeen = true; })
          .observe(running, { attributes: true });
      });
      const got = await evaluateFile(page, file, 300_000);
      assert.equal(await page.evaluate(() => window.progressSeen), true, 'progress bar shown');
      const shownLines = got.shown.split('\n');
      assert.equal(shownLines.length, 1 + 1000 + 1 + 1, 'heading, 1000 lines, an ellipsis, winner');
      assert.equal(shownLines[1000], 'Nev1000 1000');
      assert.equal(shownLines.at(-1), `${WINNER}Nev${best}`);
      assert.match(got.more, /első 1\s?000 sor látszik; további 399\s?000 sor/);
      const report = got.report;
      assert.ok(report.endsWith(`Nev${count} ${count}\n${WINNER}Nev${best}`));
      assert.equal(report.split('\n').length, count + 2);
    });

    test('the stop button ends a long run, and the next run starts afresh', async () => {
      const file = path.join(scratch, `long-${browserName}.txt`);
      fs.writeFileSync(file, 'Hosszu Nev 1 1 1 1 1 1 1 1 1 1 1\n'.repeat(2_000_000));
      const { page } = session;
      await page.evaluate(() => { document.getElementById('result').hidden = true; });
      await (await page.$('#file')).uploadFile(file);
      await page.waitForFunction(() => !document.getElementById('running').hidden, { timeout: 30_000 });
      await page.click('#stop');
      const after = await page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        running: !document.getElementById('running').hidden,
        result: !document.getElementById('result').hidden,
        focused: document.activeElement.id,
      }));
      assert.deepEqual(after, { status: 'A kiértékelés leállt.', running: false, result: false, focused: 'file' });
      const got = await evaluateFile(page, path.join(root, 'examples/input.txt'));
      assert.equal(got.status, 'Kész: 8 sikeres vizsgázó. (input.txt)');
    });

    test('axe finds no accessibility fault, with a report shown', async () => {
      const { page } = session;
      await evaluateFile(page, path.join(root, 'examples/input.txt'));
      await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
      const violations = await page.evaluate(async () =>
        (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`));
      assert.deepEqual(violations, []);
    });

    test('the page asked for nothing but itself', async () => {
      const { page, seen } = session;
      const others = seen.requests.filter((url) => url !== pathToFileURL(pagePath).href &&
        !url.startsWith('blob:'));
      assert.deepEqual(others, []);
      assert.deepEqual(seen.complaints, []);
      const resources = await page.evaluate(() =>
        performance.getEntriesByType('resource').map((entry) => entry.name));
      assert.deepEqual(resources, []);
    });
  });
}
