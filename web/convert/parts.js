// The parts of a workbook: its zip members, each read when it is asked
// for, and a member's XML read into a handler as it is inflated.
import { BrokenWorkbook, broken } from '../shared/broken.js';
import { directory, DEFLATED, STORED } from '../shared/zip.js';
import { memberBytes, totalLimit } from './inflate.js';
import { Reader } from './xml.js';

// The members of a zip archive, by name, each a function that reads it
// (counted into progress). With a link to an inflater (see inflaterLink),
// deflated members are inflated there.
export function zipMembers(bytes, link = null) {
  const members = new Map();
  const total = totalLimit(bytes.length);
  for (const [name, entry] of directory(bytes)) {
    members.set(name, (progress) => {
      const raw = entry.data();
      if (entry.method === STORED || entry.method === DEFLATED) {
        return memberBytes(raw, name, progress,
          { stored: entry.method === STORED, link, crc: entry.crc, size: entry.size, total });
      }
      throw broken(`a munkafüzet egy része (${name}) ismeretlen módon tömörített (${entry.method}); mentse el újra ` +
        'a táblázatkezelőben');
    });
  }
  return members;
}

// Reads a member's XML as it is inflated, into the handler; false when
// the workbook has no such member. A handler that sets stop ends the
// reading there.
export async function readXml(members, name, handler, progress) {
  const read = members.get(name);
  if (!read) return false;
  const reader = new Reader(handler,
    () => broken(`a munkafüzet egy része (${name}) hibás XML; mentse el újra a táblázatkezelőben`));
  const bytes = read(progress);
  try {
    for (;;) {
      const { done, value } = await bytes.read();
      if (done) break;
      reader.push(value);
      if (handler.stop) {
        await bytes.cancel();
        return true;
      }
    }
  } catch (e) {
    if (e instanceof BrokenWorkbook) throw e;
    throw broken(`a munkafüzet sérült vagy csonka: egy tömörített része (${name}) nem bontható ki; ` +
      'mentse el újra a táblázatkezelőben');
  }
  reader.end();
  return true;
}

// A handler of the elements named in its tables, each called with the
// tag when its element opens and when it closes; text goes to onText
// while the handler's collecting is set.
export function handler(opens, closes = {}, onText = null) {
  return { stop: false, collecting: false, opens, closes, text: onText };
}
