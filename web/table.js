// A teacher's table as the program's input text: an .xlsx or .ods
// spreadsheet (its first worksheet) or a delimited text file, read in the
// page with the browser's own facilities (DecompressionStream, DOMParser,
// TextDecoder), then turned row by row into the exam's lines. Nothing is
// sent anywhere.
//
// Rows are { number, cells: [{ ref, text }] }: the row's number in the
// sheet or the file (1-based) and its cells, each with its reference (F4)
// and its text.
'use strict';
const VizsgaTable = (() => {

// The whitespace of the program's input: space, \t, \n, \v, \f and \r.
const WHITESPACE = /[ \t\n\v\f\r]+/;
const WHOLE = /^[+-]?[0-9]+$/;
const DIGITS = /^[0-9]+$/;
const INT_MAX = 2147483647;
// The chip number and the multiplier and result of each of five tasks.
const NUMBERS = 11;

function columnName(index) {
  let name = '';
  for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
    name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
  }
  return name;
}

function columnIndex(letters) {
  let index = 0;
  for (const c of letters) index = index * 26 + (c.charCodeAt(0) - 64);
  return index - 1;
}

function cell(column, row, text) {
  return { ref: columnName(column) + row, text };
}

// Why the cells of one row are not a record, or the record's line.
function record(row) {
  const cells = row.cells.map((c) => ({ ref: c.ref, text: c.text.trim() }));
  while (cells.length && cells[cells.length - 1].text === '') cells.pop();
  const words = [];
  let at = 0;
  for (; at < cells.length && !WHOLE.test(cells[at].text); at++) {
    for (const word of cells[at].text.split(WHITESPACE).filter(Boolean)) {
      if (DIGITS.test(word)) {
        return { error: { ref: cells[at].ref, text: cells[at].text,
          why: `a névben álló „${word}” csupa számjegy, ezt a program chipszámnak olvasná` } };
      }
      words.push(word);
    }
  }
  const numbers = [];
  const zeros = [];
  for (; at < cells.length; at++) {
    const { ref, text } = cells[at];
    if (numbers.length === NUMBERS) {
      return { error: { ref, text, why: 'fölösleges: a chipszám és a tíz feladatszám után nem állhat több szám' } };
    }
    if (text === '') {
      numbers.push('0');
      zeros.push(ref);
      continue;
    }
    if (!WHOLE.test(text)) {
      return { error: { ref, text, why: 'nem egész szám' } };
    }
    if (numbers.length === 0 && !DIGITS.test(text)) {
      return { error: { ref, text, why: 'a chipszám csak számjegyekből állhat' } };
    }
    if (Math.abs(Number(text)) > INT_MAX) {
      return { error: { ref, text, why: 'nem fér bele a megengedett tartományba (-2147483648-tól 2147483647-ig)' } };
    }
    numbers.push(text);
  }
  if (numbers.length < NUMBERS) {
    const ref = columnName(cells.length) + row.number;
    return { error: { ref, text: '', why: `hiányzik: a sorban ${numbers.length} szám áll a név után, ` +
      'de a chipszám és az öt feladat szorzója és eredménye 11 szám' } };
  }
  return { line: [...words, ...numbers].join(' '), zeros };
}

function isEmpty(row) {
  return row.cells.every((c) => c.text.trim() === '');
}

// The exam text of the rows: each record a line. A first row that is not a
// record is a header and is skipped; empty rows are skipped; any other row
// that is not a record stops the conversion, with the cell and why.
function toExam(rows) {
  const lines = [];
  const zeros = [];
  let headerSkipped = false;
  let first = true;
  for (const row of rows) {
    if (isEmpty(row)) continue;
    const got = record(row);
    if (got.error) {
      if (first) {
        headerSkipped = true;
        first = false;
        continue;
      }
      return { error: got.error };
    }
    first = false;
    lines.push(got.line);
    zeros.push(...got.zeros);
  }
  return { text: lines.map((line) => line + '\n').join(''), lines, headerSkipped, zeros };
}

// What the conversion did, in a line.
function describe(result) {
  const parts = [`Táblázat: ${result.lines.length} sor`];
  if (result.headerSkipped) parts.push('fejléc átugorva');
  if (result.zeros.length) {
    const shown = result.zeros.slice(0, 10).join(', ') + (result.zeros.length > 10 ? ', …' : '');
    parts.push(`${result.zeros.length} üres cella 0-nak véve (${shown})`);
  }
  return parts.join(', ');
}

function errorText(error) {
  const what = error.text === '' ? 'a szám' : `a(z) „${error.text}”`;
  return `A táblázat nem alakítható át: a(z) ${error.ref} cellában ${what} ${error.why}. ` +
    'A program így nem futott le; javítsa a cellát, és válassza ki újra a fájlt.';
}

// Delimited text.

// The fields of each line, split on the delimiter, with fields quoted as in
// RFC 4180: "a ""b""" is a "b", and a quoted field may hold the delimiter
// and line ends.
function splitDelimited(text, delimiter) {
  const rows = [];
  let fields = [];
  let field = '';
  let quoted = false;
  let line = 1;
  let rowLine = 1;
  const endRow = () => {
    fields.push(field);
    rows.push({ number: rowLine, fields });
    fields = [];
    field = '';
  };
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') {
        quoted = false;
      } else {
        if (c === '\n') line++;
        field += c;
      }
    } else if (c === '"' && field === '') {
      quoted = true;
    } else if (c === delimiter) {
      fields.push(field);
      field = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[i + 1] === '\n') i++;
      endRow();
      line++;
      rowLine = line;
    } else {
      field += c;
    }
  }
  if (field !== '' || fields.length) endRow();
  return rows;
}

// The rows of the text when its lines split consistently on tabs,
// semicolons or commas (the first that does): every line that is not empty
// has the same number of fields, at least two. Null when none does.
function delimitedRows(text) {
  for (const delimiter of ['\t', ';', ',']) {
    const split = splitDelimited(text, delimiter).filter((r) => r.fields.some((f) => f.trim() !== ''));
    if (!split.length) continue;
    const count = split[0].fields.length;
    if (count >= 2 && split.every((r) => r.fields.length === count)) {
      return {
        delimiter,
        rows: split.map((r) => ({ number: r.number, cells: r.fields.map((f, i) => cell(i, r.number, f)) })),
      };
    }
  }
  return null;
}

// Spreadsheets: a zip of XML files.

function isZip(bytes) {
  return bytes[0] === 0x50 && bytes[1] === 0x4B && bytes[2] === 0x03 && bytes[3] === 0x04;
}

async function inflate(bytes) {
  const stream = new ReadableStream({
    start(controller) { controller.enqueue(bytes); controller.close(); },
  }).pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const pieces = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pieces.push(value);
    size += value.length;
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const p of pieces) { all.set(p, at); at += p.length; }
  return all;
}

// The members of a zip archive, by name, each read when it is asked for.
function zipMembers(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 0xFFFF); i--) {
    if (view.getUint32(i, true) === 0x06054B50) { end = i; break; }
  }
  if (end < 0) throw new Error('a zip-fájl tartalomjegyzéke nem található');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const members = new Map();
  const utf8 = new TextDecoder('utf-8');
  for (let n = 0; n < count; n++) {
    if (view.getUint32(at, true) !== 0x02014B50) throw new Error('sérült zip-fájl');
    const method = view.getUint16(at + 10, true);
    const packed = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = utf8.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    members.set(name, async () => {
      const data = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      const raw = bytes.subarray(data, data + packed);
      if (method === 0) return raw;
      if (method === 8) return inflate(raw);
      throw new Error(`ismeretlen tömörítés (${method})`);
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return members;
}

async function xml(members, name) {
  const read = members.get(name);
  if (!read) return null;
  const text = new TextDecoder('utf-8').decode(await read());
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.getElementsByTagName('parsererror').length) throw new Error(`hibás XML: ${name}`);
  return doc;
}

function children(element, localName) {
  return [...element.children].filter((c) => c.localName === localName);
}

function descendants(element, localName) {
  return [...element.getElementsByTagNameNS('*', localName)];
}

function attribute(element, localName) {
  for (const a of element.attributes) if (a.localName === localName) return a.value;
  return null;
}

// A number as the sheet stores it: a whole one without an exponent or a
// trailing .0, anything else as it stands.
function numberText(value) {
  const n = Number(value);
  return Number.isInteger(n) && Math.abs(n) <= Number.MAX_SAFE_INTEGER ? String(n) : value;
}

// Office Open XML: the first worksheet of xl/workbook.xml.
async function xlsxRows(members) {
  const workbook = await xml(members, 'xl/workbook.xml');
  const sheet = descendants(workbook, 'sheet')[0];
  if (!sheet) throw new Error('a munkafüzetben nincs munkalap');
  const id = attribute(sheet, 'id');
  const rels = await xml(members, 'xl/_rels/workbook.xml.rels');
  const rel = descendants(rels, 'Relationship').find((r) => r.getAttribute('Id') === id);
  if (!rel) throw new Error('a munkalap nem található');
  const target = rel.getAttribute('Target');
  const path = target.startsWith('/') ? target.slice(1) : 'xl/' + target;
  const strings = [];
  const shared = await xml(members, 'xl/sharedStrings.xml');
  if (shared) {
    for (const si of descendants(shared, 'si')) {
      // The text runs, without the phonetic hints of East Asian text.
      strings.push(descendants(si, 't').filter((t) => t.parentNode.localName !== 'rPh')
        .map((t) => t.textContent).join(''));
    }
  }
  const doc = await xml(members, path);
  if (!doc) throw new Error('a munkalap nem található');
  const rows = [];
  let nextRow = 1;
  for (const row of descendants(doc, 'row')) {
    const number = Number(row.getAttribute('r')) || nextRow;
    nextRow = number + 1;
    const cells = [];
    let nextColumn = 0;
    for (const c of children(row, 'c')) {
      const ref = c.getAttribute('r');
      const column = ref ? columnIndex(ref.replace(/[0-9]+$/, '')) : nextColumn;
      nextColumn = column + 1;
      const type = c.getAttribute('t') || 'n';
      const v = children(c, 'v')[0];
      let text = '';
      if (type === 's') text = v ? strings[Number(v.textContent)] ?? '' : '';
      else if (type === 'inlineStr') text = descendants(c, 't').map((t) => t.textContent).join('');
      else if (type === 'n') text = v ? numberText(v.textContent) : '';
      else text = v ? v.textContent : '';
      while (cells.length < column) cells.push(cell(cells.length, number, ''));
      cells.push(cell(column, number, text));
    }
    rows.push({ number, cells });
  }
  return rows;
}

// OpenDocument: the first table of content.xml.
async function odsRows(members) {
  const content = await xml(members, 'content.xml');
  const table = descendants(content, 'table')[0];
  if (!table) throw new Error('a munkafüzetben nincs munkalap');
  const rows = [];
  let number = 1;
  for (const row of descendants(table, 'table-row')) {
    const repeated = Number(attribute(row, 'number-rows-repeated')) || 1;
    const cells = [];
    let pendingEmpty = 0; // empty cells not yet placed: they count only before a full one
    for (const c of [...row.children].filter((e) => /^(covered-)?table-cell$/.test(e.localName))) {
      const times = Number(attribute(c, 'number-columns-repeated')) || 1;
      const type = attribute(c, 'value-type');
      let text;
      if (type === 'float' || type === 'percentage' || type === 'currency') {
        text = numberText(attribute(c, 'value'));
      } else if (type === 'boolean') {
        text = attribute(c, 'boolean-value');
      } else {
        text = children(c, 'p').map((p) => p.textContent).join(' ');
      }
      if (text === '' || text === null) {
        pendingEmpty += times;
        continue;
      }
      for (; pendingEmpty > 0; pendingEmpty--) cells.push(cell(cells.length, number, ''));
      for (let i = 0; i < times; i++) cells.push(cell(cells.length, number, text));
    }
    // A row repeated many times is empty (the rest of the sheet): once is
    // enough. A full row repeated stands for that many equal rows.
    const copies = cells.length ? Math.min(repeated, 100000) : 1;
    for (let k = 0; k < copies; k++) {
      rows.push({ number: number + k, cells: cells.map((c, i) => cell(i, number + k, c.text)) });
    }
    number += repeated;
  }
  return rows;
}

// The rows of a spreadsheet's first worksheet, and its kind.
async function spreadsheetRows(bytes) {
  const members = zipMembers(bytes);
  if (members.has('xl/workbook.xml')) return { kind: 'xlsx', rows: await xlsxRows(members) };
  if (members.has('content.xml')) return { kind: 'ods', rows: await odsRows(members) };
  throw new Error('ez a zip-fájl nem .xlsx vagy .ods munkafüzet');
}

return {
  columnName, toExam, describe, errorText, splitDelimited, delimitedRows, isZip,
  spreadsheetRows,
};
})();
