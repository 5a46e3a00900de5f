// The page: a chosen file goes to the program in a worker, and what comes
// back (the report's bytes, the facts of the run, the notices) is shown.
// A spreadsheet is converted into the exam's text first, in a worker of
// its own. This is the entry of the page's own thread: it wires the
// controls to runs (run.js), each of which evaluates a file
// (evaluation.js) or converts a table first (tables.js).
import { isFlatSpreadsheet, isMarkup, isOldOffice, isZip } from '../shared/sniff.js';
import * as downloads from './downloads.js';
import { evaluate, settled } from './evaluation.js';
import * as resultsView from './results-view.js';
import * as runs from './run.js';
import * as tables from './tables.js';
import { $, namedFile, setError, setStatus, view } from './view.js';

// A chosen or dropped file: a spreadsheet (a zip) is converted first and
// never given to the program as text, nor is any other file that a
// spreadsheet's name or first bytes say is one; a .csv or .tsv is read as
// a table at once; any other file is run as it is.
const SPREADSHEET_NAME = /\.(xlsx|xlsm|xls|ods|fods)$/i;
// The start of a file that tells what it is.
const HEAD = 64 * 1024;
const DELIMITED_NAME = /\.(csv|tsv)$/i;

async function choose(file) {
  const run = runs.begin();
  tables.forgetBook();
  let head = new Uint8Array(0);
  try {
    head = new Uint8Array(await file.slice(0, HEAD).arrayBuffer());
  } catch (e) {
    // Unreadable here: the run says so.
  }
  if (run.ended) return;
  const named = namedFile(file);
  if (isZip(head) || isFlatSpreadsheet(head)) {
    await tables.readWorkbook(run, file);
  } else if (isOldOffice(head)) {
    view.result.hidden = true;
    setError(/\.xls$/i.test(file.name)
      ? `${named} régi Excel-formátumú munkafüzet (.xls), amelyet az oldal nem olvas: nyissa meg a ` +
        'táblázatkezelőben, és mentse el .xlsx-ként (Excel-munkafüzet) vagy .ods-ként.'
      : `${named} jelszóval védett munkafüzet, amelyet az oldal nem tud megnyitni: nyissa meg a ` +
        'táblázatkezelőben, és mentse el jelszó nélkül.');
  } else if (SPREADSHEET_NAME.test(file.name) && file.size === 0) {
    view.result.hidden = true;
    setError(`${named} fájl üres: egyetlen bájt sincs benne, így munkafüzet sem. Talán nem mentődött el vagy ` +
      'nem töltődött le egészen: mentse el újra a táblázatkezelőben.');
  } else if (/\.xls$/i.test(file.name) && isMarkup(head)) {
    view.result.hidden = true;
    setError(`${named} nem Excel-munkafüzet, csak annak a nevét kapta: egy weblap vagy XML-táblázat, ahogy ` +
      'egyes programok exportálnak .xls néven. Nyissa meg a táblázatkezelőben, és mentse el .xlsx-ként ' +
      '(Excel-munkafüzet).');
  } else if (SPREADSHEET_NAME.test(file.name) && head.length > 0) {
    view.result.hidden = true;
    setError(`${named} a neve szerint munkafüzet, de a tartalma nem az (sem .xlsx, sem .ods): talán ` +
      'sérült, vagy más formátumot kapott ilyen nevet. Nyissa meg a táblázatkezelőben, és mentse el újra.');
  } else if (DELIMITED_NAME.test(file.name)) {
    await tables.readDelimited(run, file);
  } else {
    const why = await tables.tableFirst(run, file, head);
    if (run.ended) return;
    if (why === null) await evaluateText(run, file);
    else await tables.readDelimited(run, file, why);
  }
}

// A text evaluated as it is; when the run suggests that it was a table
// that the program read wrongly, the table button is offered.
async function evaluateText(run, file) {
  const finished = await evaluate(run, file);
  if (finished && tables.mayBeATable(file, finished.m.facts, finished.notices)) tables.offerTable(run, file);
}

function listen() {
  $('as-table').addEventListener('click', () => {
    if (tables.offeredFile()) tables.readDelimited(runs.begin(), tables.offeredFile());
  });
  $('as-text').addEventListener('click', () => {
    const file = tables.plainFile();
    if (!file) return;
    tables.forgetBook();
    evaluateText(runs.begin(), file);
  });
  $('name-column').addEventListener('change', (event) => {
    tables.readWithNames(runs.begin(), event.target.value.split(',').map(Number));
  });
  view.sheet.addEventListener('change', () => {
    if (tables.bookFile()) tables.readWorkbook(runs.begin(), tables.bookFile(), Number(view.sheet.value));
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
    evaluateText(runs.begin(), new File([$('example-exam').textContent], 'mintavizsga.txt', { type: 'text/plain' }));
  });
  $('stop').addEventListener('click', () => {
    runs.end();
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
  downloads.listen();
  resultsView.listen();
}

listen();

// What the page offers for download, as the bytes themselves: a page may
// make no request, not even for its own blob: URLs, so this is how they
// are read back.
window.VizsgaPage = {
  // Each sheet is made when asked for (a promise), as on a click.
  downloads: () => ({ report: downloads.reportBlob(), exam: tables.examFile(),
    get csv() { return downloads.csvSheet(); }, get xlsx() { return downloads.xlsxSheet(); },
    utf8: () => downloads.utf8Report() }),
  // Whether the last run's results are all shown, the table and its downloads too.
  settled,
  // The results table's rows as shown, and the statistics, for the tests.
  results: () => {
    const table = resultsView.table();
    return table ? Array.from({ length: table.length }, (_, i) => table.at(i)) : [];
  },
  tableLength: () => (resultsView.table() ? resultsView.table().length : 0),
  statistics: () => resultsView.statistics(),
};
