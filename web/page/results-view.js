// What the page shows of the whole exam besides the report: the class at a
// glance ("Összesítés": the counts, the mean, the median, the extremes, a
// histogram of the totals and the tasks that failed people) and every
// entrant's points ("Eredmények": a table that sorts by any column and
// filters those who did not pass), from the numbers that the program handed
// over; nothing here is computed from the report's text.
import { TASKS } from '../shared/exam.js';

const SVG = 'http://www.w3.org/2000/svg';
const $ = (id) => document.getElementById(id);
const number = (n) => n.toLocaleString('hu-HU');
const decimal = (n) => n.toLocaleString('hu-HU', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const percent = (part, whole) => Math.round((100 * part) / whole) + '%';

const COLUMNS = [
  { key: 'position', label: 'Sorszám', numeric: true },
  { key: 'name', label: 'Név', numeric: false },
  { key: 'chip', label: 'Chipszám', numeric: true },
  ...Array.from({ length: TASKS }, (_, t) => ({ key: 'task' + t, label: `${t + 1}. feladat`, numeric: true, task: t })),
  { key: 'total', label: 'Összpontszám', numeric: true },
  { key: 'place', label: 'Helyezés', numeric: true },
  { key: 'passed', label: 'Eredmény', numeric: false },
];

// The table shows this many rows at a time, so that sorting and paging
// stay quick: the browser lays out a long table slowly.
const PAGE_ROWS = 200;

// Printed, the table holds this many rows of its order at the most, and
// says so when there are more: a million rows would print for hours.
const PRINT_ROWS = 10000;

// The table (entrants.js) and its order as shown: every entrant's index
// sorted by the chosen column, only the failed ones when so filtered.
const state = { table: null, statistics: null, sort: { key: 'position', descending: false }, onlyFailed: false,
  shown: new Uint32Array(0), page: 0, printing: false };

// The indexes that the table shows, in its order, after a sort or a filter.
function arrange() {
  const order = state.table.order(state.sort.key, state.sort.descending);
  state.shown = state.onlyFailed ? order.filter((i) => !state.table.passed(i)) : order;
}

// An element with its attributes and children (nodes or text).
export function element(name, attributes = {}, ...children) {
  const e = document.createElement(name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  e.append(...children);
  return e;
}
function svgElement(name, attributes = {}, text = null) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
  if (text !== null) e.textContent = text;
  return e;
}

// The table's header: each column a button that sorts by it, and again in
// the other direction; the same text without the button for print.
function renderHead() {
  const row = element('tr');
  for (const column of COLUMNS) {
    const sortedHere = state.sort.key === column.key;
    const th = element('th', { scope: 'col' });
    if (column.numeric) th.className = 'numeric';
    th.setAttribute('aria-sort', !sortedHere ? 'none' : state.sort.descending ? 'descending' : 'ascending');
    const button = element('button', { type: 'button', 'data-key': column.key }, column.label);
    button.append(element('span', { 'aria-hidden': 'true', class: 'sort-mark' },
      !sortedHere ? '' : state.sort.descending ? ' ▼' : ' ▲'));
    th.append(button, element('span', { class: 'print-only' }, column.label));
    row.append(th);
  }
  $('results-table').tHead.replaceChildren(row);
}

// A cell, named by its column for a narrow screen, where each row stands
// as a card of labelled values.
function cell(text, className = '', label = '') {
  const attributes = className ? { class: className } : {};
  if (label) attributes['data-label'] = label;
  const td = element('td', attributes);
  td.append(text);
  return td;
}

function renderBody() {
  const all = state.shown;
  const pages = Math.max(1, Math.ceil(all.length / PAGE_ROWS));
  state.page = Math.min(state.page, pages - 1);
  const from = state.printing ? 0 : state.page * PAGE_ROWS;
  const shown = all.subarray(from, from + (state.printing ? PRINT_ROWS : PAGE_ROWS));
  const body = document.createDocumentFragment();
  for (const i of shown) {
    const r = state.table.at(i);
    const tr = element('tr', { class: (r.passed ? 'passed' : 'failed') + (r.winner ? ' winner' : '') });
    const name = element('td', {}, element('bdi', {}, r.name));
    if (r.winner) name.append(' ', element('strong', { class: 'badge' }, 'legtöbb pont'));
    tr.append(cell(String(r.position), 'numeric', 'Sorszám'), name, cell(String(r.chip), 'numeric', 'Chipszám'));
    for (const [t, p] of r.points.entries()) {
      if (p > 0) {
        tr.append(cell(String(p), 'numeric', `${t + 1}.`));
      } else {
        // A task worth no points is the reason for failing: marked, in
        // words too.
        const td = cell(String(p), 'numeric no-points', `${t + 1}.`);
        td.prepend(element('span', { 'aria-hidden': 'true' }, '✗ '));
        td.append(element('span', { class: 'visually-hidden' }, ' (nem ér pontot)'));
        tr.append(td);
      }
    }
    // A shared place is shown on each who shares it.
    tr.append(cell(String(r.total), 'numeric', 'Összesen'),
      cell(r.place === null ? '–' : `${r.place}.`, 'numeric', 'Helyezés'), cell(r.passed ? 'sikeres' : 'sikertelen'));
    body.append(tr);
  }
  $('results-table').tBodies[0].replaceChildren(body);
  const notPrinted = all.length - shown.length;
  $('print-cut').textContent = state.printing && notPrinted > 0
    ? `A nyomtatásban a táblázat első ${number(shown.length)} sora szerepel; a további ${number(notPrinted)} sor ` +
      'a képernyőn lapozva és a letöltött táblázatban látható.' : '';
  $('print-cut').hidden = !(state.printing && notPrinted > 0);
  // The count is of the whole exam; the table holds those of its first
  // entrants, which it says when they are fewer.
  const failed = state.statistics ? state.statistics.entrants - state.statistics.passed : all.length;
  $('results-shown').textContent = !state.onlyFailed ? ''
    : failed === all.length ? `${number(failed)} sikertelen vizsgázó.`
      : `${number(failed)} sikertelen vizsgázó; a táblázatban az első ${number(state.table.length)} vizsgázó közül ` +
        `${number(all.length)}.`;
  $('pager').hidden = pages === 1;
  const after = all.length - from - shown.length;
  $('page-position').textContent = `${number(from + 1)}–${number(from + shown.length)}. sor, ` +
    `összesen ${number(all.length)}` + (after > 0 ? `; utána még ${number(after)}` : '');
  $('page-previous').disabled = state.page === 0;
  $('page-next').disabled = state.page === pages - 1;
  // Whether the box holds more rows than it shows: said below it, once laid out.
  requestAnimationFrame(() => {
    const box = tableBox();
    $('table-scroll').hidden = box.scrollHeight <= box.clientHeight + 1;
  });
}

const tableBox = () => $('results-table').closest('.table-box');

// Another page of the table: shown from its first row, the box in view
// and focused, so that reading goes on from there.
function turnPage(by) {
  state.page += by;
  renderBody();
  const box = tableBox();
  box.scrollTop = 0;
  box.focus({ preventScroll: true });
  box.scrollIntoView({ block: 'start' });
}

// A bar chart in SVG: one bar for each item, its label below it and its
// value's text above; the colours are the page's, in light and in dark.
// The bars rise to item.value of most (the largest value, unless a scale
// is given), on a value axis whose ticks (value and text) stand at its
// left, under the axis's name; the label axis is named below the labels.
// Drawn at the width of its box, one unit a pixel, so that the text stays
// readable on a phone; labels too long for their bar are slanted.
function barChart(items, title, box, { most = null, ticks = [], valueAxis = '', labelAxis = '' } = {}) {
  const width = Math.max(280, Math.min(640, box.clientWidth || 640));
  const axisRoom = ticks.length ? 44 : 0;
  const wide = (width - axisRoom) / Math.max(1, items.length);
  const slanted = items.some((item) => item.label.length * 7.5 > wide * 0.95);
  // A slanted label reaches left of its bar: the first one needs room.
  const left = Math.max(axisRoom, slanted ? 44 : 0);
  const step = (width - left) / Math.max(1, items.length);
  const top = valueAxis ? 40 : 24;
  const bottom = (slanted ? 70 : 40) + (labelAxis ? 18 : 0);
  const height = top + 156 + bottom;
  const scale = most === null ? Math.max(1, ...items.map((i) => i.value)) : Math.max(1, most);
  const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, class: 'chart', 'aria-hidden': 'true' });
  svg.append(svgElement('title', {}, title));
  const y0 = height - bottom;
  const yOf = (value) => y0 - ((y0 - top) * value) / scale;
  if (valueAxis) svg.append(svgElement('text', { x: 0, y: 14, class: 'label' }, valueAxis));
  for (const tick of ticks) {
    svg.append(svgElement('line', { x1: left - 4, x2: width, y1: yOf(tick.value), y2: yOf(tick.value), class: 'grid' }),
      svgElement('text', { x: left - 6, y: yOf(tick.value) + 4, 'text-anchor': 'end', class: 'label' }, tick.text));
  }
  items.forEach((item, i) => {
    const h = y0 - yOf(item.value);
    const x = left + i * step + step * 0.1;
    const y = y0 - h;
    svg.append(
      svgElement('rect', { x, y, width: step * 0.8, height: Math.max(h, item.value > 0 ? 1 : 0), class: 'bar' }),
      svgElement('text', { x: x + step * 0.4, y: y - 6, 'text-anchor': 'middle' }, item.text ?? number(item.value)),
      svgElement('text', slanted
        ? { x: x + step * 0.4, y: y0 + 14, 'text-anchor': 'end', class: 'label',
          transform: `rotate(-40 ${x + step * 0.4} ${y0 + 14})` }
        : { x: x + step * 0.4, y: y0 + 18, 'text-anchor': 'middle', class: 'label' }, item.label));
  });
  svg.append(svgElement('line', { x1: left, x2: width, y1: y0, y2: y0, class: 'axis' }));
  if (labelAxis) {
    svg.append(svgElement('text', { x: width, y: height - 4, 'text-anchor': 'end', class: 'label' }, labelAxis));
  }
  return svg;
}

// The same numbers as a table, for a screen reader. (A table's caption
// stands outside its box, so the two are hidden together.)
function textTable(caption, head, rows) {
  return element('div', { class: 'visually-hidden' }, element('table', {},
    element('caption', {}, caption),
    element('thead', {}, element('tr', {}, ...head.map((h) => element('th', { scope: 'col' }, h)))),
    element('tbody', {}, ...rows.map((cells) => element('tr', {}, ...cells.map((c) => element('td', {}, c)))))));
}

// The charts follow their box's width: drawn again when it changes (a
// phone turned, a window resized, or a box laid out after it was drawn).
let drawnWidth = 0;

function renderStatistics(s) {
  const median = s.median.exact ? decimal(s.median.value)
    : `${number(s.median.from)} és ${number(s.median.to)} között (a sok különböző pontszám miatt csak ennyire pontos)`;
  const facts = [
    ['Vizsgázók', number(s.entrants)],
    ['Sikeres', `${number(s.passed)} (${percent(s.passed, s.entrants)})`],
    ['Átlagos összpontszám', decimal(s.mean) + ' pont'],
    ['Medián', median + (s.median.exact ? ' pont' : '')],
    ['Legkisebb összpontszám', number(s.lowest) + ' pont'],
    ['Legnagyobb összpontszám', number(s.highest) + ' pont'],
  ];
  $('statistics-numbers').replaceChildren(...facts.flatMap(([term, value]) =>
    [element('dt', {}, term), element('dd', {}, value)]));
  renderCharts(s);
}

// The charts, at the width their box has now.
function renderCharts(s) {
  drawnWidth = $('histogram').clientWidth;

  const range = (bar) => (bar.from === bar.to ? number(bar.from) : `${number(bar.from)}–${number(bar.to)}`);
  $('histogram').replaceChildren(
    barChart(s.histogram.map((bar) => ({ label: range(bar), value: bar.entrants })),
      'Az összpontszámok eloszlása', $('histogram'), { valueAxis: 'vizsgázó', labelAxis: 'összpontszám' }),
    textTable('Az összpontszámok eloszlása', ['Összpontszám', 'Vizsgázók'],
      s.histogram.map((bar) => [range(bar), number(bar.entrants)])));

  // The tasks in their order, each bar the share of the class that got no
  // points on it, on a scale of the whole class.
  const tasks = s.noPoints.map((n, t) => ({ task: t + 1, n }));
  $('task-chart').replaceChildren(
    barChart(tasks.map((t) => ({ label: `${t.task}. feladat`, value: t.n,
      text: `${number(t.n)} (${percent(t.n, s.entrants)})` })),
    'Feladatonként a pontot nem kapó vizsgázók aránya', $('task-chart'), {
      most: s.entrants, valueAxis: 'az osztály',
      ticks: [0, 0.5, 1].map((share) => ({ value: share * s.entrants, text: `${share * 100}%` })),
    }),
    textTable('Feladatonként a pontot nem kapó vizsgázók', ['Feladat', 'Vizsgázók', 'Arány'],
      tasks.map((t) => [`${t.task}. feladat`, number(t.n), percent(t.n, s.entrants)])));
}

// A finished run's results, or none (hides both sections).
export function show(results) {
  const statistics = results ? results.statistics : null;
  const any = statistics !== null && statistics.entrants > 0;
  $('statistics').hidden = !any;
  $('results').hidden = !any;
  $('jump').hidden = !any;
  $('print-line').hidden = !any;
  state.statistics = any ? statistics : null;
  if (!any) {
    state.table = null;
    return;
  }
  renderStatistics(statistics);
  state.table = results.table;
  state.sort = { key: 'position', descending: false };
  state.onlyFailed = false;
  state.page = 0;
  $('only-failed').checked = false;
  arrange();
  const more = statistics.entrants - state.table.length;
  $('results-note').textContent = more > 0
    ? `A táblázat és a letöltés az első ${number(state.table.length)} vizsgázót tartalmazza; további ` +
      `${number(more)} vizsgázó csak az összesítésben szerepel.` : '';
  $('results-note').hidden = more <= 0;
  renderHead();
  renderBody();
}

// The table's entrants in input order, for the downloads: rows by at(i).
export function table() {
  return state.table;
}

// The view's controls, and its charts' watch on their box's width: started
// once, by the page.
export function listen() {
  new ResizeObserver(() => {
    const width = $('histogram').clientWidth;
    if (state.statistics && width > 0 && Math.abs(width - drawnWidth) > 1) renderCharts(state.statistics);
  }).observe($('histogram'));
  $('results-table').tHead.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    const key = button.dataset.key;
    state.sort = { key, descending: state.sort.key === key ? !state.sort.descending : false };
    state.page = 0;
    arrange();
    renderHead();
    renderBody();
    $('results-table').tHead.querySelector(`button[data-key="${key}"]`).focus();
  });
  $('only-failed').addEventListener('change', () => {
    state.onlyFailed = $('only-failed').checked;
    state.page = 0;
    arrange();
    renderBody();
  });
  $('print-summary').addEventListener('change', (event) => {
    document.body.classList.toggle('print-summary', event.target.checked);
  });
  $('page-previous').addEventListener('click', () => turnPage(-1));
  $('page-next').addEventListener('click', () => turnPage(1));
  // Printed, the table's rows in the order and with the filter shown, up to PRINT_ROWS.
  window.addEventListener('beforeprint', () => { state.printing = true; if (state.table) renderBody(); });
  window.addEventListener('afterprint', () => { state.printing = false; if (state.table) renderBody(); });
}

// The statistics shown, for the tests.
export function statistics() {
  return state.statistics;
}
