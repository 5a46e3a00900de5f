import './tests/node/deflate-raw.mjs';
import fs from 'node:fs';
import * as workbook from './web/convert/workbook.js';
import { useScanner } from './web/convert/xml.js';
import { ExamBuilder } from './web/convert/table.js';
useScanner(fs.readFileSync('build/web/xmlscan.wasm'));
const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
for (let round = 0; round < 2; round++) {
const t0 = performance.now();
const progress = { inflated: 0, rows: 0, tick() {} };
const book = await workbook.open(bytes, progress, null);
let builder = new ExamBuilder(null);
const t1 = performance.now();
await book.read(null, (row) => builder.add(row), (spans) => false);
const t2 = performance.now();
const result = builder.finish();
const t3 = performance.now();
const text = new TextEncoder().encode(result.text);
console.log({ open: t1 - t0, read: t2 - t1, finish: t3 - t2, encode: performance.now() - t3, bytes: text.length });
}
