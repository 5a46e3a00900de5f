// The report as the program wrote it, its notices and the summary above
// it, each name isolated from the text around it.
import * as decode from '../shared/decode.js';
import { Article, article } from '../shared/hungarian.js';
import { madeFromTable } from './made.js';
import { element } from './results-view.js';
import { formatNumber, shownName, view } from './view.js';

function linesOf(bytes) {
  const lines = [];
  let from = 0;
  for (let end = bytes.indexOf(10); end >= 0; end = bytes.indexOf(10, from)) {
    lines.push(bytes.subarray(from, end));
    from = end + 1;
  }
  return lines;
}

// The report as the program wrote it: the first lines, and the winner line
// after an ellipsis when there were more. Returns the text shown.
export function showReport(m) {
  const lines = linesOf(m.head);
  const listed = Math.max(0, m.lineEnds - 1);
  const shown = Math.min(listed, lines.length - 1);
  // Each name isolated: what it holds cannot move the chip number or the
  // line around it. A listing line is the name, a space and the number.
  const pieces = [];
  lines.forEach((bytes, i) => {
    const line = decode.line(bytes);
    const space = line.lastIndexOf(' ');
    if (i === 0 || space < 0) pieces.push(shownName(line) + '\n');
    else pieces.push(element('bdi', {}, shownName(line.slice(0, space))), line.slice(space) + '\n');
  });
  if (m.lineEnds > lines.length) {
    view.more.textContent = 'A listából az első ' + formatNumber(shown) + ' sor látszik; további ' +
      formatNumber(listed - shown) + ' sor csak a letöltött jelentésben van.';
    view.more.hidden = false;
    pieces.push('…\n');
  } else {
    view.more.hidden = true;
  }
  const last = decode.line(m.last);
  const winner = m.facts ? decode.line(m.facts.winner) : '';
  if (winner && last.endsWith(winner)) {
    pieces.push(last.slice(0, last.length - winner.length), element('bdi', {}, shownName(winner)));
  } else {
    pieces.push(shownName(last));
  }
  view.report.replaceChildren(...pieces);
  return view.report.textContent;
}

// Characters that reorder the text around them (overrides, embeddings,
// isolates): in a notice, which quotes the file's words, each is shown as
// what it is, so that a name cannot rearrange the sentence.
const BIDI_CONTROLS = /[\u202A-\u202E\u2066-\u2069]/g;
const shownControls = (text) => text.replace(BIDI_CONTROLS,
  (c) => `[U+${c.charCodeAt(0).toString(16).toUpperCase()}]`);

// Each notice as the program wrote it for a person, and what its input.txt
// is here: the chosen file, or the text made from a sheet, whose lines are
// the sheet's rows.
export function showNotices(texts, file, facts) {
  const shown = texts.map((text) => element('p', {}, shownControls(text)));
  const where = view.noticeSource;
  where.replaceChildren();
  if (texts.length) {
    const made = madeFromTable.get(file);
    if (made) {
      const name = made.sheet === null ? made.file.name : made.sheet;
      where.append(`Az input.txt itt ${article(name)} „`, element('bdi', {}, name),
        made.sheet === null ? '” fájlból készült szöveg.' : '” munkalapból készült szöveg.');
      const line = facts && facts.line ? facts.line : facts && facts.joinedLine ? facts.joinedLine : 0;
      if (line > 0 && line <= made.lineRows.length) {
        const row = made.lineRows[line - 1];
        where.append(` ${Article(line)} ${formatNumber(line)}. sora a táblázat ${formatNumber(row)}. sora.`);
      }
    } else if (file.name !== 'input.txt') {
      where.append('Az input.txt itt a kiválasztott fájl: „', element('bdi', {}, file.name), '”.');
    }
  }
  where.hidden = where.childNodes.length === 0;
  view.notices.replaceChildren(...shown);
  view.notices.hidden = texts.length === 0;
}

// The summary, the winner's name isolated from the sentence around it.
export function showSummary(facts) {
  if (!facts || facts.entrants === 0) {
    view.summary.textContent = summaryText(facts);
    return;
  }
  const winner = shownName(decode.line(facts.winner));
  view.summary.replaceChildren(countsText(facts), winner ? element('bdi', {}, winner) : '(név nélkül)', '.');
}

// The run's counts and its winner, from the facts that the program handed over.
export function summaryText(facts) {
  if (!facts) return '';
  if (facts.entrants === 0) return 'A fájlban nincs vizsgázó.';
  return countsText(facts) + (shownName(decode.line(facts.winner)) || '(név nélkül)') + '.';
}

const countsText = (facts) => formatNumber(facts.entrants) + ' vizsgázó, ebből ' +
  formatNumber(facts.passed) + ' sikeres. Legtöbb pont: ';
