// The rules that turn a table's rows into the exam's lines, and the split
// of delimited text, under node: no browser is needed for them.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as conversion from '../../web/shared/conversion.js';
import { article } from '../../web/shared/hungarian.js';
import { delimitedExam, delimitedRows, unclosedQuote } from '../../web/convert/delimited.js';
import { HiddenColumns } from '../../web/convert/cells.js';
import { SUMS } from '../../web/convert/layout.js';
import { PlainRow, cell, textCell, toExam } from '../../web/convert/table.js';


// Rows of cells, numbered from 1, with their references: a string is a
// text cell ('' an empty one), an object a typed cell of the sheet.
function rows(...texts) {
  return texts.map((cells, r) => ({
    number: r + 1,
    cells: cells.map((c, i) => (typeof c === 'string' ? cell(i, r + 1, c)
      : cell(i, r + 1, c.text ?? '', c.kind, c.shown ?? null, c.formula ?? false))),
  }));
}
// The row as a reader gives a plain one, where its cells are texts and
// then numbers' texts: the cells of text and the numbers' texts, with no
// cell for a number. The builder must make of it what it makes of the
// cells, whether it takes it plainly or asks for its cells. As numbers,
// each text that a whole number of at most nine digits writes back is
// that number, as a workbook's reader gives it.
function plainly(row, asNumbers = false) {
  const cells = row.cells;
  let at = 0;
  while (at < cells.length && cells[at].kind === 'text' && !cells[at].whole) at++;
  const rest = cells.slice(at);
  if (!rest.every((c) => c.kind === 'text' || c.kind === 'empty')) return row;
  const number = (text) => (asNumbers && Math.abs(Number(text)) < 1e9 && String(Number(text)) === text
    ? Number(text) : text);
  return new PlainRow(row.number, cells.slice(0, at), rest.map((c) => number(c.text)), undefined,
    row.hidden ?? false, row.hiddenColumns ?? null);
}
// The exam's text that a conversion made.
const textOf = (result) => new TextDecoder().decode(result.bytes);
// How many of the rows the builder took plainly, without their cells.
const takenPlainly = (given) => given.filter((row) => row instanceof PlainRow && row.made === null).length;
const tasks = ['2', '8', '1', '9', '3', '7', '2', '6', '1', '10'];
const number = (text, more = {}) => ({ kind: 'number', text, shown: text.replace('.', ','), ...more });

test('rows become the exam\'s lines, or the cell that stops them', () => {
  const cases = [
    { name: 'a record per row', rows: rows(['Kovács Anna', '101', ...tasks], ['Nagy', '102', ...tasks]),
      text: `Kovács Anna 101 ${tasks.join(' ')}\nNagy 102 ${tasks.join(' ')}\n` },
    { name: 'the name in two columns is one name', rows: rows(['Kovács', 'Anna', '101', ...tasks]),
      text: `Kovács Anna 101 ${tasks.join(' ')}\n` },
    { name: 'spaces in a name cell become one', rows: rows([' Kovács \t Anna ', '101', ...tasks]),
      text: `Kovács Anna 101 ${tasks.join(' ')}\n` },
    { name: 'a header row is skipped', rows: rows(['Név', 'Chip', 'Szorzó 1'], ['A', '1', ...tasks]),
      text: `A 1 ${tasks.join(' ')}\n`, skipped: [1] },
    { name: 'a title, an empty row and a header are skipped', rows: rows(['Vizsga, 2025. ősz'], [],
      ['Név', 'Chip', '1. szorzó'], ['A', '1', ...tasks]), text: `A 1 ${tasks.join(' ')}\n`, skipped: [1, 2, 3] },
    { name: 'empty rows are skipped', rows: rows([], ['', ''], ['A', '1', ...tasks], []),
      text: `A 1 ${tasks.join(' ')}\n` },
    { name: 'an empty cell among the numbers is 0', rows: rows(['A', '1', '2', '', ...tasks.slice(2)]),
      text: `A 1 2 0 ${tasks.slice(2).join(' ')}\n`, zeros: ['D1'] },
    { name: 'an empty last cell is 0 too', rows: rows(['A', '1', ...tasks], ['B', '2', ...tasks.slice(0, 9)]),
      text: `A 1 ${tasks.join(' ')}\nB 2 ${tasks.slice(0, 9).join(' ')} 0\n`, zeros: ['L2'] },
    { name: 'no name', rows: rows(['1', ...tasks]), text: `1 ${tasks.join(' ')}\n` },
    { name: 'names of every kind of character, the line in UTF-8', rows: rows(['Őri Ágnes', '1', ...tasks],
      ['Ő 🙂 ß\u00A0x', '2', ...tasks], ['a\uD800b \uDC00', '3', ...tasks]),
      text: `Őri Ágnes 1 ${tasks.join(' ')}\nŐ 🙂 ß\u00A0x 2 ${tasks.join(' ')}\na\uFFFDb \uFFFD 3 ${tasks.join(' ')}\n` },
    { name: 'a short row before a wider one waits for the table\'s width', rows: rows(['A', '1', ...tasks.slice(0, 9)],
      ['B', '2', ...tasks]), text: `A 1 ${tasks.slice(0, 9).join(' ')} 0\nB 2 ${tasks.join(' ')}\n`, zeros: ['L1'] },
    { name: 'signs in the task numbers', rows: rows(['A', '1', '-2', '+3', ...tasks.slice(2)]),
      text: `A 1 -2 +3 ${tasks.slice(2).join(' ')}\n` },
    { name: 'the ends of the range', rows: rows(['A', '2147483647', '-2147483648', '2147483647', ...tasks.slice(2)]),
      text: `A 2147483647 -2147483648 2147483647 ${tasks.slice(2).join(' ')}\n` },
    { name: 'numbers of the sheet, from formulas too', rows: rows(['A', number('1'), number('2', { formula: true }),
      ...tasks.slice(1).map((t) => number(t))]), text: `A 1 2 ${tasks.slice(1).join(' ')}\n`, formulas: 1 },
    { name: 'a decimal number', rows: rows(['A', '1', ...tasks], ['B', '2', '2', '9,5', ...tasks.slice(2)]),
      error: 'D2', why: /„9,5” áll, ami nem egész szám/ },
    { name: 'a decimal number of the sheet, shown as the sheet shows it', rows: rows(['A', '1', ...tasks],
      ['B', '2', '2', number('7.5'), ...tasks.slice(2)]), error: 'D2', why: /„7,5” áll, ami nem egész szám/ },
    { name: 'a date', rows: rows(['A', '1', '2', { kind: 'date', text: '46270', shown: '2026. 09. 05.' }, ...tasks.slice(2)]),
      error: 'D1', why: /dátum áll \(„2026\. 09\. 05\.”\).*Számra/ },
    { name: 'a boolean', rows: rows(['A', '1', { kind: 'boolean', text: '0', shown: 'HAMIS' }, ...tasks.slice(1)]),
      error: 'C1', why: /logikai érték áll \(„HAMIS”\)/ },
    { name: 'an error value', rows: rows(['A', '1', { kind: 'error', text: '#DIV/0!', shown: '#DIV/0!' }, ...tasks.slice(1)]),
      error: 'C1', why: /hibaérték/ },
    { name: 'a percentage', rows: rows(['A', '1', { kind: 'percentage', text: '0.5', shown: '50%' }, ...tasks.slice(1)]),
      error: 'C1', why: /százalék áll \(„50%”\)/ },
    { name: 'a formula whose value the file does not hold', rows: rows(['A', '1', ...tasks.slice(1), { kind: 'noValue', formula: true }]),
      error: 'L1', why: /képlet.*mentse el újra/ },
    { name: 'a first row that holds whole numbers is a record, not a header',
      rows: rows(['Kiss', '101', '2', 'x', ...tasks.slice(2)], ['A', '1', ...tasks]), error: 'D1', why: /„x” áll, ami nem egész szám/ },
    { name: 'a year among a title\'s words, the points to be had and task numbers over a header are skipped',
      rows: rows(['Vizsga', '2025', 'ősz'], ['Elérhető pontszám:', '60'], ['Név', 'Chip', '1', '', '2', '', '3', '', '4', '', '5'],
        ['A', '1', ...tasks]), text: `A 1 ${tasks.join(' ')}\n`, skipped: [1, 2, 3] },
    { name: 'task numbers that are no header\'s: a record', rows: rows(['Név', '1', '2', '3', '4', '5', '6']),
      error: 'H1', why: /csak 6 szám áll/ },
    { name: 'totals, average and maximum rows are left out and listed', rows: rows(['A', '1', ...tasks],
      ['Összesen', '', ...tasks], ['Átlag:', '', number('7.5'), ...tasks.slice(1)], ['B', '2', ...tasks],
      ['MAX.', ...tasks]), text: `A 1 ${tasks.join(' ')}\nB 2 ${tasks.join(' ')}\n`, summaries: [2, 3, 5] },
    { name: 'a row of sums over the rows above is left out, its name cell empty', rows: rows(['A', '1', ...tasks],
      ['', '', ...tasks.map((t, i) => number(t, { formula: i === 4 ? SUMS : true }))]), text: `A 1 ${tasks.join(' ')}\n`,
      summaries: [2] },
    { name: 'numbers in groups of three digits are read whole, and listed',
      rows: rows(['A', '10\u00A0101', '1 000 000', '-2.000', '3\u202F000', ...tasks.slice(3)]),
      text: `A 10101 1000000 -2000 3000 ${tasks.slice(3).join(' ')}\n`, grouped: ['B1', 'C1', 'D1', 'E1'] },
    { name: 'a decimal point is no group of digits', rows: rows(['A', '1', '2', '1.5', ...tasks.slice(2)]),
      error: 'D1', why: /„1\.5” áll, ami nem egész szám/ },
    { name: 'separators of two kinds are no groups', rows: rows(['A', '1', '2', '1 000.000', ...tasks.slice(2)]),
      error: 'D1', why: /nem egész szám/ },
    { name: 'an e-mail column before the name is left out', rows: rows(['E-mail', 'Név', 'Chip'],
      ['szucs.ursula@suli.hu', 'Szűcs Ürsula', '101', ...tasks]), text: `Szűcs Ürsula 101 ${tasks.join(' ')}\n`,
      skipped: [1], chosen: [1] },
    { name: 'a column of ordinals as text is left out', rows: rows(['1.', 'Őri Ágnes', '101', ...tasks]),
      text: `Őri Ágnes 101 ${tasks.join(' ')}\n`, chosen: [1] },
    { name: 'the header\'s title names the name\'s column', rows: rows(['Azonosító', 'Tanuló', 'Chip'],
      ['x7', 'Kiss Anna', '101', ...tasks]), text: `Kiss Anna 101 ${tasks.join(' ')}\n`, skipped: [1], chosen: [1] },
    { name: 'titles of a name\'s parts make one name of both', rows: rows(['Név', 'Utónév', 'Chip'],
      ['Kiss', 'Anna', '101', ...tasks]), text: `Kiss Anna 101 ${tasks.join(' ')}\n`, skipped: [1], chosen: [0, 1] },
    { name: 'the column that the teacher chose is the name', rows: rows(['Kovács', 'Anna', '101', ...tasks]), names: [1],
      text: `Anna 101 ${tasks.join(' ')}\n`, chosen: [1] },
    { name: 'names that are first names, not summary words', rows: rows(['Max Ödön', '1', ...tasks], ['Min Ji', '2', ...tasks]),
      text: `Max Ödön 1 ${tasks.join(' ')}\nMin Ji 2 ${tasks.join(' ')}\n` },
    { name: 'a missing number in a narrow table', rows: rows(['A', '1', ...tasks.slice(1)]),
      error: 'L1', why: /csak 10 szám áll, de .* 11 szám/ },
    { name: 'a row after the first that is no record', rows: rows(['A', '1', ...tasks], ['Megjegyzés', '']),
      error: 'A2', why: /nem áll szám/ },
    { name: 'an extra number (a total column)', rows: rows(['A', '1', ...tasks], ['B', '2', ...tasks, '55']),
      error: 'M2', why: /„55” fölösleges/ },
    { name: 'an extra number that is the row\'s total, with no header that says so', rows: rows(['A', '1', ...tasks, '68']),
      error: 'M1', why: /„68” fölösleges: .*Ez a sor összpontszáma: .*írja a fejlécébe, hogy „Összesen”/ },
    { name: 'a column of totals under its header is checked, not read', rows: rows(
      ['Név', 'Chip', ...tasks.map(() => ''), 'Összpontszám'], ['A', '1', ...tasks, '68'], ['B', '2', ...tasks, '67'],
      ['C', '3', ...tasks, '']), text: `A 1 ${tasks.join(' ')}\nB 2 ${tasks.join(' ')}\nC 3 ${tasks.join(' ')}\n`,
      skipped: [1], differ: [{ ref: 'M3', sheet: '67', computed: '68' }] },
    { name: 'another column after a column of totals', rows: rows(['Név', 'Chip', ...tasks.map(() => ''), 'Összesen'],
      ['A', '1', ...tasks, '68', '3']), error: 'N2', why: /„3” fölösleges/ },
    { name: 'a negative chip number', rows: rows(['A', '1', ...tasks], ['B', '-2', ...tasks]),
      error: 'B2', why: /chipszám/ },
    { name: 'a name word of digits only', rows: rows(['A', '1', ...tasks], ['B 12', '2', ...tasks]),
      error: 'A2', why: /csupa számjegy/ },
    { name: 'a number beyond the range', rows: rows(['A', '1', ...tasks], ['B', '2', '2147483648', ...tasks.slice(1)]),
      error: 'C2', why: /tartomány/ },
    { name: 'a serial-number column before the names', rows: rows(['1', 'Őri Ágnes', '101', ...tasks]),
      error: 'B1', why: /^az A1 cella számát \(1\) a program chipszámnak vette, .*sorszám, törölje/ },
  ];
  let plainRows = 0;
  let numberedRows = 0;
  for (const c of cases) {
    const got = toExam(c.rows, c.names ?? null);
    const plain = c.rows.map((row) => plainly(row));
    assert.deepEqual(toExam(plain, c.names ?? null), got, `${c.name}, its rows plain`);
    plainRows += takenPlainly(plain);
    const numbered = c.rows.map((row) => plainly(row, true));
    assert.deepEqual(toExam(numbered, c.names ?? null), got, `${c.name}, its rows plain, with numbers`);
    numberedRows += takenPlainly(numbered);
    if (c.error) {
      assert.equal(got.error?.ref, c.error, c.name);
      assert.match(got.error.why, c.why, c.name);
      assert.match(conversion.errorText(got.error, 'Vizsga'), new RegExp(`^A táblázat nem alakítható át \\(„Vizsga” munkalap, ${c.error}\\): `), c.name);
    } else {
      assert.equal(got.error, undefined, c.name);
      assert.equal(textOf(got), c.text, c.name);
      assert.deepEqual(got.skipped, c.skipped || [], c.name);
      assert.deepEqual(got.zeros, c.zeros || [], c.name);
      assert.equal(got.formulas, c.formulas || 0, c.name);
      assert.deepEqual(got.summaries, c.summaries || [], c.name);
      assert.deepEqual(got.grouped, c.grouped || [], c.name);
      if (c.chosen) assert.deepEqual(got.nameColumns?.chosen, c.chosen, c.name);
      assert.deepEqual(got.totalsDiffer, c.differ || [], c.name);
      assert.equal(got.lineRows.length, got.count, c.name);
    }
  }
  // A record per row, the names of every kind, the wider row, the first
  // record, the row after the totals and the first names' second row: the
  // others are first records or rows that a rule tells of.
  assert.equal(plainRows, 7, 'the rows that no rule tells of, taken plainly');
  assert.equal(numberedRows, 7, 'the rows that no rule tells of, taken plainly with numbers');
});

test('a name\'s cell made at a glance reads as any cell of its text', () => {
  const summaryWords = ['összesen', 'összeg', 'összesítés', 'összesítő', 'átlag', 'átlagos', 'átlagpont', 'maximum',
    'maximális', 'minimum', 'minimális', 'elérhető', 'pontszám', 'pontszámok', 'összpontszám', 'total', 'totals', 'sum',
    'average', 'max.', 'min.'];
  const texts = [
    // The words of a summary, as they may be written.
    ...summaryWords.flatMap((w) => [w, w[0].toUpperCase() + w.slice(1), w.toUpperCase(), `${w}: x`, `${w}.`, `${w}, x`]),
    `összesen${':'.repeat(15)}`, `${'x'.repeat(25)}:`, 'Max', 'Min Ji', 'Max.', 'Elérhető pont', 'İrem', 'ǅemal',
    // Names, and texts that are no name as they stand.
    'Kovács Anna', 'Őri Zsófia', 'Kiss  Anna', ' Kiss', 'Kiss ', 'Kiss\tAnna', 'Kiss\u00A0Anna', '\u00A0Összesen', 'Ő 🙂', 'a1', 'B 12',
    '1.234', '+12', '12', '',
    // Every first character up to U+024F.
    ...Array.from({ length: 0x250 - 0x21 }, (_, k) => `${String.fromCharCode(0x21 + k)}bc`),
  ];
  const first = ['A', '1', ...tasks].map((t, i) => cell(i, 1, t));
  const row = (name) => ({ number: 2, cells: [name, ...['2', ...tasks].map((t, i) => cell(i + 1, 2, t))] });
  let atAGlance = 0;
  for (const text of texts) {
    const made = textCell(0, 2, text);
    if (made.words !== undefined) atAGlance++;
    const expected = toExam([{ number: 1, cells: first }, row(cell(0, 2, text))]);
    assert.deepEqual(toExam([{ number: 1, cells: first }, row(made)]), expected, JSON.stringify(text));
    assert.deepEqual(toExam([{ number: 1, cells: first }, plainly(row(textCell(0, 2, text)))]), expected,
      `${JSON.stringify(text)}, its row plain`);
    // Made again elsewhere, as a name that comes again is.
    const again = textCell(3, 7, text);
    assert.deepEqual([again.ref, again.text, again.merge], ['D7', text, null], JSON.stringify(text));
  }
  assert.ok(atAGlance > texts.length / 2, 'most of them at a glance');
});

test('what the conversion did, in a line', () => {
  const got = toExam(rows(['Név'], ['A', '1', '2', '', ...tasks.slice(2)], ['B', '2', ...tasks.slice(0, 5), '', ...tasks.slice(6)]));
  assert.equal(conversion.describe(got), 'Táblázat: 2 sor, az 1. sor kimaradt (cím, fejléc vagy üres sor), ' +
    '2 üres cella 0-nak véve (D2, H3)');
  assert.deepEqual(got.lineRows, [2, 3]);
  const totals = toExam(rows(['A', '1', ...tasks], ['Összesen', ...tasks], ['Átlag', ...tasks], ['Maximum', ...tasks],
    ['Összesen', ...tasks]));
  assert.equal(conversion.describe(totals), 'Táblázat: 1 sor, a 2–5. sor összesítő sor, kimaradt');
  const email = toExam(rows(['szucs.ursula@suli.hu', 'Szűcs Ürsula', '101', ...tasks]));
  assert.equal(conversion.describe(email), 'Táblázat: 1 sor, a név a B oszlopból, az A oszlop kimaradt (e-mail-címek)');
  const ordinal = toExam(rows(['1.', 'Őri Ágnes', '101', ...tasks]));
  assert.equal(conversion.describe(ordinal), 'Táblázat: 1 sor, a név a B oszlopból, az A oszlop kimaradt (sorszámok)');
  const totalled = toExam(rows(['Név', 'Chip', ...tasks.map(() => ''), 'Összesen'], ['A', '1', ...tasks, '68']));
  assert.equal(conversion.describe(totalled), 'Táblázat: 1 sor, az 1. sor kimaradt (cím, fejléc vagy üres sor), ' +
    'az M oszlop összpontszámait az oldal nem olvassa be, csak ellenőrzi: mind egyeznek a számolttal');
  const grouped = toExam(rows(['A', '10 101', ...tasks]));
  assert.equal(conversion.describe(grouped), 'Táblázat: 1 sor, 1 ezresenként tagolt szám egészként olvasva (B1)');
});

test('a refusal says what the sheet hides of the row: the row itself', () => {
  const [row] = rows(['A', '1', '2', 'x', ...tasks.slice(2)]);
  const got = toExam([{ ...row, hidden: true }]);
  assert.equal(got.error.ref, 'D1');
  assert.match(got.error.why, /nem egész szám; ez a sor rejtett a munkalapon: jelenítse meg, vagy törölje/);
});

test('a hidden column that a record reads is said to be read', () => {
  const [row] = rows(['A', '1', ...tasks]);
  const hiddenColumns = new HiddenColumns();
  hiddenColumns.hide(4, 4); // E, the second task's multiplier
  const got = toExam([{ ...row, hiddenColumns }]);
  assert.equal(got.error, undefined);
  assert.match(conversion.describe(got), /, az E rejtett oszlop adatai is beolvasva, mert a munkalapon állnak$/);
  const none = new HiddenColumns();
  none.hide(12, 20); // past the row's cells
  assert.doesNotMatch(conversion.describe(toExam([{ ...row, hiddenColumns: none }])), /rejtett oszlop/);
});

test('a plain row that the sheet hides, or whose columns it hides, is told of as its cells are', () => {
  const [first, second] = rows(['A', '1', ...tasks], ['B', '2', ...tasks]);
  const hiddenColumns = new HiddenColumns();
  hiddenColumns.hide(4, 4);
  for (const [what, more] of [['a hidden row', { hidden: true }], ['a hidden column', { hiddenColumns }]]) {
    const given = [first, { ...second, ...more }];
    const plain = given.map((row) => plainly(row));
    const got = toExam(plain);
    assert.deepEqual(got, toExam(given), what);
    assert.equal(takenPlainly(plain), 0, `${what}: its cells are read`);
    assert.ok(got.hidden.length === 1 || got.hiddenColumns.length === 1, what);
  }
});

test('the article fits the word', () => {
  const cases = [['A1', 'az'], ['B2', 'a'], ['F4', 'az'], ['M3', 'az'], ['K10', 'a'], ['1', 'az'], ['2', 'a'],
    ['5', 'az'], ['10', 'a'], ['1000', 'az'], ['100', 'a'], ['Eredmények', 'az'], ['Munka1', 'a'], ['Őri', 'az'],
    ['M', 'az'], ['C', 'a'], ['F2:F5', 'az'], ['C2:C5', 'a'], ['A, B', 'az'], ['B, C', 'a']];
  assert.deepEqual(cases.map(([word]) => [word, article(word)]), cases);
});

test('delimited text splits on tabs, semicolons or commas, quoted as in RFC 4180', () => {
  const cases = [
    { text: 'a\tb\r\nc\td\r\n', delimiter: '\t', fields: [['a', 'b'], ['c', 'd']] },
    { text: 'Kovács Anna;101;9,5\nNagy;102;3\n', delimiter: ';', fields: [['Kovács Anna', '101', '9,5'], ['Nagy', '102', '3']] },
    { text: '"Kiss, Anna",1,"say ""hi"""\n"two\nlines",2,3', delimiter: ',',
      fields: [['Kiss, Anna', '1', 'say "hi"'], ['two\nlines', '2', '3']] },
    { text: 'a;b\n\nc;d\n', delimiter: ';', fields: [['a', 'b'], ['c', 'd']] },
    // A quote inside a field is a letter; line ends of every kind; no last line end.
    { text: 'a"b;c\rd;"e"\r\nf;""', delimiter: ';', fields: [['a"b', 'c'], ['d', 'e'], ['f', '']] },
    { text: '"x"y;1\n', delimiter: ';', fields: [['xy', '1']] },
    // A first line that names the separator, as Excel writes one: that one,
    // where another would split too.
    { text: 'sep=,\r\na;b,1\r\nc;d,2\r\n', delimiter: ',', fields: [['a;b', '1'], ['c;d', '2']] },
    // Lines of different lengths are no table.
    { text: 'a;b\nc;d;e\n', delimiter: null },
    { text: 'Kovács Anna 101 2 8\n', delimiter: null },
  ];
  for (const c of cases) {
    const got = delimitedRows(c.text);
    if (!c.delimiter) {
      assert.equal(got, null, JSON.stringify(c.text));
      continue;
    }
    assert.equal(got.delimiter, c.delimiter, JSON.stringify(c.text));
    assert.deepEqual(got.rows.map((r) => r.cells.map((x) => x.text)), c.fields, JSON.stringify(c.text));
  }
  // The rows after a separator's line are numbered by their lines.
  assert.deepEqual(delimitedRows('sep=;\nKiss;1\nNagy;2\n').rows.map((r) => r.number), [2, 3]);
  // A quote that is never closed is found, on the line where it opens.
  assert.equal(unclosedQuote('a;b\n"c;d\ne;f\n'), 2);
  assert.equal(unclosedQuote('a;b\nc;d\n'), 0);
  // Read one row at a time, a delimited text gives what its rows give.
  const text = 'Név;Chip;Sz1;E1;Sz2;E2;Sz3;E3;Sz4;E4;Sz5;E5\n"Kiss, Anna";101;2;8;1;9;3;7;2;6;1;10\nNagy;102;2;8;1;9;3;7;2;6;;\n';
  const whole = delimitedExam(text);
  assert.equal(whole.delimiter, ';');
  assert.deepEqual(whole.result, toExam(delimitedRows(text).rows));
  assert.equal(textOf(whole.result), `Kiss, Anna 101 ${tasks.join(' ')}\nNagy 102 2 8 1 9 3 7 2 6 0 0\n`);
  assert.deepEqual(delimitedExam('a;b\n"c;d\ne;f;g\n'), { delimiter: null, unclosedAt: 2 });
  // A quoted field's line ends do not move the next row's number.
  assert.deepEqual(delimitedRows('"a\nb";1\nc;2\n').rows.map((r) => r.cells[1].ref), ['B1', 'B3']);
});
