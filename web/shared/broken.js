// A workbook that cannot be read, and why, in words a teacher can act on.

// A fault of the file itself, found by reading it: its message is the reason.
export class BrokenWorkbook extends Error {}
export const broken = (why) => new BrokenWorkbook(why);

// Why a workbook could not be read: the reason that the reading gave, or
// what a fault of the engine's means.
export function reason(error) {
  if (error instanceof BrokenWorkbook) return error.message;
  if (error && error.name === 'RangeError') {
    return 'a munkafüzet túl nagy ahhoz, hogy a böngésző memóriájában beolvasható legyen';
  }
  return 'a munkafüzet szerkezete nem a várt, talán sérült; mentse el újra a táblázatkezelőben';
}
