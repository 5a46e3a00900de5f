// The exam's shape, which every thread of the page shares: a record is a
// chip number and the multiplier and result of each task; the program
// hands over each entrant as its chip number, the tasks' points, its total
// and its flags. The program says how many tasks it reads with each batch,
// and the results refuse a batch of another shape (program/results.js).
export const TASKS = 5;
// A record's numbers: the chip number, then two for each task.
export const NUMBERS = 1 + 2 * TASKS;
// An entrant's numbers in a batch: the chip number, the tasks' points,
// the total and the flags.
export const ENTRANT_NUMBERS = TASKS + 3;
export const PASSED = 1;
export const NAME_CUT = 2; // the program handed over only the name's start
// The program's whitespace, which separates the words of a record: space,
// \t, \n, \v, \f and \r (of a character's code).
export const isSpace = (c) => c === 0x20 || (c >= 0x09 && c <= 0x0D);
// The range of the program's numbers (a 32-bit int).
export const INT_MAX = 2147483647;
export const INT_MIN = -2147483648;
