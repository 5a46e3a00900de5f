// The files that the page made from a table, each with what it was made
// from ({ file, sheet, lineRows }: the chosen file, the sheet's name or
// null, each line's row in the table). Such a file is not offered as a
// table again, and its notices say which row a line was.
export const madeFromTable = new WeakMap();
