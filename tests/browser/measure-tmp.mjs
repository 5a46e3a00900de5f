import puppeteer from 'puppeteer-core';
for (const [product, exe] of [['chrome', '/usr/bin/chromium'], ['firefox', '/usr/bin/firefox-esr']]) {
const browser = await puppeteer.launch(product === 'chrome' ? { executablePath: exe, args: ['--no-sandbox'] } : { browser: 'firefox', executablePath: exe });
const page = await browser.newPage();
await page.goto('file://' + process.argv[2]);
const input = await page.$('input[type=file]');
await input.uploadFile(process.argv[3]);
await page.waitForFunction(() => VizsgaPage.settled && VizsgaPage.settled(), { timeout: 300000, polling: 200 });
const got = await page.evaluate(async () => {
  const sortBy = (key) => { const s = performance.now(); document.querySelector(`#results-table button[data-key="${key}"]`).click(); document.body.getBoundingClientRect(); return Math.round(performance.now() - s); };
  return { kept: VizsgaPage.tableLength(), total: sortBy('total'), name: sortBy('name'), name2: sortBy('name') };
});
console.log(product, got);
await browser.close();
}
