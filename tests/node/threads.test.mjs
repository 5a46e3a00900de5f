// The page's two workers as the page starts them: each from the script
// that the built page holds for it (VIZSGA_PAGE), in a thread of its own
// that has a worker's globals, spoken to only by messages. The converting
// worker reads a workbook, with a second one as its inflater, and the
// program's worker (its bundle, then the program) evaluates the exam that
// came of it. A bundle that is missing, joined in the wrong order, or
// that leans on another's globals fails here, not only in a browser.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';
import { after, test } from 'node:test';

import { root } from '../cases.mjs';
import { DONE, FAILED, INFLATE, RUN, WORKBOOK, movedWith } from '../../web/shared/messages.js';

const pagePath = process.env.VIZSGA_PAGE || path.join(root, 'build/web/vizsga.html');
const page = fs.readFileSync(pagePath, 'utf8');
const fixtures = path.join(root, 'tests/browser/fixtures');
const shim = pathToFileURL(path.join(path.dirname(new URL(import.meta.url).pathname), 'deflate-raw.mjs')).href;

// The text of the page's script element of this id, as a worker is made
// of it: the page undoes nothing in it (a "<\/script" stays as it is).
function script(id) {
  const found = new RegExp(`<script type="text/plain" id="${id}">([\\s\\S]*?)</script>`).exec(page);
  assert.ok(found, `the page holds the script ${id}`);
  return found[1];
}

// A worker's globals over node's thread: self, postMessage, onmessage and
// close, and a location, as a worker made from a blob: URL has. Messages
// that come before the script has run wait for it.
const harness = `
const { parentPort, workerData } = require('node:worker_threads');
const vm = require('node:vm');
globalThis.self = globalThis;
globalThis.onmessage = null;
globalThis.postMessage = (message, transfer = []) => parentPort.postMessage(message, transfer);
globalThis.close = () => parentPort.close();
globalThis.importScripts = () => { throw new Error('no script may be fetched'); };
globalThis.location = { href: 'blob:null/worker' };
// A fault that no handler takes, as a worker's error and unhandledrejection
// events give it.
globalThis.addEventListener = (type, listener) => {
  const event = (error) => ({ error, reason: error, message: String(error), preventDefault() {} });
  if (type === 'error') process.on('uncaughtException', (e) => listener(event(e)));
  if (type === 'unhandledrejection') process.on('unhandledRejection', (e) => listener(event(e)));
};
const waiting = [];
let ready = false;
parentPort.on('message', (data) => (ready ? self.onmessage({ data }) : waiting.push(data)));
import(workerData.shim).then(() => {
  vm.runInThisContext(workerData.source, { filename: workerData.name });
  ready = true;
  for (const data of waiting.splice(0)) self.onmessage({ data });
});
`;

const started = [];
after(() => Promise.all(started.map((w) => w.terminate())));

function worker(name, source) {
  const w = new Worker(harness, { eval: true, workerData: { source, name, shim } });
  started.push(w);
  return w;
}

// The messages of a worker until one that ends its job, each given to
// onEach; the page's part of passing messages on is done by onEach.
function finished(w, onEach = () => {}) {
  return new Promise((resolve, reject) => {
    w.on('message', (m) => {
      onEach(m);
      if (m.kind === DONE || m.kind === FAILED) resolve(m);
    });
    w.on('error', reject);
  });
}

test('the converting worker reads a workbook, inflated by a second one and checked by a third, into the exam\'s text', { timeout: 30000 }, async () => {
  const source = script('convert-worker');
  const reader = worker('convert', source);
  const inflater = worker('inflater', source);
  const checker = worker('checker', source);
  // As the page does: each worker's messages to the next passed on, their
  // buffers moved.
  inflater.on('message', (m) => checker.postMessage(m, movedWith(m.message)));
  checker.on('message', (m) => reader.postMessage(m, movedWith(m.message)));
  const bytes = new Uint8Array(fs.readFileSync(path.join(fixtures, 'exam.xlsx'))).buffer;
  const done = finished(reader, (m) => { if (m.kind === INFLATE) inflater.postMessage(m, movedWith(m.message)); });
  reader.postMessage({ kind: WORKBOOK, bytes, sheet: null, inflater: true }, [bytes]);
  const m = await done;
  assert.equal(m.kind, DONE, m.reason);
  assert.equal(m.sheets[m.chosen].name, 'exam');
  assert.equal(new TextDecoder().decode(m.text), fs.readFileSync(path.join(fixtures, 'exam-input.txt'), 'utf8'));
});

test('the program\'s worker runs the program on the bytes it is given and hands back its report and facts', { timeout: 30000 }, async () => {
  const run = worker('program', script('program-worker'));
  const exam = fs.readFileSync(path.join(root, 'examples/input.txt'));
  const bytes = new Uint8Array(exam).buffer;
  const done = finished(run);
  run.postMessage({ kind: RUN, file: { name: 'input.txt', size: exam.length }, bytes }, [bytes]);
  const m = await done;
  assert.equal(m.kind, DONE, m.message);
  assert.equal(m.status, 0);
  const report = Buffer.concat(m.report.map((b) => Buffer.from(b))).toString('utf8');
  assert.equal(report, fs.readFileSync(path.join(root, 'examples/expected-output.txt'), 'utf8'));
  assert.equal(m.facts.ending, 'endOfFile');
  assert.equal(m.results.table.count, m.facts.entrants);
  assert.equal(m.results.table.numbers.length, m.facts.entrants * 8);
});
