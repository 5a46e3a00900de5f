// The messages between the page and its workers. Each is { kind, ... },
// told apart by its kind alone.
//
// To the program's worker (program/):
//   RUN        { file, bytes? }  run the program on the file, or on its bytes
//                                when the worker cannot read the file itself
// From it:
//   PROGRESS   { read, size }    bytes read so far
//   NEED_BYTES {}                this engine's worker cannot read the file:
//                                the page is to send RUN again, with its bytes
//   FAILED     { name, message } a fault ended the run
//   DONE       { status, report, head, headCuts, lineEnds, last,
//                lastLength, messages, facts, notices, results }  the run
//                                ended: what the program wrote and handed
//                                over (head and last as LINE_START says)
//
// To the converting worker (convert/), the file's bytes moved with it:
//   WORKBOOK   { bytes, sheet, inflater, nameColumns }  a workbook, the sheet
//                                wanted (null: the one it opens on); with
//                                inflater, its parts are inflated by a
//                                second worker and checked by a third;
//                                nameColumns: the columns that hold the
//                                name (null: found)
//   DELIMITED  { bytes, nameColumns }  a delimited text (.csv, .tsv)
//   CHECK      { bytes }         only whether a text's lines split into cells,
//                                and why they read better so
//   INFLATE    { message }       to the inflater: a message of the reading
//                                worker's link, which the page passes on
//   RECKON     { message }       to the checker: the inflater's answer, whose
//                                batches' CRC-32 it reckons
//   INFLATED   { message }       to the reading worker: the inflater's answer,
//                                as the checker passes it on
// From it:
//   PROGRESS   { inflated, rows }
//   INFLATE, RECKON, INFLATED    as above, for the page to pass on as they
//                                come: from the reading worker to the
//                                inflater, from the inflater to the checker,
//                                from the checker to the reading worker
//   FAILED     { reason }        why the table could not be read, in Hungarian
//   DONE       a workbook's { sheets, active, chosen, result, text, lineRows },
//              a text's { delimiter, result, text, lineRows } or
//              { delimiter: null, unclosedAt }, a check's { splits, better }
//              (better: 'quoted', 'empty' or null)
export const RUN = 'run';
export const WORKBOOK = 'workbook';
export const DELIMITED = 'delimited';
export const CHECK = 'check';
export const INFLATE = 'inflate';
export const INFLATED = 'inflated';
export const RECKON = 'reckon';
export const PROGRESS = 'progress';
export const NEED_BYTES = 'needBytes';
export const FAILED = 'failed';
export const DONE = 'done';

// The buffers that a message of the inflater's protocol carries: moved
// with it, not copied.
export const movedWith = (m) => [m.raw || m.batch || m.spare].filter(Boolean);

// A line of the report's head longer than LINE_START + LINE_END bytes is
// handed over by its first LINE_START bytes and its last LINE_END (the
// chip number after the name), its index in headCuts; the last line by
// its first LINE_START bytes, with its whole length: a name of a hundred
// megabytes is shown by its start, and no thread holds a second copy.
export const LINE_START = 1024;
export const LINE_END = 64;
