// A teacher's workbook, read in a worker with the browser's own
// DecompressionStream and a streaming XML reader (xml.js): an .xlsx, .ods
// or flat .fods file's worksheets, by name, the one that the workbook opens on, and
// a sheet's rows as table.js takes them (typed cells), one at a time, as
// the sheet is inflated, so that memory holds the rows' text, never the
// XML. Every size and offset in the file is checked, and every failure is
// a reason in Hungarian. Nothing is sent or fetched.
import { broken } from '../shared/broken.js';
import { isFlatSpreadsheet, isZip } from '../shared/sniff.js';
import { odsBook } from './ods.js';
import { flatMembers, zipMembers } from './parts.js';
import { xlsxBook } from './xlsx.js';

// A workbook: its kind, its sheets by name, the one it opens on, and
// rows(index, onRow), which reads a sheet's rows into onRow until it
// returns false, and tells whether the sheet holds any cell. progress
// counts the bytes inflated. With a link to an inflater (inflaterLink),
// the members are inflated there.
export async function open(bytes, progress = { inflated: 0 }, link = null) {
  if (!isZip(bytes)) {
    if (isFlatSpreadsheet(bytes)) return { kind: 'ods', ...await odsBook(flatMembers(bytes), progress) };
    throw broken('a fájl sem .xlsx, sem .ods, sem .fods munkafüzet; nyissa meg a táblázatkezelőben, és mentse el ' +
      '.xlsx-ként vagy .ods-ként');
  }
  const members = zipMembers(bytes, link);
  const withProgress = new Map([...members].map(([name, read]) => [name, () => read(progress)]));
  if (members.has('xl/workbook.xml')) return { kind: 'xlsx', ...await xlsxBook(withProgress, progress) };
  if (members.has('content.xml')) return { kind: 'ods', ...await odsBook(withProgress, progress) };
  throw broken('ez a zip-fájl nem .xlsx vagy .ods munkafüzet');
}
