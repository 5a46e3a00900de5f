// What a file is by its first bytes, before anything reads it.

// A zip archive, as .xlsx and .ods workbooks are (a local file header).
export function isZip(bytes) {
  return bytes[0] === 0x50 && bytes[1] === 0x4B && bytes[2] === 0x03 && bytes[3] === 0x04;
}

// An old Excel workbook (.xls), or an encrypted Office file, which is kept
// in the same container.
export function isOldOffice(bytes) {
  return bytes[0] === 0xD0 && bytes[1] === 0xCF && bytes[2] === 0x11 && bytes[3] === 0xE0;
}

// The start of a file as text, each byte a character: enough to find the
// markup that a file begins with.
function latin1(bytes, most) {
  let text = '';
  const n = Math.min(bytes.length, most);
  for (let i = 0; i < n; i++) text += String.fromCharCode(bytes[i]);
  return text;
}

// A flat OpenDocument spreadsheet (.fods): the XML of an .ods, without the
// zip, its root element naming the spreadsheet's type.
const FLAT_ROOT = /<office:document\s[^>]*opendocument\.spreadsheet/;
export function isFlatSpreadsheet(bytes) {
  return FLAT_ROOT.test(latin1(bytes, 64 * 1024));
}

// Markup (HTML or XML), as programs save a web page's table or an XML
// spreadsheet under a workbook's name: its first character, past a UTF-8
// mark and whitespace, is <.
export function isMarkup(bytes) {
  return /^(\xEF\xBB\xBF)?\s*</.test(latin1(bytes, 256));
}
