// What converting a table did, and why it stopped, as the page tells it:
// from the converting worker's result (convert/table.js).
import { article, columnName } from './hungarian.js';

// Row numbers as ranges: 1–3, 7.
function ranges(numbers) {
  const parts = [];
  for (let i = 0; i < numbers.length; i++) {
    let j = i;
    while (j + 1 < numbers.length && numbers[j + 1] === numbers[j] + 1) j++;
    parts.push(i === j ? `${numbers[i]}.` : `${numbers[i]}–${numbers[j]}.`);
    i = j;
  }
  return parts.join(', ');
}

// The first of what was counted, with "…" when there were more.
const listed = (shown, count, separator = ', ') => shown.join(separator) + (count > shown.length ? `${separator}…` : '');

// What the conversion did, in a line; sheet: the sheet's name, if any.
export function describe(result, sheet = null) {
  const parts = [(sheet === null ? 'Táblázat' : `„${sheet}” munkalap`) + `: ${result.count} sor`];
  if (result.skipped.length) {
    const rowsText = ranges(result.skipped);
    parts.push(`${article(rowsText)} ${rowsText} sor kimaradt (cím, fejléc vagy üres sor)`);
  }
  if (result.summaryCount) {
    const rowsText = ranges(result.summaries) + (result.summaryCount > result.summaries.length ? ', …' : '');
    parts.push(`${article(rowsText)} ${rowsText} sor összesítő sor, kimaradt`);
  }
  const names = result.nameColumns;
  if (names && names.chosen.length < names.candidates.length) {
    const from = names.chosen.map(columnName).join(', ');
    const out = names.candidates.filter((c) => !names.chosen.includes(c.column));
    const left = out.map((c) => columnName(c.column)).join(', ');
    // One column left out says what its first entrant's cell holds.
    const sample = out.length === 1 ? out[0].sample : '';
    const what = /^[0-9]+\.$/.test(sample) ? ' (sorszámok)' : sample.includes('@') ? ' (e-mail-címek)' : '';
    parts.push(`a név ${article(from)} ${from} oszlopból, ${article(left)} ${left} oszlop kimaradt${what}`);
  }
  if (result.totalsChecked) {
    const letters = result.totalColumns.map(columnName).join(', ');
    const differ = listed(result.totalsDiffer.map((d) => `${d.ref}: ${d.sheet}, számolva ${d.computed}`),
      result.totalsDifferCount, '; ');
    parts.push(`${article(letters)} ${letters} oszlop összpontszámait az oldal nem olvassa be, csak ellenőrzi: ` +
      (result.totalsDifferCount ? `${result.totalsDifferCount} sorban eltérnek a számolttól (${differ})`
        : 'mind egyeznek a számolttal'));
  }
  if (result.zeroCount) {
    parts.push(`${result.zeroCount} üres cella 0-nak véve (${listed(result.zeros, result.zeroCount)})`);
  }
  if (result.groupedCount) {
    parts.push(`${result.groupedCount} ezresenként tagolt szám egészként olvasva ` +
      `(${listed(result.grouped, result.groupedCount)})`);
  }
  if (result.merged.length) {
    const shown = result.merged.join(', ') + (result.mergedMore ? ', …' : '');
    parts.push(result.merged.length === 1 ? `${article(shown)} ${shown} egyesített cella értéke minden sorában számít`
      : `${article(shown)} ${shown} egyesített cellák értéke minden sorukban számít`);
  }
  if (result.formulas) parts.push(`${result.formulas} képlet tárolt értéke felhasználva`);
  if (result.hiddenCount) {
    parts.push(`${result.hiddenCount} rejtett sor is beolvasva (${listed(result.hidden.map((n) => `${n}.`),
      result.hiddenCount)}), mert a munkalapon adat áll benne`);
  }
  if (result.hiddenColumns && result.hiddenColumns.length) {
    const letters = result.hiddenColumns.join(', ');
    parts.push(`${article(letters)} ${letters} rejtett oszlop adatai is beolvasva, mert a munkalapon állnak`);
  }
  return parts.join(', ');
}

export function errorText(error, sheet = null) {
  const place = sheet === null ? error.ref : `„${sheet}” munkalap, ${error.ref}`;
  return `A táblázat nem alakítható át (${place}): ${error.why}. ` +
    'Ezért a kiértékelés nem készült el; javítsa a táblázatot, és válassza ki újra a fájlt.';
}
