// The program's hooks into the page, linked into the program by emscripten
// (--js-library): console_web.cpp calls them to hand over each notice and
// the facts of the run, and the entrants. The worker sets Module.onNotice,
// Module.onFacts and Module.onEntrants before the run; without them (under
// node) nothing is handed over.
// Each is written as a function expression, as emscripten copies it.
mergeInto(LibraryManager.library, {
  // Whether the page took the notice: its text in UTF-8, without a line end.
  vizsga_hand_notice: function (text, size) {
    if (!Module.onNotice) return 0;
    const from = text >>> 0;
    Module.onNotice(HEAPU8.slice(from, from + size));
    return 1;
  },

  vizsga_hand_facts: function (entrants, passed, winner, winnerSize, ending, stoppedInRecord, line, word,
    wordSize, wordCut, joinedLine, winnerAt) {
    if (!Module.onFacts) return;
    const bytes = (at, size) => HEAPU8.slice(at >>> 0, (at >>> 0) + size);
    // The winner's name by its first 1024 bytes at the most, cut at a
    // character's start, as the entrants' names are: the page shows its
    // start, and holds no copy of a name of a hundred megabytes.
    let shownSize = Math.min(winnerSize, 1024);
    for (let back = 0; back < 3 && shownSize > 0 && shownSize < winnerSize &&
      (HEAPU8[(winner >>> 0) + shownSize] & 0xC0) === 0x80; back++) {
      shownSize--;
    }
    Module.onFacts({
      entrants, passed, winner: bytes(winner, shownSize), winnerSize, winnerCut: shownSize < winnerSize,
      ending: UTF8ToString(ending),
      stoppedInRecord: stoppedInRecord !== 0,
      line, word: bytes(word, wordSize), wordCut: wordCut !== 0, joinedLine, winnerAt,
    });
  },

  // Whether the page takes every entrant (Module.onEntrants is set).
  vizsga_takes_entrants: function () {
    return Module.onEntrants ? 1 : 0;
  },

  // A batch of entrants: stride numbers each (chip number, the points of
  // each of the tasks, total, flags: 1 passed, 2 name cut), and their
  // names' bytes, each ending at its entry of nameEnds. Copied, as the
  // program reuses the batch.
  vizsga_hand_entrants: function (numbers, count, tasks, stride, names, nameEnds) {
    const at = numbers >>> 2;
    const ends = HEAPU32.slice(nameEnds >>> 2, (nameEnds >>> 2) + count);
    const from = names >>> 0;
    Module.onEntrants({
      count,
      tasks,
      stride,
      numbers: HEAP32.slice(at, at + count * stride),
      names: HEAPU8.slice(from, from + (count > 0 ? ends[count - 1] : 0)),
      nameEnds: ends,
    });
  },
});
