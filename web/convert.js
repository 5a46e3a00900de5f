// Runs in the worker that converts a workbook, so that the page never
// waits for it: the page sends the file's bytes and the sheet wanted (null:
// the one the workbook opens on); the worker reads the sheet row by row
// into the exam's text, reports how far it got, and sends back the text,
// what was done, and the workbook's sheets. Every failure ends as a reason
// in Hungarian.
'use strict';
onmessage = async (event) => {
  const { bytes, sheet } = event.data;
  const progress = { inflated: 0, rows: 0 };
  let reported = 0;
  const report = () => {
    const now = Date.now();
    if (now - reported > 100) {
      reported = now;
      postMessage({ progress: { inflated: progress.inflated, rows: progress.rows } });
    }
  };
  try {
    const book = await VizsgaWorkbook.open(new Uint8Array(bytes), progress);
    const builder = new VizsgaTable.ExamBuilder();
    const found = await book.read(sheet, (row) => {
      progress.rows++;
      report();
      return builder.add(row);
    });
    const result = builder.finish();
    const text = result.error ? null : new TextEncoder().encode(result.text);
    const lineRows = result.error ? null : Int32Array.from(result.lineRows);
    if (text) {
      delete result.text;
      delete result.lineRows;
    }
    postMessage({ done: true, ...found, result, text, lineRows },
      text ? [text.buffer, lineRows.buffer] : []);
  } catch (e) {
    postMessage({ failed: VizsgaWorkbook.reason(e) });
  }
};
