// What a run offers to take away: the report as the program wrote it, and
// the results table as a sheet (CSV, and a workbook), each made from the
// run's own data.
import * as decode from '../shared/decode.js';
import * as exported from './export.js';
import * as resultsView from './results-view.js';
import { $, view } from './view.js';

const state = {
  report: null, // the last report's bytes, a Blob
  reportUrl: null,
  utf8Url: null, // of the same report in UTF-8, once made
  sheets: { rows: null, csvBlob: null, xlsxBlob: null, urls: [] }, // the results sheet's downloads
};

export const reportBlob = () => state.report;

// The report in UTF-8, each line read as the page shows it (UTF-8 where
// it is, else windows-1250).
export async function utf8Report() {
  const bytes = new Uint8Array(await state.report.arrayBuffer());
  const encoder = new TextEncoder();
  const pieces = [];
  let from = 0;
  while (from < bytes.length) {
    const found = bytes.indexOf(10, from);
    const end = found < 0 ? bytes.length : found + 1;
    pieces.push(encoder.encode(decode.line(bytes.subarray(from, end))));
    from = end;
  }
  return new Blob(pieces, { type: 'text/plain;charset=utf-8' });
}

// The report's download, and the line that names its file and the time.
export function offerReport(file, report, started) {
  if (state.reportUrl) URL.revokeObjectURL(state.reportUrl);
  if (state.utf8Url) URL.revokeObjectURL(state.utf8Url);
  state.utf8Url = null;
  state.report = new Blob(report, { type: 'text/plain' });
  state.reportUrl = URL.createObjectURL(state.report);
  view.download.href = state.reportUrl;
  const base = 'vizsgaeredmeny-' + file.name.replace(/\.[^.]*$/, '');
  view.download.download = base + '.txt';
  // The report holds the names' bytes as the file has them: one that is
  // no UTF-8 (a windows-1250 exam's) says so, and is offered in UTF-8 too,
  // as the page shows it, for an editor that reads only UTF-8.
  const utf8 = decode.isUtf8(report);
  view.download.textContent = utf8 ? 'A jelentés letöltése (.txt)'
    : 'A jelentés letöltése (.txt, windows-1250 kódolással, mint a vizsgafájl)';
  $('download-utf8-line').hidden = utf8;
  $('download-utf8').href = '#';
  $('download-utf8').download = base + '-utf8.txt';
  view.source.textContent = 'Fájl: „' + file.name + '”, kiértékelve: ' +
    started.toLocaleString('hu-HU', { dateStyle: 'long', timeStyle: 'short' });
}

// The results table as a sheet to take back: CSV at once, the workbook as
// soon as it is zipped.
export function offerSheets(file) {
  state.sheets.urls.forEach((url) => URL.revokeObjectURL(url));
  const base = 'eredmenyek-' + file.name.replace(/\.[^.]*$/, '');
  state.sheets = { rows: resultsView.table(), statistics: resultsView.statistics(), csvBlob: null, xlsxBlob: null,
    urls: [] };
  $('results-csv').download = base + '.csv';
  $('results-xlsx').download = base + '.xlsx';
  // Made when first asked for: a sheet of 10,000 rows takes a while, and
  // the page does not hold its thread for it after every run.
  $('results-csv').href = '#';
  $('results-xlsx').href = '#';
}

// The results sheet as CSV, and as a workbook (promises of Blobs), made once.
export function csvSheet() {
  const sheets = state.sheets;
  if (!sheets.csvBlob && sheets.rows) sheets.csvBlob = exported.csv(sheets.rows);
  return sheets.csvBlob;
}
export function xlsxSheet() {
  const sheets = state.sheets;
  if (!sheets.xlsxBlob && sheets.rows) sheets.xlsxBlob = exported.xlsx(sheets.rows, sheets.statistics);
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
    // A sheet of many entrants takes seconds: said while it is made.
    const said = setTimeout(() => { $('sheet-making').textContent = 'A letöltendő fájl készül…'; }, 300);
    let blob;
    try {
      blob = await make();
    } finally {
      clearTimeout(said);
      $('sheet-making').textContent = '';
    }
    if (state.sheets !== sheets || !blob) return;
    const url = URL.createObjectURL(blob);
    sheets.urls.push(url);
    link.href = url;
    link.click();
  });
}

// The sheet links' clicks, and the UTF-8 report's: started once, by the page.
export function listen() {
  const utf8Link = $('download-utf8');
  utf8Link.addEventListener('click', async (event) => {
    if (utf8Link.getAttribute('href') !== '#') return;
    event.preventDefault();
    const report = state.report;
    const blob = await utf8Report();
    if (state.report !== report) return;
    state.utf8Url = URL.createObjectURL(blob);
    utf8Link.href = state.utf8Url;
    utf8Link.click();
  });
  makeOnClick('results-csv', csvSheet);
  makeOnClick('results-xlsx', xlsxSheet);
}
