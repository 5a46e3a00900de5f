// A file evaluated by the program in its worker: the progress while it
// reads, the bytes handed over when the worker cannot read the file
// itself, and then the report, the notices, the summary, the status line
// and the results.
import { DONE, FAILED, NEED_BYTES, PROGRESS, RUN } from '../shared/messages.js';
import * as decode from '../shared/decode.js';
import { offerReport, offerSheets } from './downloads.js';
import { showNotices, showReport, showSummary, summaryText } from './report-view.js';
import { Table } from './entrants.js';
import * as resultsView from './results-view.js';
import { formatSize, namedFile, scriptUrl, setError, setStatus, view } from './view.js';

// The script of the worker that runs the program: its glue, then the program.
const programWorker = () => scriptUrl('program-worker');

// The run whose results are being drawn, and whether all of them are.
let shown = null;
export const settled = () => shown !== null && shown.settled === true;

// A run that ended without a report: the message, and the control ready
// for the next file.
export function failRun(run, text) {
  run.end();
  setError(text);
  view.fileInput.focus();
}

// What went wrong in the worker, as a person can act on it.
function failureText(file, failure) {
  const name = failure.name || '';
  const message = failure.message || '';
  if (/memory|OOM|RangeError|allocation/i.test(name + ' ' + message)) {
    return 'A kiértékelés leállt, mert elfogyott a böngésző memóriája (a fájl mérete: ' +
      formatSize(file.size) + '). Próbálja meg másik böngészőben, vagy futtassa a számítógépre telepített vizsga programot.';
  }
  // The engine's own words are for the console, not for the teacher.
  console.error('vizsga: the program\'s worker failed:', name, message);
  return 'A kiértékelés váratlan hibával leállt. Ez az oldal hibája lehet, nem a fájlé: töltse be újra az ' +
    'oldalt, és próbálja újra; ha ismét így történik, futtassa a számítógépre telepített vizsga programot.';
}

// Why the page could not read the file itself: it does not fit in the
// memory that the engine gives a page, or it is gone.
export function unreadableText(file, error) {
  const tooLarge = (error && error.name === 'RangeError') ||
    (file.size >= 1e9 && !(error && error.name === 'NotFoundError'));
  if (!tooLarge) {
    return namedFile(file) + ' fájl nem olvasható: talán törölték, áthelyezték vagy ' +
      'megváltozott, mióta kiválasztotta.';
  }
  return namedFile(file) + ' fájl (' + formatSize(file.size) + ') túl nagy ahhoz, hogy ez ' +
    'a böngésző a memóriájában beolvassa. Nyissa meg az oldalt Chromiumban vagy Firefoxban, ' +
    'amelyek bármekkora fájlt beolvasnak, vagy futtassa a számítógépre telepített vizsga programot.';
}

// The program's worker started for a run whose table is still being
// converted: it loads the program meanwhile, and evaluate takes it.
export function prepareEvaluation(run) {
  run.prepare(programWorker());
}

// The file evaluated in this run: resolves with the finished run's
// message and its notices' texts once they are shown, or with null when
// the run failed or was ended. A file that the page made holds bytes that
// it has in hand (bytes, an ArrayBuffer): they go to the worker as they
// are, which then has no file to read back.
export function evaluate(run, file, bytes = null) {
  view.result.hidden = true;
  resultsView.show(null);
  setStatus('Kiértékelés folyamatban: „' + file.name + '”…');
  view.progress.max = Math.max(file.size, 1);
  view.progress.value = 0;
  view.progressText.textContent = '';
  run.showProgressSoon();
  const started = new Date();
  return new Promise((resolve) => {
    const fail = (failure) => {
      failRun(run, failureText(file, failure));
      resolve(null);
    };
    const worker = run.worker(programWorker(), async (m) => {
      if (m.kind === PROGRESS) {
        view.progress.value = m.read;
        view.progressText.textContent = Math.floor(100 * m.read / view.progress.max) + '% beolvasva';
      } else if (m.kind === NEED_BYTES) {
        // This engine's worker cannot read the file: the page reads it and
        // hands the bytes over.
        let bytes;
        try {
          bytes = await file.arrayBuffer();
        } catch (e) {
          if (!run.ended) failRun(run, unreadableText(file, e));
          resolve(null);
          return;
        }
        if (!run.ended) worker.postMessage({ kind: RUN, file, bytes }, [bytes]);
      } else if (m.kind === FAILED) {
        fail(m);
      } else if (m.kind === DONE) {
        run.settle();
        resolve({ m, notices: show(run, file, m, started) });
      }
    });
    worker.onerror = (event) => {
      event.preventDefault();
      if (!run.ended) fail({ name: 'Error', message: event.message });
    };
    worker.onmessageerror = () => {
      if (!run.ended) fail({ name: 'Error', message: 'messageerror' });
    };
    run.controller.signal.addEventListener('abort', () => resolve(null));
    if (bytes) worker.postMessage({ kind: RUN, file, bytes }, [bytes]);
    else worker.postMessage({ kind: RUN, file });
  });
}

// A finished run: the report, its download, the notices, the summary and
// the status line; the results table and its downloads after them. The
// notices' texts.
function show(run, file, m, started) {
  const shownText = showReport(m);
  offerReport(file, m.report, started);
  m.report = null; // the download's Blob holds the bytes now: the buffers need not stay too
  const statistics = m.results.statistics;
  m.results = { statistics, table: new Table(m.results.table, statistics.entrants > 0 ? statistics.highest : null) };
  const notices = m.notices.map((bytes) => decode.message(bytes));
  showNotices(notices, file, m.facts);
  view.asTableLine.hidden = true;
  view.asTableNote.textContent = '';
  const said = summaryText(m.facts, m.results);
  showSummary(m.facts, m.results);
  view.summary.hidden = !said;
  view.result.hidden = false;
  // The results table and its downloads each in a task of its own, after
  // the report: the page's thread is never held long at once.
  resultsView.show(null);
  const drawing = shown = {};
  setTimeout(() => {
    if (shown !== drawing || run.ended) return;
    resultsView.show(m.results);
    setTimeout(() => {
      if (shown !== drawing || run.ended) return;
      offerSheets(file);
      drawing.settled = true;
    }, 0);
  }, 0);

  if (m.status === 0) {
    // Only an ending before the file's end leaves part of it unread; the
    // other notices tell of what was read.
    const unread = m.facts && m.facts.ending !== 'endOfFile';
    setStatus(said + (!notices.length ? ''
      : unread ? ' A fájl egy részét a program nem értékelte ki, lásd a figyelmeztetést.'
        : ' Lásd a figyelmeztetést is.'),
      true);
  } else {
    // The message is on standard error, or, if the file could not be
    // opened, the whole of standard output.
    const errors = decode.message(m.messages).split('\n').filter((line) => line.trim() !== '');
    const message = (errors.length ? errors.join(' ') : shownText).trim();
    setError('A futás hibával ért véget (kilépési állapot: ' + m.status + '): ' + message);
  }
  return notices;
}
