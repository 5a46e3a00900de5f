// The results sheet that a teacher takes back to the spreadsheet: the rows
// of the results table as CSV, as a Hungarian Excel opens it (semicolons,
// UTF-8 with a byte-order mark, CR LF), and as an .xlsx workbook written
// here, its parts zipped with the browser's own deflate.
import { TASKS } from '../shared/exam.js';
import { columnName } from '../shared/hungarian.js';
import { crc32 } from '../shared/crc32.js';
import { archive } from '../shared/zip.js';

// A row: [position in the file, name, chip number, each task's points,
// total, place by total, passed].
export const HEADER = ['Sorszám', 'Név', 'Chipszám',
  ...Array.from({ length: TASKS }, (_, t) => `${t + 1}. feladat`), 'Összpontszám', 'Helyezés', 'Eredmény'];
const PASSED = 'sikeres';
const FAILED = 'sikertelen';

// The cells of a row: numbers as numbers, the rest as text; a place that
// is not known is an empty text.
const cellsOf = (r) => [r.position, r.name, r.chip, ...r.points, r.total,
  Number.isInteger(r.place) ? r.place : '', r.passed ? PASSED : FAILED];

// The rows (rows.at(i), rows.length: an array, or the results table's
// entrants) a piece at a time, so that a sheet of a million is written
// without its whole text at once, and the page's thread is free between
// two pieces.
const PIECE_ROWS = 5000;
async function* pieces(rows) {
  for (let from = 0; from < rows.length; from += PIECE_ROWS) {
    if (from > 0) await new Promise((resolve) => { setTimeout(resolve, 0); });
    const piece = [];
    for (let i = from; i < Math.min(rows.length, from + PIECE_ROWS); i++) piece.push(rows.at(i));
    yield piece;
  }
}

// A spreadsheet program reads a text cell that begins with one of these as
// a formula; in the CSV such a name is kept as text by a leading
// apostrophe, which the program hides. The .xlsx holds it as text anyway.
const FORMULA_START = /^[=+\-@\t\r]/;

function csvField(value) {
  if (typeof value === 'number') return String(value);
  const text = FORMULA_START.test(value) ? `'${value}` : value;
  return /[;"\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

// The CSV, a promise of its Blob.
export async function csv(rows) {
  const line = (cells) => cells.map(csvField).join(';') + '\r\n';
  const parts = ['\uFEFF' + line(HEADER)];
  for await (const piece of pieces(rows)) parts.push(new Blob([piece.map((r) => line(cellsOf(r))).join('')]));
  return new Blob(parts, { type: 'text/csv;charset=utf-8' });
}

// Text in XML: the five characters escaped, and the characters that XML
// cannot hold written as the workbook format writes them (_xHHHH_), as is
// a text that looks like such an escape itself.
function xmlText(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c])
    .replace(/_x[0-9A-Fa-f]{4}_|[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g, (match) =>
      (match.length > 1 ? '_x005F_' + match.slice(1)
        : '_x' + match.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0') + '_'));
}

// The format's namespace names. They only name the vocabulary that each
// part is written in: nothing is ever fetched from them.
const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const RELS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PACKAGE_RELS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const CONTENT_TYPES = 'http://schemas.openxmlformats.org/package/2006/content-types';

const XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

// A cell: a number, or an inline text; style 1 is bold. An empty text is
// no cell.
function cellXml(value, ref, bold) {
  if (value === '') return '';
  const style = bold ? ' s="1"' : '';
  return typeof value === 'number' ? `<c r="${ref}"${style}><v>${value}</v></c>`
    : `<c r="${ref}"${style} t="inlineStr"><is><t xml:space="preserve">${xmlText(value)}</t></is></c>`;
}

// The width of each column, in characters, from its longest text: a
// name is read whole, a header does not run into the next.
function widths(table) {
  const most = table[0].map(() => 4);
  for (const row of table) widen(most, row);
  return colsXml(most);
}
function widen(most, row) {
  row.forEach((value, c) => { most[c] = Math.max(most[c], Math.min(60, String(value).length + 2)); });
}
const colsXml = (most) => '<cols>' +
  most.map((w, c) => `<col min="${c + 1}" max="${c + 1}" width="${w}" customWidth="1"/>`).join('') + '</cols>';

// A sheet of the table's rows under their header, the header frozen and
// filtered, the columns as wide as their texts, printed landscape on one
// page's width. The entrants with the top total are in bold. Its bytes as
// a Blob with their CRC-32, made a piece of rows at a time.
async function resultsSheet(rows) {
  const most = HEADER.map(() => 4);
  widen(most, HEADER);
  let highest = -Infinity;
  for await (const piece of pieces(rows)) {
    for (const r of piece) {
      widen(most, cellsOf(r));
      highest = Math.max(highest, r.total);
    }
  }
  const encoder = new TextEncoder();
  const parts = [];
  let crc = 0;
  const add = (text) => {
    const bytes = encoder.encode(text);
    crc = crc32(crc, bytes);
    parts.push(new Blob([bytes]));
  };
  const rowXml = (cells, r, bold) => `<row r="${r}">` +
    cells.map((value, c) => cellXml(value, columnName(c) + r, bold)).join('') + '</row>';
  add(XML + `<worksheet xmlns="${MAIN}">` +
    '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>' +
    '<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>' +
    colsXml(most) + '<sheetData>' + rowXml(HEADER, 1, true));
  let at = 2;
  for await (const piece of pieces(rows)) {
    add(piece.map((r) => rowXml(cellsOf(r), at++, r.total === highest)).join(''));
  }
  const range = `A1:${columnName(HEADER.length - 1)}${rows.length + 1}`;
  add(`</sheetData><autoFilter ref="${range}"/>` +
    '<pageMargins left="0.5" right="0.5" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>' +
    '<pageSetup orientation="landscape" fitToWidth="1" fitToHeight="0"/></worksheet>');
  return { blob: new Blob(parts), crc };
}

// The class at a glance, as numbers with their labels: the statistics,
// then per task how many got no points on it.
function summaryXml(statistics) {
  const s = statistics || { entrants: 0, passed: 0, noPoints: new Array(TASKS).fill(0) };
  const table = [['Adat', 'Érték'], ['Vizsgázók', s.entrants], ['Sikeres', s.passed]];
  if (s.entrants > 0) {
    table.push(['Átlagos összpontszám', Math.round(s.mean * 100) / 100],
      s.median.exact ? ['Medián', s.median.value] : ['Medián (tartomány)', `${s.median.from}–${s.median.to}`],
      ['Legkisebb összpontszám', s.lowest], ['Legnagyobb összpontszám', s.highest]);
  }
  table.push(['', ''], ['Feladat', 'Pontot nem kapott']);
  s.noPoints.forEach((n, t) => table.push([`${t + 1}. feladat`, n]));
  const body = table.map((row, r) => `<row r="${r + 1}">` + row.map((value, c) =>
    cellXml(value, columnName(c) + (r + 1), r === 0 || value === 'Feladat' || value === 'Pontot nem kapott'))
    .join('') + '</row>').join('');
  return XML + `<worksheet xmlns="${MAIN}">` + widths(table) + `<sheetData>${body}</sheetData></worksheet>`;
}

async function parts(rows, statistics) {
  const xml = XML;
  const filtered = `'Eredmények'!$A$1:$${columnName(HEADER.length - 1)}$${rows.length + 1}`;
  return [
    ['[Content_Types].xml', xml +
      `<Types xmlns="${CONTENT_TYPES}">` +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>' +
      '</Types>'],
    ['_rels/.rels', xml + `<Relationships xmlns="${PACKAGE_RELS}">` +
      `<Relationship Id="rId1" Type="${RELS}/officeDocument" Target="xl/workbook.xml"/></Relationships>`],
    ['xl/workbook.xml', xml +
      `<workbook xmlns="${MAIN}" xmlns:r="${RELS}">` +
      '<sheets><sheet name="Eredmények" sheetId="1" r:id="rId1"/><sheet name="Összesítés" sheetId="2" r:id="rId3"/></sheets>' +
      `<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">${filtered}</definedName>` +
      '</definedNames></workbook>'],
    ['xl/_rels/workbook.xml.rels', xml + `<Relationships xmlns="${PACKAGE_RELS}">` +
      `<Relationship Id="rId1" Type="${RELS}/worksheet" Target="worksheets/sheet1.xml"/>` +
      `<Relationship Id="rId2" Type="${RELS}/styles" Target="styles.xml"/>` +
      `<Relationship Id="rId3" Type="${RELS}/worksheet" Target="worksheets/sheet2.xml"/></Relationships>`],
    ['xl/styles.xml', xml +
      `<styleSheet xmlns="${MAIN}">` +
      '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>' +
      '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>' +
      '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>' +
      '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
      '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>' +
      '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>' +
      '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>' +
      '</styleSheet>'],
    ['xl/worksheets/sheet1.xml', await resultsSheet(rows)],
    ['xl/worksheets/sheet2.xml', summaryXml(statistics)],
  ];
}

// Deflated by the browser, a Blob into a Blob; an engine without raw
// deflate stores the part as it is, which every reader of the format also
// reads.
async function deflated(blob) {
  let stream;
  try {
    stream = new CompressionStream('deflate-raw');
  } catch (e) {
    return null;
  }
  return new Response(blob.stream().pipeThrough(stream)).blob();
}

// The rows as the table has them: name as text (decoded as the report
// shows it, "…" where it was cut); and the class's statistics on a sheet
// of their own.
export async function xlsx(rows, statistics = null) {
  const encoder = new TextEncoder();
  const members = (await parts(rows, statistics)).map(([name, data]) => [name,
    typeof data === 'string' ? encoder.encode(data) : data]);
  return new Blob(await archive(members, deflated),
    { type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' });
}

