// The program's hooks into the page, linked into the program by emscripten
// (--js-library): console_web.cpp calls them to hand over each notice and
// the facts of the run. The worker sets Module.onNotice and Module.onFacts
// before the run; without them (under node) nothing is handed over.
// Each is written as a function expression, as emscripten copies it.
mergeInto(LibraryManager.library, {
  // Whether the page took the notice: its text in UTF-8, without a line end.
  vizsga_hand_notice: function (text, size) {
    if (!Module.onNotice) return 0;
    const from = text >>> 0;
    Module.onNotice(HEAPU8.slice(from, from + size));
    return 1;
  },

  vizsga_hand_facts: function (entrants, passed, winner, winnerSize, ending, line, word, wordSize,
    wordCut, joinedLine) {
    if (!Module.onFacts) return;
    const bytes = (at, size) => HEAPU8.slice(at >>> 0, (at >>> 0) + size);
    Module.onFacts({
      entrants, passed, winner: bytes(winner, winnerSize), ending: UTF8ToString(ending),
      line, word: bytes(word, wordSize), wordCut: wordCut !== 0, joinedLine,
    });
  },
});
