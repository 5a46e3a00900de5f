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
