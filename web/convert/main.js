// Runs in the worker that converts a table, so that the page never waits
// for it: a workbook, a delimited text, or only a check of whether a
// text's lines split into cells (the messages are in shared/messages.js).
// A workbook's job with inflater has its parts inflated by a second
// worker of this script and checked by a third, whose messages the page
// passes on. The worker reads the rows one at a time into the exam's
// text, reports how far it got, and sends back the text, what was done,
// and a workbook's sheets. Every failure ends as a reason in Hungarian.
import { reason } from '../shared/broken.js';
import * as decode from '../shared/decode.js';
import { CHECK, DELIMITED, DONE, FAILED, INFLATE, INFLATED, PROGRESS, RECKON, WORKBOOK } from '../shared/messages.js';
import { delimitedExam, delimiterOf, readsBetterAsTable } from './delimited.js';
import { inflaterLink, serveChecking, serveInflation } from './inflate.js';
import { ExamBuilder } from './table.js';
import { open } from './workbook.js';
import { useScanner } from './xml.js';
// The XML scanner's WebAssembly, which the build puts here in base64:
// decoded as every engine can, with atob.
import scannerBase64 from 'xmlscan.wasm';

useScanner(Uint8Array.from(atob(scannerBase64), (c) => c.charCodeAt(0)));

let inflater = null; // as an inflater: where its messages go
let checker = null; // as the inflater's checker: where its messages go
let link = null; // as a workbook's reader: its link to the inflater
onmessage = async (event) => {
  const job = event.data;
  if (job.kind === INFLATE) {
    inflater = inflater || serveInflation((m, moved) => postMessage({ kind: RECKON, message: m }, moved));
    inflater(job.message);
    return;
  }
  if (job.kind === RECKON) {
    checker = checker || serveChecking((m, moved) => postMessage({ kind: INFLATED, message: m }, moved));
    checker(job.message);
    return;
  }
  if (job.kind === INFLATED) {
    link.take(job.message);
    return;
  }
  let reported = 0;
  const report = () => {
    const now = Date.now();
    if (now - reported > 100) {
      reported = now;
      postMessage({ kind: PROGRESS, inflated: progress.inflated, rows: progress.rows });
    }
  };
  // How far the reading got, posted as rows are read and as parts are
  // inflated, at most ten times a second.
  const progress = { inflated: 0, rows: 0, tick: report };
  // The clock is looked at on the first row and every 256 rows after it:
  // a row takes far less time than a look at it.
  const onRow = () => {
    if ((++progress.rows & 255) === 1) report();
  };
  try {
    if (job.kind === CHECK) {
      const text = decode.text(new Uint8Array(job.bytes));
      const delimiter = delimiterOf(text);
      postMessage({ kind: DONE, splits: delimiter !== null, better: readsBetterAsTable(text, delimiter) });
      return;
    }
    if (job.kind === DELIMITED) {
      const got = delimitedExam(decode.text(new Uint8Array(job.bytes)), onRow, job.nameColumns || null);
      if (got.delimiter === null) {
        postMessage({ kind: DONE, delimiter: null, unclosedAt: got.unclosedAt });
        return;
      }
      send({ kind: DONE, delimiter: got.delimiter }, got.result);
      return;
    }
    if (job.kind !== WORKBOOK) return;
    if (job.inflater) link = inflaterLink((m, moved) => postMessage({ kind: INFLATE, message: m }, moved));
    const book = await open(new Uint8Array(job.bytes), progress, link);
    const nameColumns = job.nameColumns || null;
    let builder = new ExamBuilder(nameColumns);
    // A sheet whose merged ranges, found after its rows, cover a record or
    // the row that stopped the reading is read again, through them.
    const found = await book.read(job.sheet, (row) => {
      onRow();
      return builder.add(row);
    }, (spans) => {
      if (!builder.mergesMatter(spans)) return false;
      builder = new ExamBuilder(nameColumns);
      return true;
    });
    send({ kind: DONE, ...found }, builder.finish());
  } catch (e) {
    postMessage({ kind: FAILED, reason: reason(e) });
  }
};

// The result, its text as bytes and its lines' rows as numbers: both move
// to the page without a copy.
function send(message, result) {
  const text = result.error ? null : result.bytes;
  const lineRows = result.error ? null : Int32Array.from(result.lineRows);
  if (text) {
    delete result.bytes;
    delete result.lineRows;
  }
  postMessage({ ...message, result, text, lineRows }, text ? [text.buffer, lineRows.buffer] : []);
}
