// The results sheet that a teacher takes back to the spreadsheet: the rows
// of the results table as CSV, as a Hungarian Excel opens it (semicolons,
// UTF-8 with a byte-order mark, CR LF), and as an .xlsx workbook written
// here, its parts zipped with the browser's own deflate.
'use strict';
const VizsgaExport = (() => {

// A row: [place, name, chip number, five tasks' points, total, passed].
const HEADER = ['Sorszám', 'Név', 'Chipszám', '1. feladat', '2. feladat', '3. feladat',
  '4. feladat', '5. feladat', 'Összpontszám', 'Eredmény'];
const PASSED = 'sikeres';
const FAILED = 'nem sikeres';

// The cells of each row: numbers as numbers, the rest as text.
function cells(rows) {
  return rows.map((r) => [r.position, r.name, r.chip, ...r.points, r.total, r.passed ? PASSED : FAILED]);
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

function csv(rows) {
  const lines = [HEADER, ...cells(rows)].map((row) => row.map(csvField).join(';'));
  return new Blob(['\uFEFF' + lines.join('\r\n') + '\r\n'], { type: 'text/csv;charset=utf-8' });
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

// The column letters of a cell's reference: A to Z, then AA.
const column = (i) => (i < 26 ? String.fromCharCode(65 + i) : column(Math.floor(i / 26) - 1) + column(i % 26));

// The format's namespace names. They only name the vocabulary that each
// part is written in: nothing is ever fetched from them.
const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const RELS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PACKAGE_RELS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const CONTENT_TYPES = 'http://schemas.openxmlformats.org/package/2006/content-types';

function sheetXml(rows) {
  const body = [HEADER, ...cells(rows)].map((row, r) => `<row r="${r + 1}">` + row.map((value, c) => {
    const ref = column(c) + (r + 1);
    const style = r === 0 ? ' s="1"' : '';
    return typeof value === 'number' ? `<c r="${ref}"${style}><v>${value}</v></c>`
      : `<c r="${ref}"${style} t="inlineStr"><is><t xml:space="preserve">${xmlText(value)}</t></is></c>`;
  }).join('') + '</row>').join('');
  return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' +
    `<worksheet xmlns="${MAIN}">` +
    '<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>' +
    `<sheetData>${body}</sheetData></worksheet>`;
}


function parts(rows) {
  const xml = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
  return [
    ['[Content_Types].xml', xml +
      `<Types xmlns="${CONTENT_TYPES}">` +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>' +
      '</Types>'],
    ['_rels/.rels', xml + `<Relationships xmlns="${PACKAGE_RELS}">` +
      `<Relationship Id="rId1" Type="${RELS}/officeDocument" Target="xl/workbook.xml"/></Relationships>`],
    ['xl/workbook.xml', xml +
      `<workbook xmlns="${MAIN}" xmlns:r="${RELS}">` +
      '<sheets><sheet name="Eredmények" sheetId="1" r:id="rId1"/></sheets></workbook>'],
    ['xl/_rels/workbook.xml.rels', xml + `<Relationships xmlns="${PACKAGE_RELS}">` +
      `<Relationship Id="rId1" Type="${RELS}/worksheet" Target="worksheets/sheet1.xml"/>` +
      `<Relationship Id="rId2" Type="${RELS}/styles" Target="styles.xml"/></Relationships>`],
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
    ['xl/worksheets/sheet1.xml', sheetXml(rows)],
  ];
}

// CRC-32 of the zip format.
const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// Deflated by the browser; an engine without raw deflate stores the part
// as it is, which every reader of the format also reads.
async function deflated(bytes) {
  let stream;
  try {
    stream = new CompressionStream('deflate-raw');
  } catch (e) {
    return null;
  }
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

// A zip archive of the parts, in order, with no time of its own (1 January
// 1980, the format's first day), so the same rows give the same bytes.
async function zip(files) {
  const encoder = new TextEncoder();
  const locals = [];
  const central = [];
  let offset = 0;
  for (const [name, text] of files) {
    const nameBytes = encoder.encode(name);
    const data = encoder.encode(text);
    const packed = await deflated(data);
    const method = packed ? 8 : 0;
    const stored = packed || data;
    const crc = crc32(data);
    const header = (size, central) => {
      const b = new DataView(new ArrayBuffer(central ? 46 : 30));
      let at = 0;
      const u16 = (v) => { b.setUint16(at, v, true); at += 2; };
      const u32 = (v) => { b.setUint32(at, v, true); at += 4; };
      u32(central ? 0x02014b50 : 0x04034b50);
      if (central) u16(20); // made by
      u16(20); u16(0x0800); u16(method); u16(0); u16(0x21); // version, UTF-8 names, method, time, date
      u32(crc); u32(size); u32(data.length); u16(nameBytes.length); u16(0);
      if (central) { u16(0); u16(0); u16(0); u32(0); u32(offset); }
      return new Uint8Array(b.buffer);
    };
    locals.push(header(stored.length, false), nameBytes, stored);
    central.push(header(stored.length, true), nameBytes);
    offset += 30 + nameBytes.length + stored.length;
  }
  const centralSize = central.reduce((n, b) => n + b.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...locals, ...central, new Uint8Array(end.buffer)],
    { type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' });
}

// The rows as the table has them: name as text (decoded as the report
// shows it, "…" where it was cut).
async function xlsx(rows) {
  return zip(parts(rows));
}

return { csv, xlsx, HEADER, PASSED, FAILED, xmlText, crc32 };
})();
