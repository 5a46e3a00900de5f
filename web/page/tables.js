// A teacher's table converted in the converting worker (convert/): a
// workbook, with its sheet control, or a delimited text, into the exam's
// text, which is shown, offered for download and then evaluated; and,
// after a run whose text may have been a table, the offer to read it as
// one.
import { describe, errorText } from '../shared/conversion.js';
import { Article, article, columnName } from '../shared/hungarian.js';
import { CHECK, DELIMITED, DONE, FAILED, INFLATE, PROGRESS, WORKBOOK, movedWith } from '../shared/messages.js';
import { reason } from '../shared/broken.js';
import { evaluate, failRun, prepareEvaluation, unreadableText } from './evaluation.js';
import { madeFromTable } from './made.js';
import { element } from './results-view.js';
import { $, formatNumber, formatSize, namedFile, scriptUrl, setError, setStatus, shownName, view } from './view.js';

// The largest text that the page reads as a table, all at once.
const TABLE_LIMIT = 64e6;

const state = {
  exam: null,    // the text made from a table, a File
  examUrl: null,
  book: null,    // the workbook whose sheets the sheet control offers: its file and sheets
  offered: null, // the file whose rows the table button reads
  plain: null,   // the file read as a table first, which the text button runs as it is
  source: null,  // how the table shown was read: { file, why, sheet, delimited }
};

// The exam made from the table shown, if one is.
export const examFile = () => (view.table.hidden ? null : state.exam);
// The workbook that the sheet control chooses from, and the file that the
// table button reads.
export const bookFile = () => (state.book ? state.book.file : null);
export const offeredFile = () => state.offered;
export const plainFile = () => state.plain;

// The script of the worker that converts tables.
const convertWorker = () => scriptUrl('convert-worker');

export function forgetBook() {
  view.table.hidden = true;
  view.sheetLine.hidden = true;
  $('name-line').hidden = true;
  state.source = null;
  $('as-text-line').hidden = true;
  state.book = null;
  state.plain = null;
}

// A delimited text, converted in the worker: the exam of its rows, or why
// its lines are no table.
// why: why it was read as a table before any run ('quoted', 'empty'),
// which is said, with the offer of reading it as text; null when it was
// asked for or named so.
export async function readDelimited(run, file, why = null, nameColumns = null) {
  state.source = { file, why, sheet: null, delimited: true };
  if (nameColumns === null) $('name-line').hidden = true;
  view.result.hidden = true;
  const named = namedFile(file);
  if (file.size > TABLE_LIMIT) {
    run.end();
    setError(`${named} fájl nem olvasható táblázatként: túl nagy (${formatSize(file.size)}; az oldal ` +
      'legfeljebb 64 MB-ot olvas táblázatként). Mentse el tabulátorral tagolt szövegként, a program azt ' +
      'bármekkora méretben olvassa.');
    return;
  }
  await convertInWorker(run, file, { kind: DELIMITED, nameColumns }, 'fájl', (m) => {
    if (m.delimiter) {
      showConversion(run, file, received(m), null, why);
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
export function readWorkbook(run, file, wanted = null, nameColumns = null) {
  state.source = { file, why: null, sheet: wanted, delimited: false };
  if (nameColumns === null) $('name-line').hidden = true;
  return convertInWorker(run, file, { kind: WORKBOOK, sheet: wanted, nameColumns }, 'munkafüzet',
    (m) => converted(run, file, m));
}

// The table shown read again, its name from the columns chosen.
export function readWithNames(run, nameColumns) {
  const source = state.source;
  if (source === null) return;
  if (source.delimited) readDelimited(run, source.file, source.why, nameColumns);
  else readWorkbook(run, source.file, source.sheet, nameColumns);
}

// A table converted in a worker of its own, with the progress bar and the
// stop button while it runs; then done with the worker's answer, or the
// reason why the file (what: "fájl", "munkafüzet") could not be read.
async function convertInWorker(run, file, job, what, done) {
  view.result.hidden = true;
  view.table.hidden = true;
  setStatus('Táblázat beolvasása: „' + file.name + '”…');
  const named = namedFile(file);
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (e) {
    if (!run.ended) failRun(run, unreadableText(file, e));
    return;
  }
  if (run.ended) return;
  view.progress.removeAttribute('value'); // how far the rows go is not known
  view.progressText.textContent = '';
  run.showProgressSoon();
  const workbook = job.kind === WORKBOOK;
  // A workbook's parts are inflated in a worker of their own while this
  // one reads them, and their CRC-32 reckoned in a third on their way;
  // their messages pass through here, their buffers moved.
  let inflater = null;
  const reader = run.worker(convertWorker(), (m) => {
    if (m.kind === INFLATE) {
      inflater.postMessage(m, movedWith(m.message));
    } else if (m.kind === PROGRESS) {
      view.progressText.textContent = (workbook ? `${formatSize(m.inflated)} kibontva, ` : '') +
        `${formatNumber(m.rows)} sor beolvasva`;
    } else if (m.kind === FAILED) {
      failRun(run, `${named} ${what} nem olvasható: ${m.reason}.`);
    } else if (m.kind === DONE) {
      run.settle();
      view.progress.value = 0;
      // What the page cannot make of the answer is told as the file's fault
      // it most likely is, never left as a status that waits for ever.
      try {
        done(m);
      } catch (e) {
        failRun(run, `${named} ${what} nem olvasható: ${reason(e)}.`);
      }
    }
  });
  // A fault that the worker's reading did not catch is the page's own, not
  // the file's: it is told so, and the engine's words go to the console.
  reader.onerror = (event) => {
    event.preventDefault();
    console.error('vizsga: a converting worker failed:', event.message);
    if (!run.ended) {
      failRun(run, `${named} ${what} beolvasása váratlan hibával leállt. Ez az oldal hibája lehet, nem a ` +
        'fájlé: töltse be újra az oldalt, és próbálja újra; ha ismét így történik, mentse el a táblázatot ' +
        'tabulátorral tagolt szövegként, és azt válassza ki.');
    }
  };
  if (workbook) {
    const checker = run.worker(convertWorker(), (m) => reader.postMessage(m, movedWith(m.message)));
    inflater = run.worker(convertWorker(), (m) => checker.postMessage(m, movedWith(m.message)));
    inflater.onerror = reader.onerror;
    checker.onerror = reader.onerror;
  }
  reader.postMessage({ ...job, bytes, inflater: inflater !== null }, [bytes]);
  prepareEvaluation(run);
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
function converted(run, file, m) {
  state.book = { file, sheets: m.sheets, active: m.active };
  offerSheetChoice(m.sheets, m.chosen, m.active);
  const sheet = m.sheets[m.chosen];
  if (!sheet.full) {
    view.table.hidden = true;
    setError(`${Article(sheet.name)} „${sheet.name}” munkalap üres` +
      (view.sheetLine.hidden ? '.' : ': válassza ki a vizsga munkalapját.'));
    return;
  }
  showConversion(run, file, received(m), sheet.name);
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

// The name's control: the columns of text before the chip number, each
// by its letter and its header's title (else its first entrant's text),
// and all of them together, the chosen one shown; hidden when the name
// stands in one column.
function offerNameChoice(found) {
  const line = $('name-line');
  line.hidden = found === null;
  if (found === null) return;
  const select = $('name-column');
  const option = (columns, text) => {
    const o = document.createElement('option');
    o.value = columns.join(',');
    o.textContent = text;
    return o;
  };
  const letters = (columns) => columns.map(columnName).join(', ');
  const options = found.candidates.map((c) =>
    option([c.column], `${columnName(c.column)} oszlop: ${shownName(c.label === null ? c.sample : c.label)}`));
  const all = found.candidates.map((c) => c.column);
  options.push(option(all, `${letters(all)} oszlop együtt`));
  const chosen = found.chosen.join(',');
  if (!options.some((o) => o.value === chosen)) options.push(option(found.chosen, `${letters(found.chosen)} oszlop együtt`));
  select.replaceChildren(...options);
  select.value = chosen;
}

// A table's text, shown and offered for download, then run; a row that is
// no record stops it with its cell, and a table with no record is said to
// hold none, without a run.
function showConversion(run, file, got, sheet, why = null) {
  const place = sheet === null ? `${namedFile(file)} fájlban`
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
  $('table-preview').textContent = got.preview.map(shownName).join('\n') + (got.count > got.preview.length ? '\n…' : '');
  if (state.examUrl) URL.revokeObjectURL(state.examUrl);
  state.exam = new File([got.text], file.name, { type: 'text/plain' });
  madeFromTable.set(state.exam, { file, sheet, lineRows: got.lineRows });
  state.examUrl = URL.createObjectURL(state.exam);
  $('table-download').href = state.examUrl;
  offerNameChoice(got.nameColumns);
  state.plain = why === null ? null : file;
  $('as-text-line').hidden = why === null;
  $('as-text-why').textContent = why === null ? '' : TABLE_FIRST[why];
  view.table.hidden = false;
  // The text's bytes go to the program as they are; the File holds its own copy.
  evaluate(run, state.exam, got.text.byteOffset === 0 && got.text.byteLength === got.text.buffer.byteLength
    ? got.text.buffer : got.text.slice().buffer);
}

// Whether a run's file may be a table that the program read wrongly: it
// stopped inside a record, where a table that was not split on whitespace
// stops it, or joined the words of more than one line into a name, as a
// header row gives. A file made from a table is not offered again.
export function mayBeATable(file, facts, notices) {
  return notices.length > 0 && facts !== null && (facts.stoppedInRecord || facts.joinedLine > 0) &&
    !madeFromTable.has(file);
}

// After a run of a text that may have read a table wrongly: when the
// file's lines split consistently on tabs, semicolons or commas (found in
// a worker), one button reads it as a table instead; a file too large for
// that is said to be.
export async function offerTable(run, file) {
  view.asTableNote.textContent = '';
  if (file.size > TABLE_LIMIT) {
    view.asTableNote.textContent = `A fájl ${formatSize(file.size)}: ekkora fájlt az oldal nem olvas ` +
      'táblázatként (legfeljebb 64 MB-ot).';
    return;
  }
  const got = await check(run, file);
  if (run.ended || got === null || !got.splits) return;
  state.offered = file;
  view.asTableLine.hidden = false;
}

// Why a text file, before any run, reads wrong as text and right as a
// table ('quoted', 'empty'), or null. Only a text whose start holds a tab
// or a quote is looked at whole, in a worker: an exam of spaces never is.
export async function tableFirst(run, file, head) {
  if (file.size > TABLE_LIMIT || !head.some((b) => b === 0x09 || b === 0x22)) return null;
  setStatus('A fájl beolvasása: „' + file.name + '”…');
  view.progress.removeAttribute('value');
  view.progressText.textContent = '';
  run.showProgressSoon();
  const got = await check(run, file);
  return got === null ? null : got.better;
}

// What a worker finds of a text's cells: { splits, better }, or null when
// the file or the worker fails (there is nothing to offer then).
async function check(run, file) {
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (e) {
    return null; // gone since it was chosen: its run says so
  }
  if (run.ended) return null;
  return new Promise((resolve) => {
    run.controller.signal.addEventListener('abort', () => resolve(null), { once: true });
    const checking = run.worker(convertWorker(), (m) => finish(m.kind === DONE ? m : null));
    function finish(got) {
      run.release(checking);
      resolve(run.ended ? null : got);
    }
    checking.onerror = (event) => {
      event.preventDefault();
      finish(null);
    };
    checking.postMessage({ kind: CHECK, bytes }, [bytes]);
  });
}

// Why a text was read as a table first, in a sentence.
const TABLE_FIRST = {
  quoted: 'Az oldal táblázatként olvasta be a fájlt, mert idézőjelek közé zárt cellák vannak benne: szövegként ' +
    'olvasva az idézőjelek a nevekbe kerülnének.',
  empty: 'Az oldal táblázatként olvasta be a fájlt, mert üres cellák vannak benne: szövegként olvasva egy üres ' +
    'cella helyére a következő szám kerülne.',
};
