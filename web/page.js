// The page: a chosen file goes to the program in a worker, and what comes
// back (the report's bytes, the facts of the run, the notices) is shown.
// A spreadsheet is converted into the exam's text first (table.js).
'use strict';
const VizsgaPage = (() => {

const $ = (id) => document.getElementById(id);
const view = {
  fileInput: $('file'),
  drop: $('drop'),
  running: $('running'),
  progress: $('progress'),
  progressText: $('progress-text'),
  status: $('status'),
  error: $('error'),
  result: $('result'),
  source: $('source'),
  summary: $('summary'),
  report: $('report'),
  more: $('more'),
  download: $('download'),
  notices: $('notices'),
  table: $('table'),
  asTableLine: $('as-table-line'),
};

// The worker's script: its glue, then the program.
const workerUrl = URL.createObjectURL(new Blob(
  [$('worker-glue').textContent, '\n', $('program').textContent], { type: 'text/javascript' }));

// Kinds of ending after which the file may be a table that was not split
// on whitespace: the program stopped at a word, or found no chip number.
const TABLE_LIKE_ENDINGS = new Set(['notANumber', 'outOfRange', 'endInNumbers', 'endInName']);

const state = {
  worker: null,       // the run in progress, if any
  progressTimer: 0,   // shows the progress bar once a run takes more than a moment
  report: null,       // the last report's bytes, a Blob
  reportUrl: null,
  exam: null,         // the text made from a table, a File
  examUrl: null,
  fromTable: new WeakSet(), // files made from a table, not offered as a table again
  offered: null,      // the file whose rows the table button reads
  sheets: { csv: null, xlsx: null, urls: [] }, // the results sheet's downloads
};

function linesOf(bytes) {
  const lines = [];
  let from = 0;
  for (let end = bytes.indexOf(10); end >= 0; end = bytes.indexOf(10, from)) {
    lines.push(bytes.subarray(from, end));
    from = end + 1;
  }
  return lines;
}

// The status line; a finished run's summary is announced from it but seen
// above the report, so there it is not shown twice.
function setStatus(text, seenElsewhere = false) {
  view.status.textContent = text;
  view.status.classList.toggle('visually-hidden', seenElsewhere);
  view.error.textContent = '';
}
function setError(text) {
  view.status.textContent = '';
  view.error.textContent = text;
}

function formatNumber(n) {
  return n.toLocaleString('hu-HU');
}
function formatSize(bytes) {
  return bytes >= 1e9 ? formatNumber(Math.round(bytes / 1e8) / 10) + ' GB'
    : formatNumber(Math.max(1, Math.round(bytes / 1e6))) + ' MB';
}

// A run that ended without a report: the message, and the control ready
// for the next file.
function failRun(text) {
  stopRun();
  setError(text);
  view.fileInput.focus();
}

function stopRun() {
  if (state.worker) {
    state.worker.terminate();
    state.worker = null;
  }
  clearTimeout(state.progressTimer);
  view.running.hidden = true;
}

// What went wrong in the worker, as a person can act on it.
function failureText(file, failure) {
  const name = failure.name || '';
  const message = failure.message || '';
  if (/memory|OOM|RangeError|allocation/i.test(name + ' ' + message)) {
    return 'A kiértékelés leállt, mert elfogyott a böngésző memóriája (a fájl mérete: ' +
      formatSize(file.size) + '). Próbálja meg másik böngészőben, vagy futtassa a parancssori programot.';
  }
  return 'A kiértékelés váratlan hibával leállt (' + (message || name || 'ismeretlen hiba') + ').';
}

// Why the page could not read the file itself: it does not fit in the
// memory that the engine gives a page, or it is gone.
function unreadableText(file, error) {
  const tooLarge = (error && error.name === 'RangeError') ||
    (file.size >= 1e9 && !(error && error.name === 'NotFoundError'));
  if (!tooLarge) {
    return 'A(z) „' + file.name + '” fájl nem olvasható: talán törölték, áthelyezték vagy ' +
      'megváltozott, mióta kiválasztotta.';
  }
  return 'A(z) „' + file.name + '” fájl (' + formatSize(file.size) + ') túl nagy ahhoz, hogy ez ' +
    'a böngésző a memóriájában beolvassa. Nyissa meg az oldalt Chromiumban vagy Firefoxban, ' +
    'amelyek bármekkora fájlt beolvasnak, vagy futtassa a parancssori programot.';
}

function start(file) {
  stopRun();
  view.result.hidden = true;
  VizsgaResultsView.show(null, null);
  setStatus('Kiértékelés folyamatban: „' + file.name + '”…');
  view.progress.max = Math.max(file.size, 1);
  view.progress.value = 0;
  view.progressText.textContent = '';
  state.progressTimer = setTimeout(() => { view.running.hidden = false; }, 300);
  const started = new Date();
  const current = new Worker(workerUrl);
  state.worker = current;
  current.onmessage = async (event) => {
    const m = event.data;
    if (state.worker !== current) return; // a run that was stopped or replaced
    if (m.progress !== undefined) {
      view.progress.value = m.progress;
      view.progressText.textContent = Math.floor(100 * m.progress / view.progress.max) + '% beolvasva';
    } else if (m.needBytes) {
      // This engine's worker cannot read the file: the page reads it and
      // hands the bytes over.
      let bytes;
      try {
        bytes = await file.arrayBuffer();
      } catch (e) {
        if (state.worker === current) failRun(unreadableText(file, e));
        return;
      }
      if (state.worker === current) current.postMessage({ file, bytes }, [bytes]);
    } else if (m.failed) {
      failRun(failureText(file, m.failed));
    } else if (m.done) {
      stopRun();
      show(file, m, started);
    }
  };
  current.onerror = (event) => {
    event.preventDefault();
    if (state.worker === current) failRun(failureText(file, { name: 'Error', message: event.message }));
  };
  current.onmessageerror = () => {
    if (state.worker === current) failRun(failureText(file, { name: 'Error', message: 'messageerror' }));
  };
  current.postMessage({ file });
}

// Whether a run's file may be a table that the program read wrongly: it
// stopped where a table would, or joined the words of more than one line
// into a name, as a header row gives.
function mayBeATable(facts, notices) {
  return notices.length > 0 && facts !== null &&
    (TABLE_LIKE_ENDINGS.has(facts.ending) || facts.joinedLine > 0);
}

// A finished run: the report, its download, the notices, the summary and
// the status line.
function show(file, m, started) {
  const shownText = showReport(m);
  offerDownload(file, m.report, started);
  const notices = m.notices.map((bytes) => VizsgaDecode.message(bytes));
  showNotices(notices);
  view.asTableLine.hidden = true;
  if (mayBeATable(m.facts, notices) && !state.fromTable.has(file)) offerTable(file);
  const said = summaryText(m.facts);
  view.summary.textContent = said;
  view.summary.hidden = !said;
  view.result.hidden = false;
  VizsgaResultsView.show(m.results, m.facts);
  offerSheets(file);

  if (m.status === 0) {
    setStatus(said + (notices.length ? ' A fájl egy részét a program nem értékelte, lásd a figyelmeztetést.' : ''),
      true);
  } else {
    // The message is on standard error, or, if the file could not be
    // opened, the whole of standard output.
    const errors = VizsgaDecode.message(m.messages).split('\n').filter((line) => line.trim() !== '');
    const message = (errors.length ? errors.join(' ') : shownText).trim();
    setError('A futás hibával ért véget (kilépési állapot: ' + m.status + '): ' + message);
  }
}

// The report as the program wrote it: the first lines, and the winner line
// after an ellipsis when there were more. Returns the text shown.
function showReport(m) {
  const lines = linesOf(m.head);
  const listed = Math.max(0, m.lineEnds - 1);
  const shown = Math.min(listed, lines.length - 1);
  let text = lines.map(VizsgaDecode.line).join('\n') + '\n';
  if (m.lineEnds > lines.length) {
    view.more.textContent = 'A listából az első ' + formatNumber(shown) + ' sor látszik; további ' +
      formatNumber(listed - shown) + ' sor csak a letöltött jelentésben van.';
    view.more.hidden = false;
    text += '…\n';
  } else {
    view.more.hidden = true;
  }
  text += VizsgaDecode.line(m.last);
  view.report.textContent = text;
  return text;
}

function offerDownload(file, report, started) {
  if (state.reportUrl) URL.revokeObjectURL(state.reportUrl);
  state.report = new Blob(report, { type: 'text/plain' });
  state.reportUrl = URL.createObjectURL(state.report);
  view.download.href = state.reportUrl;
  view.download.download = 'vizsgaeredmeny-' + file.name.replace(/\.[^.]*$/, '') + '.txt';
  view.source.textContent = 'Fájl: „' + file.name + '”, kiértékelve: ' +
    started.toLocaleString('hu-HU', { dateStyle: 'long', timeStyle: 'short' });
}

// The results table as a sheet to take back: CSV at once, the workbook as
// soon as it is zipped.
function offerSheets(file) {
  state.sheets.urls.forEach((url) => URL.revokeObjectURL(url));
  const base = 'eredmenyek-' + file.name.replace(/\.[^.]*$/, '');
  const rows = VizsgaResultsView.rows();
  const sheets = { csv: VizsgaExport.csv(rows), xlsx: VizsgaExport.xlsx(rows), urls: [] };
  state.sheets = sheets;
  const link = (id, blob, name) => {
    const url = URL.createObjectURL(blob);
    sheets.urls.push(url);
    $(id).href = url;
    $(id).download = name;
  };
  link('results-csv', sheets.csv, base + '.csv');
  $('results-xlsx').removeAttribute('href');
  sheets.xlsx.then((blob) => {
    if (state.sheets === sheets) link('results-xlsx', blob, base + '.xlsx');
  });
}

// Each notice as the program wrote it for a person.
function showNotices(texts) {
  view.notices.replaceChildren(...texts.map((text) => {
    const p = document.createElement('p');
    p.textContent = text;
    return p;
  }));
  view.notices.hidden = texts.length === 0;
}

// The run's counts and its winner, from the facts that the program handed over.
function summaryText(facts) {
  if (!facts) return '';
  if (facts.entrants === 0) return 'A fájlban nincs vizsgázó.';
  const winner = VizsgaDecode.line(facts.winner);
  return formatNumber(facts.entrants) + ' vizsgázó, ebből ' + formatNumber(facts.passed) +
    ' sikeres. Legtöbb pont: ' + (winner || '(név nélkül)') + '.';
}

// A chosen or dropped file: a spreadsheet (a zip) is converted first and
// never given to the program as text; any other file is run as it is.
async function choose(file) {
  stopRun();
  view.table.hidden = true;
  let head = new Uint8Array(0);
  try {
    head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
  } catch (e) {
    // Unreadable here: the run says so.
  }
  if (VizsgaTable.isZip(head)) {
    await convertSpreadsheet(file);
  } else {
    start(file);
  }
}

async function convertSpreadsheet(file) {
  view.result.hidden = true;
  setStatus('Táblázat beolvasása: „' + file.name + '”…');
  let rows;
  try {
    rows = (await VizsgaTable.spreadsheetRows(new Uint8Array(await file.arrayBuffer()))).rows;
  } catch (e) {
    setError('A(z) „' + file.name + '” munkafüzet nem olvasható: ' + (e && e.message || e) + '.');
    return;
  }
  convertRows(file, rows);
}

// Runs the program on the text made from the rows, shown and offered for
// download first; a row that is no record stops it with its cell.
function convertRows(file, rows) {
  const got = VizsgaTable.toExam(rows);
  if (got.error) {
    view.result.hidden = true;
    view.table.hidden = true;
    setError(VizsgaTable.errorText(got.error));
    return;
  }
  $('table-summary').textContent = VizsgaTable.describe(got);
  $('table-preview').textContent = got.lines.slice(0, 5).join('\n') + (got.lines.length > 5 ? '\n…' : '');
  if (state.examUrl) URL.revokeObjectURL(state.examUrl);
  state.exam = new File([got.text], file.name, { type: 'text/plain' });
  state.fromTable.add(state.exam);
  state.examUrl = URL.createObjectURL(state.exam);
  $('table-download').href = state.examUrl;
  view.table.hidden = false;
  start(state.exam);
}

// After a run that may have read a table wrongly: when the file's lines
// split consistently on tabs, semicolons or commas, one button reads it as
// a table instead.
async function offerTable(file) {
  if (file.size > 64e6) return;
  let rows = null;
  try {
    rows = VizsgaTable.delimitedRows(VizsgaDecode.text(new Uint8Array(await file.arrayBuffer())));
  } catch (e) {
    return;
  }
  if (!rows) return;
  state.offered = { file, rows: rows.rows };
  view.asTableLine.hidden = false;
}

$('as-table').addEventListener('click', () => {
  if (!state.offered) return;
  const { file, rows } = state.offered;
  stopRun();
  convertRows(file, rows);
});
view.fileInput.addEventListener('click', () => {
  // Choosing the same file again, after editing it, runs it again; the name
  // of the chosen file stays in the control until then.
  view.fileInput.value = '';
});
view.fileInput.addEventListener('change', () => {
  if (view.fileInput.files.length) choose(view.fileInput.files[0]);
});
$('example').addEventListener('click', () => {
  view.table.hidden = true;
  start(new File([$('example-exam').textContent], 'input.txt', { type: 'text/plain' }));
});
$('stop').addEventListener('click', () => {
  stopRun();
  setStatus('A kiértékelést leállította.');
  view.fileInput.focus();
});
['dragenter', 'dragover'].forEach((type) => document.addEventListener(type, (event) => {
  event.preventDefault();
  view.drop.classList.add('over');
}));
['dragleave', 'drop'].forEach((type) => document.addEventListener(type, (event) => {
  event.preventDefault();
  view.drop.classList.remove('over');
}));
document.addEventListener('drop', (event) => {
  const files = event.dataTransfer && event.dataTransfer.files;
  if (files && files.length) choose(files[0]);
});

// What the page offers for download, as the bytes themselves: a page may
// make no request, not even for its own blob: URLs, so this is how they
// are read back.
return {
  downloads: () => ({ report: state.report, exam: view.table.hidden ? null : state.exam,
    csv: state.sheets.csv, xlsx: state.sheets.xlsx }),
  // The results table's rows as shown, and the statistics, for the tests.
  results: () => VizsgaResultsView.rows(),
  statistics: () => VizsgaResultsView.statistics(),
};
})();
