// WebKit, the engine of Safari, driven through WebKitWebDriver and its
// MiniBrowser over plain W3C WebDriver: just what the page's tests need.
// MiniBrowser needs a display; run the tests under xvfb-run.
//
//   WEBKIT_DRIVER   the driver (default: WebKitWebDriver on the PATH)
//   MINIBROWSER     the browser (default: where Debian's libwebkit2gtk-4.1-0 puts it)

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';

const MINIBROWSERS = [
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/libexec/webkit2gtk-4.1/MiniBrowser',
];

export function miniBrowser() {
  return process.env.MINIBROWSER || MINIBROWSERS.find((candidate) => fs.existsSync(candidate)) || null;
}

// A port that no one listens on now.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// One WebDriver call; a driver that does not answer within it has lost its
// browser, and the call fails instead of waiting on.
const CALL_LIMIT = 120_000;

// Every driver started, and with it its browser (each in a process group of
// its own), is ended when this process exits, however it exits.
const started = new Set();
function endGroup(child) {
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch (e) {
    // Already gone.
  }
  started.delete(child);
}
process.on('exit', () => { for (const child of started) endGroup(child); });

// One MiniBrowser window with its driver, and the calls the tests make.
export class WebKitPage {
  static async launch(driverPath) {
    const port = await freePort();
    const driver = spawn(driverPath, [`--port=${port}`], { stdio: 'ignore', detached: true });
    started.add(driver);
    const page = new WebKitPage(driver, `http://127.0.0.1:${port}`);
    // The driver takes a moment to listen.
    for (let tries = 0; ; tries++) {
      try {
        await fetch(`${page.base}/status`, { signal: AbortSignal.timeout(2_000) });
        break;
      } catch (e) {
        if (tries > 100) throw new Error('WebKitWebDriver does not answer');
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    const session = await page.call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'MiniBrowser',
          // With args given, --automation must be among them, or the
          // session is never made.
          'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
        },
      },
    });
    page.session = `/session/${session.sessionId}`;
    return page;
  }

  constructor(driver, base) {
    this.driver = driver;
    this.base = base;
    this.session = null;
  }

  async call(method, path, body, limit = CALL_LIMIT) {
    const response = await fetch(this.base + path, {
      method,
      signal: AbortSignal.timeout(limit),
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  goto(url) {
    return this.call('POST', `${this.session}/url`, { url });
  }

  // Runs fn(...args) in the page, awaits what it returns, and returns that,
  // as JSON carries it.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn.toString()})(...Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`;
    const result = await this.call('POST', `${this.session}/execute/async`, { script, args });
    if (result.error) throw new Error(result.error);
    return result.value;
  }

  async element(selector) {
    const found = await this.call('POST', `${this.session}/element`, { using: 'css selector', value: selector });
    return found[ELEMENT];
  }

  async uploadFile(selector, file) {
    const id = await this.element(selector);
    await this.call('POST', `${this.session}/element/${id}/value`, { text: file });
  }

  async click(selector) {
    const id = await this.element(selector);
    await this.call('POST', `${this.session}/element/${id}/click`, {});
  }

  async close() {
    try {
      if (this.session) await this.call('DELETE', this.session, undefined, 10_000);
    } finally {
      endGroup(this.driver);
    }
  }
}
