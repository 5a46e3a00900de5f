// The page: a chosen file goes to the program in a worker, and what comes
// back (the report's bytes, the facts of the run, the notices) is shown.
// A spreadsheet is converted into the exam's text first, in a worker of
// its own (convert/). This is the entry of the page's own thread.
import { reason } from '../shared/broken.js';
import { describe, errorText } from '../shared/conversion.js';
import * as decode from '../shared/decode.js';
import { Article, article } from '../shared/hungarian.js';
import { isOldOffice, isZip } from '../shared/sniff.js';
import * as exported from './export.js';
import * as resultsView from './results-view.js';
import { element } from './results-view.js';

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
  asTableNote: $('as-table-note'),
  sheet: $('sheet'),
  sheetLine: $('sheet-line'),
};

// The script of the worker that runs the program, and of the worker that
// converts tables.
const workerUrl = URL.createObjectURL(new Blob([$('program-worker').textContent], { type: 'text/javascript' }));
const convertUrl = URL.createObjectURL(new Blob([$('convert-worker').textContent], { type: 'text/javascript' }));

const state = {
  worker: null,       // the run in progress, if any
  progressTimer: 0,   // shows the progress bar once a run takes more than a moment
  report: null,       // the last report's bytes, a Blob
  reportUrl: null,
  exam: null,         // the text made from a table, a File
  examUrl: null,
  fromTable: new WeakMap(), // files made from a table, not offered as a table again: what they were made from
  book: null,         // the workbook whose sheets the sheet control offers: its file and sheets
  offered: null,      // the file whose rows the table button reads
  checker: null,      // the worker that finds whether a text's lines split into cells
  inflater: null,     // the worker that inflates the parts of the workbook being read
  sheets: { rows: null, csvBlob: null, xlsxBlob: null, urls: [] }, // the results sheet's downloads
  shown: null,        // the run whose results are being shown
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
  if (state.checker) {
    state.checker.terminate();
    state.checker = null;
  }
  if (state.inflater) {
    state.inflater.terminate();
    state.inflater = null;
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
    return Article(file.name) + ' „' + file.name + '” fájl nem olvasható: talán törölték, áthelyezték vagy ' +
      'megváltozott, mióta kiválasztotta.';
  }
  return Article(file.name) + ' „' + file.name + '” fájl (' + formatSize(file.size) + ') túl nagy ahhoz, hogy ez ' +
    'a böngésző a memóriájában beolvassa. Nyissa meg az oldalt Chromiumban vagy Firefoxban, ' +
    'amelyek bármekkora fájlt beolvasnak, vagy futtassa a parancssori programot.';
}

function start(file) {
  stopRun();
  view.result.hidden = true;
  resultsView.show(null, null);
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
// stopped inside a record, where a table that was not split on whitespace
// stops it, or joined the words of more than one line into a name, as a
// header row gives.
function mayBeATable(facts, notices) {
  return notices.length > 0 && facts !== null && (facts.stoppedInRecord || facts.joinedLine > 0);
}

// A finished run: the report, its download, the notices, the summary and
// the status line.
function show(file, m, started) {
  const shownText = showReport(m);
  offerDownload(file, m.report, started);
  const notices = m.notices.map((bytes) => decode.message(bytes));
  showNotices(notices, file, m.facts);
  view.asTableLine.hidden = true;
  view.asTableNote.textContent = '';
  if (mayBeATable(m.facts, notices) && !state.fromTable.has(file)) offerTable(file);
  const said = summaryText(m.facts);
  showSummary(m.facts);
  view.summary.hidden = !said;
  view.result.hidden = false;
  // The results table and its downloads each in a task of its own, after
  // the report: the page's thread is never held long at once.
  resultsView.show(null, null);
  const shown = state.shown = {};
  setTimeout(() => {
    if (state.shown !== shown) return; // a newer run's
    resultsView.show(m.results, m.facts);
    setTimeout(() => {
      if (state.shown !== shown) return;
      offerSheets(file);
      shown.settled = true;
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
}

// The report as the program wrote it: the first lines, and the winner line
// after an ellipsis when there were more. Returns the text shown.
function showReport(m) {
  const lines = linesOf(m.head);
  const listed = Math.max(0, m.lineEnds - 1);
  const shown = Math.min(listed, lines.length - 1);
  // Each name isolated: what it holds cannot move the chip number or the
  // line around it. A listing line is the name, a space and the number.
  const pieces = [];
  lines.forEach((bytes, i) => {
    const line = decode.line(bytes);
    const space = line.lastIndexOf(' ');
    if (i === 0 || space < 0) pieces.push(line + '\n');
    else pieces.push(element('bdi', {}, line.slice(0, space)), line.slice(space) + '\n');
  });
  if (m.lineEnds > lines.length) {
    view.more.textContent = 'A listából az első ' + formatNumber(shown) + ' sor látszik; további ' +
      formatNumber(listed - shown) + ' sor csak a letöltött jelentésben van.';
    view.more.hidden = false;
    pieces.push('…\n');
  } else {
    view.more.hidden = true;
  }
  const last = decode.line(m.last);
  const winner = m.facts ? decode.line(m.facts.winner) : '';
  if (winner && last.endsWith(winner)) {
    pieces.push(last.slice(0, last.length - winner.length), element('bdi', {}, winner));
  } else {
    pieces.push(last);
  }
  view.report.replaceChildren(...pieces);
  return view.report.textContent;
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
  state.sheets = { rows: resultsView.rows(), csvBlob: null, xlsxBlob: null, urls: [] };
  $('results-csv').download = base + '.csv';
  $('results-xlsx').download = base + '.xlsx';
  // Made when first asked for: a sheet of 10,000 rows takes a while, and
  // the page does not hold its thread for it after every run.
  $('results-csv').href = '#';
  $('results-xlsx').href = '#';
}

// The results sheet as CSV, and as a workbook (a promise), made once.
function csvSheet() {
  const sheets = state.sheets;
  if (!sheets.csvBlob && sheets.rows) sheets.csvBlob = exported.csv(sheets.rows);
  return sheets.csvBlob;
}
function xlsxSheet() {
  const sheets = state.sheets;
  if (!sheets.xlsxBlob && sheets.rows) sheets.xlsxBlob = exported.xlsx(sheets.rows);
  return sheets.xlsxBlob;
}

// A download link whose file is made on the first click: then the link
// takes it and is followed.
function makeOnClick(id, make) {
  const link = $(id);
  link.addEventListener('click', async (event) => {
    if (link.getAttribute('href') !== '#') return;
    event.preventDefault();
    const sheets = state.sheets;
    const blob = await make();
    if (state.sheets !== sheets || !blob) return;
    const url = URL.createObjectURL(blob);
    sheets.urls.push(url);
    link.href = url;
    link.click();
  });
}
makeOnClick('results-csv', csvSheet);
makeOnClick('results-xlsx', xlsxSheet);

// Characters that reorder the text around them (overrides, embeddings,
// isolates): in a notice, which quotes the file's words, each is shown as
// what it is, so that a name cannot rearrange the sentence.
const BIDI_CONTROLS = /[\u202A-\u202E\u2066-\u2069]/g;
const shownControls = (text) => text.replace(BIDI_CONTROLS,
  (c) => `[U+${c.charCodeAt(0).toString(16).toUpperCase()}]`);


// Each notice as the program wrote it for a person, and what its input.txt
// is here: the chosen file, or the text made from a sheet, whose lines are
// the sheet's rows.
function showNotices(texts, file, facts) {
  const shown = texts.map((text) => element('p', {}, shownControls(text)));
  const where = $('notice-source');
  where.replaceChildren();
  if (texts.length) {
    const made = state.fromTable.get(file);
    if (made) {
      const name = made.sheet === null ? made.file.name : made.sheet;
      where.append(`Az input.txt itt ${article(name)} „`, element('bdi', {}, name),
        made.sheet === null ? '” fájlból készült szöveg.' : '” munkalapból készült szöveg.');
      const line = facts && facts.line ? facts.line : facts && facts.joinedLine ? facts.joinedLine : 0;
      if (line > 0 && line <= made.lineRows.length) {
        const row = made.lineRows[line - 1];
        where.append(` ${Article(line)} ${formatNumber(line)}. sora a táblázat ${formatNumber(row)}. sora.`);
      }
    } else if (file.name !== 'input.txt') {
      where.append('Az input.txt itt a kiválasztott fájl: „', element('bdi', {}, file.name), '”.');
    }
  }
  where.hidden = where.childNodes.length === 0;
  view.notices.replaceChildren(...shown);
  view.notices.hidden = texts.length === 0;
}

// The summary, the winner's name isolated from the sentence around it.
function showSummary(facts) {
  const said = summaryText(facts);
  if (!facts || facts.entrants === 0) {
    view.summary.textContent = said;
    return;
  }
  const winner = decode.line(facts.winner);
  view.summary.replaceChildren(formatNumber(facts.entrants) + ' vizsgázó, ebből ' +
    formatNumber(facts.passed) + ' sikeres. Legtöbb pont: ', winner ? element('bdi', {}, winner) : '(név nélkül)', '.');
}

// The run's counts and its winner, from the facts that the program handed over.
function summaryText(facts) {
  if (!facts) return '';
  if (facts.entrants === 0) return 'A fájlban nincs vizsgázó.';
  const winner = decode.line(facts.winner);
  return formatNumber(facts.entrants) + ' vizsgázó, ebből ' + formatNumber(facts.passed) +
    ' sikeres. Legtöbb pont: ' + (winner || '(név nélkül)') + '.';
}

// A chosen or dropped file: a spreadsheet (a zip) is converted first and
// never given to the program as text, nor is any other file that a
// spreadsheet's name or first bytes say is one; a .csv or .tsv is read as
// a table at once; any other file is run as it is.
const SPREADSHEET_NAME = /\.(xlsx|xlsm|xls|ods)$/i;
const DELIMITED_NAME = /\.(csv|tsv)$/i;
// The largest text that the page reads as a table, all at once.
const TABLE_LIMIT = 64e6;

async function choose(file) {
  stopRun();
  view.table.hidden = true;
  view.sheetLine.hidden = true;
  state.book = null;
  let head = new Uint8Array(0);
  try {
    head = new Uint8Array(await file.slice(0, 8).arrayBuffer());
  } catch (e) {
    // Unreadable here: the run says so.
  }
  const named = `${Article(file.name)} „${file.name}”`;
  if (isZip(head)) {
    await convertSpreadsheet(file);
  } else if (isOldOffice(head)) {
    view.result.hidden = true;
    setError(/\.xls$/i.test(file.name)
      ? `${named} régi Excel-formátumú munkafüzet (.xls), amelyet az oldal nem olvas: nyissa meg a ` +
        'táblázatkezelőben, és mentse el .xlsx-ként (Excel-munkafüzet) vagy .ods-ként.'
      : `${named} jelszóval védett munkafüzet, amelyet az oldal nem tud megnyitni: nyissa meg a ` +
        'táblázatkezelőben, és mentse el jelszó nélkül.');
  } else if (SPREADSHEET_NAME.test(file.name) && head.length > 0) {
    view.result.hidden = true;
    setError(`${named} a neve szerint munkafüzet, de a tartalma nem az (sem .xlsx, sem .ods): talán ` +
      'sérült, vagy más formátumot kapott ilyen nevet. Nyissa meg a táblázatkezelőben, és mentse el újra.');
  } else if (DELIMITED_NAME.test(file.name)) {
    await convertDelimited(file);
  } else {
    start(file);
  }
}

// A delimited text, converted in the worker: the exam of its rows, or why
// its lines are no table.
async function convertDelimited(file) {
  view.result.hidden = true;
  const named = `${Article(file.name)} „${file.name}”`;
  if (file.size > TABLE_LIMIT) {
    stopRun();
    setError(`${named} fájl nem olvasható táblázatként: túl nagy (${formatSize(file.size)}; az oldal ` +
      'legfeljebb 64 MB-ot olvas táblázatként). Mentse el tabulátorral tagolt szövegként, a program azt ' +
      'bármekkora méretben olvassa.');
    return;
  }
  await convertInWorker(file, { delimited: true }, 'fájl', (m) => {
    if (m.delimiter) {
      showConversion(file, received(m), null);
      return;
    }
    setError(`${named} sorai nem bomlanak egyenletesen cellákra (tabulátorral, pontosvesszővel vagy ` +
      'vesszővel), így az oldal nem olvassa táblázatként' +
      (m.unclosedAt ? `: ${article(m.unclosedAt)} ${formatNumber(m.unclosedAt)}. sorban ` +
        'kezdődő idézőjel sehol sincs lezárva.' : '; mentse el újra a táblázatkezelőből.'));
  });
}

// A workbook, converted in the worker: the sheet wanted (null: the one
// the workbook opens on).
function convertSpreadsheet(file, wanted = null) {
  return convertInWorker(file, { sheet: wanted }, 'munkafüzet', (m) => converted(file, m));
}

// A table converted in a worker of its own, with the progress bar and the
// stop button while it runs; then done with the worker's answer, or the
// reason why the file (what: "fájl", "munkafüzet") could not be read.
async function convertInWorker(file, job, what, done) {
  stopRun();
  view.result.hidden = true;
  view.table.hidden = true;
  setStatus('Táblázat beolvasása: „' + file.name + '”…');
  const named = `${Article(file.name)} „${file.name}”`;
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (e) {
    failRun(unreadableText(file, e));
    return;
  }
  view.progress.removeAttribute('value'); // how far the rows go is not known
  view.progressText.textContent = '';
  state.progressTimer = setTimeout(() => { view.running.hidden = false; }, 300);
  const current = new Worker(convertUrl);
  state.worker = current;
  // A workbook's parts are inflated in a worker of their own while this
  // one reads them; their messages pass through here, their buffers moved.
  const inflater = job.delimited ? null : new Worker(convertUrl);
  state.inflater = inflater;
  const moved = (m) => [m.raw || m.batch].filter(Boolean);
  current.onmessage = (event) => {
    const m = event.data;
    if (state.worker !== current) return; // stopped or replaced
    if (m.inflate) {
      inflater.postMessage(m, moved(m.inflate));
    } else if (m.progress) {
      view.progressText.textContent = (job.delimited ? '' : `${formatSize(m.progress.inflated)} kibontva, `) +
        `${formatNumber(m.progress.rows)} sor beolvasva`;
    } else if (m.failed) {
      failRun(`${named} ${what} nem olvasható: ${m.failed}.`);
    } else if (m.done) {
      stopRun();
      view.progress.value = 0;
      done(m);
    }
  };
  current.onerror = (event) => {
    event.preventDefault();
    if (state.worker === current) failRun(`${named} ${what} nem olvasható: ${reason(null)}.`);
  };
  if (inflater) {
    inflater.onmessage = (event) => {
      if (state.worker === current) current.postMessage(event.data, moved(event.data.inflated));
    };
    inflater.onerror = current.onerror;
  }
  current.postMessage({ ...job, bytes, inflater: inflater !== null }, [bytes]);
}

// The conversion's result as the worker sent it, its text and its lines'
// rows with it.
function received(m) {
  const result = m.result;
  if (m.text) {
    result.text = m.text;
    result.lineRows = m.lineRows;
  }
  return result;
}

// A workbook's sheet converted: the sheet control, then the sheet's text,
// or why there is none.
function converted(file, m) {
  state.book = { file, sheets: m.sheets, active: m.active };
  offerSheetChoice(m.sheets, m.chosen, m.active);
  const sheet = m.sheets[m.chosen];
  if (!sheet.full) {
    view.table.hidden = true;
    setError(`${Article(sheet.name)} „${sheet.name}” munkalap üres` +
      (view.sheetLine.hidden ? '.' : ': válassza ki a vizsga munkalapját.'));
    return;
  }
  showConversion(file, received(m), sheet.name);
}

// The sheet control: every sheet that holds cells, and the one shown, when
// there is more than one to choose from.
function offerSheetChoice(sheets, chosen, active) {
  const select = view.sheet;
  const choices = sheets.map((sheet, index) => ({ sheet, index }))
    .filter(({ sheet, index }) => sheet.full || index === active || index === chosen);
  select.replaceChildren(...choices.map(({ sheet, index }) => {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = sheet.name + (sheet.full ? '' : ' (üres)');
    return option;
  }));
  select.value = String(chosen);
  view.sheetLine.hidden = choices.length < 2;
}

// A table's text, shown and offered for download, then run; a row that is
// no record stops it with its cell, and a table with no record is said to
// hold none, without a run.
function showConversion(file, got, sheet) {
  const place = sheet === null ? `${Article(file.name)} „${file.name}” fájlban`
    : `${Article(sheet)} „${sheet}” munkalapon`;
  if (got.error || got.count === 0) {
    view.result.hidden = true;
    view.table.hidden = true;
    setError(got.error ? errorText(got.error, sheet)
      : `${place} nincs vizsgázó: egyik sorában sem áll egész szám.`);
    return;
  }
  const summary = $('table-summary');
  summary.replaceChildren(...(sheet === null ? ['Táblázat'] : ['„', element('bdi', {}, sheet), '” munkalap']),
    describe(got).replace(/^Táblázat/, ''));
  $('table-preview').textContent = got.preview.join('\n') + (got.count > got.preview.length ? '\n…' : '');
  if (state.examUrl) URL.revokeObjectURL(state.examUrl);
  state.exam = new File([got.text], file.name, { type: 'text/plain' });
  state.fromTable.set(state.exam, { file, sheet, lineRows: got.lineRows });
  state.examUrl = URL.createObjectURL(state.exam);
  $('table-download').href = state.examUrl;
  view.table.hidden = false;
  start(state.exam);
}

// After a run of a text that may have read a table wrongly: when the
// file's lines split consistently on tabs, semicolons or commas (found in
// a worker), one button reads it as a table instead; a file too large for
// that is said to be.
async function offerTable(file) {
  view.asTableNote.textContent = '';
  if (file.size > TABLE_LIMIT) {
    view.asTableNote.textContent = `A fájl ${formatSize(file.size)}: ekkora fájlt az oldal nem olvas ` +
      'táblázatként (legfeljebb 64 MB-ot).';
    return;
  }
  // Held while the file is read: a run started meanwhile stops it.
  const reading = { terminate() {} };
  state.checker = reading;
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (e) {
    return; // gone since its run: there is nothing to offer
  }
  if (state.checker !== reading) return;
  const checking = new Worker(convertUrl);
  state.checker = checking;
  const finish = (splits) => {
    checking.terminate();
    if (state.checker !== checking) return; // another run since
    state.checker = null;
    if (!splits) return;
    state.offered = file;
    view.asTableLine.hidden = false;
  };
  checking.onmessage = (event) => finish(event.data.splits === true);
  checking.onerror = (event) => {
    event.preventDefault();
    finish(false);
  };
  checking.postMessage({ bytes, check: true }, [bytes]);
}

$('as-table').addEventListener('click', () => {
  if (state.offered) convertDelimited(state.offered);
});
view.sheet.addEventListener('change', () => {
  if (state.book) convertSpreadsheet(state.book.file, Number(view.sheet.value));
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

resultsView.listen();

// What the page offers for download, as the bytes themselves: a page may
// make no request, not even for its own blob: URLs, so this is how they
// are read back.
window.VizsgaPage = {
  downloads: () => ({ report: state.report, exam: view.table.hidden ? null : state.exam,
    csv: csvSheet(), xlsx: xlsxSheet() }),
  // Whether the last run's results are all shown, the table and its downloads too.
  settled: () => state.shown !== null && state.shown.settled === true,
  // The results table's rows as shown, and the statistics, for the tests.
  results: () => resultsView.rows(),
  statistics: () => resultsView.statistics(),
};
