// Hungarian as the page writes it, in every thread: a column's letters, the
// article before a word, a text cut short, a number with a decimal comma.

// A column's letters, from 0 (A, …, Z, AA, …).
export function columnName(index) {
  let name = '';
  for (let n = index + 1; n > 0; n = Math.floor((n - 1) / 26)) {
    name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
  }
  return name;
}

// "az" before a word that begins with a vowel when read aloud, else "a":
// a cell's reference, a column or a range by its letter's name (az F4, a
// B2, az M oszlop, az F2:F5), a number as it is
// read (az 5., az 1., a 2., a 10.), any other word by its first letter.
export function article(word) {
  const text = String(word).trim().replace(/^[„"'(]+/, '');
  if (/^[0-9]/.test(text)) {
    const digits = text.match(/^[0-9]+/)[0];
    return text[0] === '5' || (text[0] === '1' && digits.length % 3 === 1) ? 'az' : 'a';
  }
  // A reference, a column's letters or a range of cells (F4, M, F2:F5, A, B).
  if (/^[A-Z]{1,3}[0-9]*(?:$|[,:\s])/.test(text)) return /^[AEFILMNORSUXY]/.test(text) ? 'az' : 'a';
  return /^[aáeéiíoóöőuúüű]/i.test(text) ? 'az' : 'a';
}
// The same, with a capital.
export const Article = (word) => (article(word) === 'az' ? 'Az' : 'A');

// A text's first characters, most of them at the most, with "…" where it
// went on: what a line shows of a name or a cell, never half a character.
export function shortened(text, most) {
  if (text.length <= most) return text;
  const end = most - (/[\uD800-\uDBFF]/.test(text[most - 1]) ? 1 : 0);
  return text.slice(0, end) + '…';
}

// A number as the sheet shows it in Hungarian: a decimal comma.
export function hungarianNumber(value) {
  return String(value).replace('.', ',');
}
