// What a run offers to take away: the report as the program wrote it, and
// the results table as a sheet (CSV, and a workbook), each made from the
// run's own data.
import * as exported from './export.js';
import * as resultsView from './results-view.js';
import { $, view } from './view.js';

const state = {
  report: null, // the last report's bytes, a Blob
  reportUrl: null,
  sheets: { rows: null, csvBlob: null, xlsxBlob: null, urls: [] }, // the results sheet's downloads
};

export const reportBlob = () => state.report;

// The report's download, and the line that names its file and the time.
export function offerReport(file, report, started) {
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
export function offerSheets(file) {
  state.sheets.urls.forEach((url) => URL.revokeObjectURL(url));
  const base = 'eredmenyek-' + file.name.replace(/\.[^.]*$/, '');
  state.sheets = { rows: resultsView.rows(), statistics: resultsView.statistics(), csvBlob: null, xlsxBlob: null,
    urls: [] };
  $('results-csv').download = base + '.csv';
  $('results-xlsx').download = base + '.xlsx';
  // Made when first asked for: a sheet of 10,000 rows takes a while, and
  // the page does not hold its thread for it after every run.
  $('results-csv').href = '#';
  $('results-xlsx').href = '#';
}

// The results sheet as CSV, and as a workbook (a promise), made once.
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
    const blob = await make();
    if (state.sheets !== sheets || !blob) return;
    const url = URL.createObjectURL(blob);
    sheets.urls.push(url);
    link.href = url;
    link.click();
  });
}

// The sheet links' clicks: started once, by the page.
export function listen() {
  makeOnClick('results-csv', csvSheet);
  makeOnClick('results-xlsx', xlsxSheet);
}
