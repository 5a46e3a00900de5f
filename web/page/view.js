// The page's elements, found when they are first asked for (the markup is
// in page.html), the status line that tells of each run, and how a line
// names a file, a name or a number.
import { Article, shortened } from '../shared/hungarian.js';

export const $ = (id) => document.getElementById(id);

const ids = {
  fileInput: 'file', drop: 'drop', running: 'running', progress: 'progress', progressText: 'progress-text',
  status: 'status', error: 'error', result: 'result', source: 'source', summary: 'summary', report: 'report',
  more: 'more', download: 'download', notices: 'notices', noticeSource: 'notice-source', table: 'table',
  asTableLine: 'as-table-line', asTableNote: 'as-table-note', sheet: 'sheet', sheetLine: 'sheet-line',
};
export const view = {};
for (const [name, id] of Object.entries(ids)) {
  Object.defineProperty(view, name, { get: () => $(id), enumerable: true });
}

// The status line; a finished run's summary is announced from it but seen
// above the report, so there it is not shown twice.
export function setStatus(text, seenElsewhere = false) {
  view.status.textContent = text;
  view.status.classList.toggle('visually-hidden', seenElsewhere);
  view.error.textContent = '';
}
export function setError(text) {
  view.status.textContent = '';
  view.error.textContent = text;
}

// The most of a name that the page shows in a line: a longer one is shown
// cut, with "…", while the download keeps every byte. Laid out whole, a
// name of millions of characters would cost the browser more than the
// whole run, and hold the page.
const NAME_SHOWN = 300;
export const shownName = (text) => shortened(text, NAME_SHOWN);

// A file as a sentence names it: A „név.xlsx”.
export const namedFile = (file) => `${Article(file.name)} „${file.name}”`;

// The URL of a worker's script, which the page holds in the element of
// this id; made once.
const scriptUrls = new Map();
export function scriptUrl(id) {
  if (!scriptUrls.has(id)) {
    scriptUrls.set(id, URL.createObjectURL(new Blob([$(id).textContent], { type: 'text/javascript' })));
  }
  return scriptUrls.get(id);
}

export function formatNumber(n) {
  return n.toLocaleString('hu-HU');
}
export function formatSize(bytes) {
  return bytes >= 1e9 ? formatNumber(Math.round(bytes / 1e8) / 10) + ' GB'
    : formatNumber(Math.max(1, Math.round(bytes / 1e6))) + ' MB';
}
