// The report as the program wrote it, its notices and the summary above
// it, each name isolated from the text around it.
import * as decode from '../shared/decode.js';
import { Article, article } from '../shared/hungarian.js';
import { LINE_START } from '../shared/messages.js';
import { madeFromTable } from './made.js';
import { element } from './results-view.js';
import { formatNumber, shownName, view } from './view.js';

// Whether bytes begin with others.
function startsWith(bytes, start) {
  if (start.length > bytes.length) return false;
  for (let i = 0; i < start.length; i++) if (bytes[i] !== start[i]) return false;
  return true;
}

function linesOf(bytes) {
  const lines = [];
  let from = 0;
  for (let end = bytes.indexOf(10); end >= 0; end = bytes.indexOf(10, from)) {
    lines.push(bytes.subarray(from, end));
    from = end + 1;
  }
  return lines;
}

// The start of a name's bytes that the worker kept, without the piece of
// a character at its end, as text, with "…" for what was left out.
function cutName(bytes) {
  let end = bytes.length;
  for (let back = 0; back < 3 && end > 0 && (bytes[end - 1] & 0xC0) === 0x80; back++) end--;
  if (end > 0 && bytes[end - 1] >= 0xC0) end--; // a lead byte whose character was cut
  return shownName(decode.line(bytes.subarray(0, end)) + '…');
}

// The winner's name as the facts give it: "…" when it was handed over cut.
const winnerName = (facts) => shownName(decode.line(facts.winner) + (facts.winnerCut ? '…' : ''));

// The report as the program wrote it: the first lines, and the winner line
// after an ellipsis when there were more. Returns the text shown. A line
// that the worker kept by its start and end (headCuts) shows its name's
// start and its chip number.
export function showReport(m) {
  const lines = linesOf(m.head);
  const listed = Math.max(0, m.lineEnds - 1);
  const shown = Math.min(listed, lines.length - 1);
  const cuts = new Set(m.headCuts || []);
  // Each name isolated: what it holds cannot move the chip number or the
  // line around it. A listing line is the name, a space and the number.
  const pieces = [];
  lines.forEach((bytes, i) => {
    if (cuts.has(i)) {
      const end = bytes.subarray(LINE_START);
      const space = end.lastIndexOf(0x20);
      pieces.push(element('bdi', {}, cutName(bytes.subarray(0, LINE_START))),
        decode.line(end.subarray(Math.max(0, space))) + '\n');
      return;
    }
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
  // The winner line: its words, then the winner's name, which it ends with.
  const lastLength = m.lastLength === undefined ? m.last.length : m.lastLength;
  const before = m.facts ? lastLength - m.facts.winnerSize : -1;
  const winner = m.facts ? m.facts.winner : new Uint8Array(0);
  const named = winner.length > 0 && before >= 0 && before <= m.last.length &&
    startsWith(m.last.subarray(before), winner.subarray(0, m.last.length - before));
  if (named) {
    pieces.push(decode.line(m.last.subarray(0, before)), element('bdi', {}, winnerName(m.facts)));
  } else {
    pieces.push(lastLength > m.last.length ? cutName(m.last) : shownName(decode.line(m.last)));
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

// The summary, each name isolated from the sentence around it.
export function showSummary(facts, results = null) {
  if (!facts || facts.entrants === 0) {
    view.summary.textContent = summaryText(facts);
    return;
  }
  view.summary.replaceChildren(...summaryPieces(facts, results).map((piece) =>
    (typeof piece === 'string' ? piece : element('bdi', {}, piece.name))));
}

// The run's counts and its winners, from the facts that the program
// handed over and the entrants' results, as text.
export function summaryText(facts, results = null) {
  if (!facts) return '';
  if (facts.entrants === 0) return 'A fájlban nincs vizsgázó.';
  return summaryPieces(facts, results).map((piece) => (typeof piece === 'string' ? piece : piece.name)).join('');
}

// The tied for the top whose names the summary gives, at the most.
const TIED_NAMED = 3;

// The summary's words, and its names as { name }: the counts, the top
// total and who has it (every one of a tie, the report naming only the
// first), and whether the first of them did not pass.
function summaryPieces(facts, results) {
  const pieces = [formatNumber(facts.entrants) + ' vizsgázó, ebből ' + formatNumber(facts.passed) + ' sikeres. '];
  const named = { name: winnerName(facts) || '(név nélkül)' };
  const statistics = results && results.statistics && results.statistics.top ? results.statistics : null;
  if (statistics === null) return [...pieces, 'Legtöbb pont: ', named, '.'];
  const top = statistics.top;
  pieces.push(`Legtöbb pont (${formatNumber(statistics.highest)}): `, named);
  if (top.count > 1) {
    const others = top.positions.slice(1, TIED_NAMED).filter((position) => position <= results.table.length)
      .map((position) => ({ name: shownName(results.table.name(position - 1)) }));
    const more = top.count - 1 - others.length;
    others.forEach((other, i) => pieces.push(i === others.length - 1 && more === 0 ? ' és ' : ', ', other));
    if (more > 0) pieces.push(` és még ${formatNumber(more)} vizsgázó`);
    pieces.push(' (holtverseny). A jelentésfájl a formátuma szerint csak az elsőt nevezi meg');
  }
  pieces.push('.');
  if (!top.passed) {
    pieces.push(` A legtöbb pontot elért ${top.count > 1 ? 'első ' : ''}vizsgázó sikertelen: egy feladata nem ért pontot.`);
  }
  return pieces;
}
