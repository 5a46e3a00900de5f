import puppeteer from 'puppeteer-core';
const [page_, file, product = 'chrome'] = process.argv.slice(2);
const browser = await puppeteer.launch(product === 'chrome' ? { executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], protocolTimeout: 900000 } : { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', protocolTimeout: 900000 });
for (let round = 0; round < 3; round++) {
const page = await browser.newPage();
await page.goto('file://' + page_);
const input = await page.$('#file');
const t0 = Date.now();
await input.uploadFile(file);
let last = ''; const marks = [];
for (;;) {
  const [status, done] = await page.evaluate(() => [document.getElementById('status').textContent.slice(0, 30) + '|' + document.getElementById('error').textContent.slice(0, 80), !document.getElementById('result').hidden || document.getElementById('error').textContent]);
  if (status !== last) { marks.push([Date.now() - t0, status]); last = status; }
  if (done) break;
  await new Promise((r) => setTimeout(r, 20));
}
marks.push([Date.now() - t0, 'done']);
console.log(JSON.stringify(marks));
await page.close();
}
await browser.close();
