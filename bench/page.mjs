// Times the page vizsga.html in headless Chromium (or Firefox) on one exam
// file: from choosing the file to the finished report, the median of
// several runs; and the tab's peak memory: the resident memory of the
// browser's largest process, the one that runs the page and its workers
// (read from /proc, so on Linux only).
//
//   node bench/page.mjs PAGE FILE [RUNS] [chrome|firefox]
//
// Prints the seconds, then the tab's peak memory in MB where it is known.
//
// puppeteer-core comes from the browser test's packages (npm ci in
// tests/browser).

import fs from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'tests', 'browser', 'package.json'));
const { default: puppeteer } = await import(pathToFileURL(require.resolve('puppeteer-core')).href);

const [pagePath, file, runs = '3', engine = 'chrome'] = process.argv.slice(2);
const find = (name) => (process.env.PATH || '').split(path.delimiter)
  .map((dir) => path.join(dir, name)).find((candidate) => fs.existsSync(candidate));
const browser = await puppeteer.launch(engine === 'firefox'
  ? { browser: 'firefox', executablePath: process.env.FIREFOX || find('firefox-esr'), headless: true,
    protocolTimeout: 900_000 }
  : { browser: 'chrome', executablePath: process.env.CHROMIUM || find('chromium'), headless: true,
    protocolTimeout: 900_000, args: ['--disable-gpu', '--disable-background-networking',
      '--enable-precise-memory-info', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])] });
// The resident memory of each process under the browser's, in bytes.
function processes(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The parent is the second field after the name, which stands in parentheses.
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (e) {
      // gone meanwhile
    }
  }
  const sizes = [];
  for (let todo = [root]; todo.length;) {
    const pid = todo.pop();
    todo.push(...(children.get(pid) || []));
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      sizes.push(Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] || 0) * 1024);
    } catch (e) {
      // gone meanwhile
    }
  }
  return sizes;
}
const measured = os.platform() === 'linux' && browser.process() !== null;
let peak = 0;
const sampler = measured ? setInterval(() => {
  peak = Math.max(peak, ...processes(browser.process().pid));
}, 50) : null;

try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.resolve(pagePath)).href);
  const times = [];
  for (let i = 0; i < Number(runs); i++) {
    // As a click on the control does: the same file chosen again is a new run.
    await page.evaluate(() => {
      document.getElementById('result').hidden = true;
      document.getElementById('file').value = '';
    });
    const input = await page.$('#file');
    const start = process.hrtime.bigint();
    await input.uploadFile(path.resolve(file));
    // Polled with evaluate: the page's policy forbids the eval that
    // waitForFunction may use.
    while (await page.evaluate(() => document.getElementById('result').hidden)) {
      if (process.hrtime.bigint() - start > 600_000_000_000n) throw new Error('no report in 600 s');
      const error = await page.evaluate(() => document.getElementById('error').textContent);
      if (error) throw new Error(error);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  times.sort((a, b) => a - b);
  console.log(times[Math.floor(times.length / 2)].toFixed(3) + (measured ? ` ${Math.round(peak / 1e6)}` : ''));
} finally {
  clearInterval(sampler);
  await browser.close();
}
