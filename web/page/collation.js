// Names in Hungarian alphabetical order, quickly for a million of them.
// The engine's collator decides every order; a cheap key puts the names
// nearly in that order first, so that the collator is asked about some
// neighbours only, not about every pair that a sort would compare (which
// takes seconds for a million names).
//
// The key is the first fifteen letters of the Hungarian alphabet that a
// name begins with, by their place in it (a = á, cs after c, ö after o,
// the cases alike), six bits a letter, in three numbers of five letters. Names
// of one key are ordered by the collator; then every neighbour in the
// whole order is checked by the collator, which gives the ranks too. Where
// a key orders two names otherwise than the collator (a letter the key
// does not know, a doubled digraph such as ccs), the names are sorted by
// the collator alone: the key only makes it faster, never decides.
const collator = new Intl.Collator('hu');

// Each letter's place: a space first, then the signs that names hold
// (hyphen, comma, full stop, apostrophe) in the collator's order, any
// other sign, the digits, then the alphabet; 63 for what the key does not
// know. A digraph (cs, dz, dzs, gy, ly, ny, sz, ty, zs) is a letter of
// its own, after its first.
const SIGNS = new Map([[' ', 1], ['-', 2], [',', 3], ['.', 4], ["'", 5]]);
const OTHER_SIGN = 6;
const DIGIT_0 = 7;
const ALPHABET = ['a', 'b', 'c', 'cs', 'd', 'dz', 'dzs', 'e', 'f', 'g', 'gy', 'h', 'i', 'j', 'k', 'l', 'ly', 'm',
  'n', 'ny', 'o', 'ö', 'p', 'q', 'r', 's', 'sz', 't', 'ty', 'u', 'ü', 'v', 'w', 'x', 'y', 'z', 'zs'];
const PLACE = new Map(ALPHABET.map((letter, i) => [letter, DIGIT_0 + 10 + i]));
for (const [accented, plain] of [['á', 'a'], ['é', 'e'], ['í', 'i'], ['ó', 'o'], ['ő', 'ö'], ['ú', 'u'], ['ű', 'ü']]) {
  PLACE.set(accented, PLACE.get(plain));
}
const UNKNOWN = 63;
const LETTERS = 5; // of a number: 30 bits
const NUMBERS = 3; // of a key: 15 letters
const DIGRAPH_SECOND = { c: 's', d: 'z', g: 'y', l: 'y', n: 'y', s: 'z', t: 'y', z: 's' };

// Each character's place by its code, below 0x180 (Latin-1 and Latin
// Extended-A, which hold ő and ű), and each digraph's second letter.
const PLACE_OF = new Uint8Array(0x180).fill(UNKNOWN);
for (let code = 0; code < 0x80; code++) {
  const c = String.fromCharCode(code);
  PLACE_OF[code] = code >= 0x30 && code <= 0x39 ? DIGIT_0 + code - 0x30
    : code >= 0x61 && code <= 0x7A ? PLACE.get(c) : SIGNS.get(c) ?? OTHER_SIGN;
}
for (const [letter, place] of PLACE) if (letter.length === 1) PLACE_OF[letter.charCodeAt(0)] = place;
const DIGRAPH = new Map([...PLACE].filter(([letter]) => letter.length > 1));
const SECOND_OF = new Uint16Array(0x80);
for (const [first, second] of Object.entries(DIGRAPH_SECOND)) SECOND_OF[first.charCodeAt(0)] = second.charCodeAt(0);

// The key of a name: its first NUMBERS × LETTERS letters' places, in
// keys from NUMBERS * i.
function keyOf(name, keys, i) {
  const lower = name.toLowerCase();
  let at = 0;
  for (let n = 0; n < NUMBERS; n++) {
    let key = 0;
    for (let letters = 0; letters < LETTERS; letters++) {
      // A name that has ended has places of 0, before every letter.
      let place = 0;
      if (at < lower.length) {
        const code = lower.charCodeAt(at++);
        place = code < 0x180 ? PLACE_OF[code] : UNKNOWN;
        if (code < 0x80 && SECOND_OF[code] !== 0 && lower.charCodeAt(at) === SECOND_OF[code]) {
          let digraph = lower.slice(at - 1, ++at);
          if (digraph === 'dz' && lower[at] === 's') digraph += lower[at++];
          place = DIGRAPH.get(digraph);
        }
      }
      key = key * 64 + place;
    }
    keys[NUMBERS * i + n] = key;
  }
}

// Each name's rank in Hungarian order, from 0; equal names share a rank.
export function ranksOf(names) {
  const count = names.length;
  const keys = new Float64Array(NUMBERS * count);
  for (let i = 0; i < count; i++) keyOf(names[i], keys, i);
  const byKey = (a, b) => {
    for (let n = 0; n < NUMBERS; n++) {
      const d = keys[NUMBERS * a + n] - keys[NUMBERS * b + n];
      if (d !== 0) return d;
    }
    return 0;
  };
  const order = Array.from({ length: count }, (_, i) => i);
  order.sort((a, b) => byKey(a, b) || a - b);
  const byName = (a, b) => collator.compare(names[a], names[b]) || a - b;
  // The names of one key, by the collator.
  for (let from = 0; from < count;) {
    let to = from + 1;
    while (to < count && byKey(order[from], order[to]) === 0) to++;
    if (to - from > 1) {
      const group = order.slice(from, to).sort(byName);
      for (let j = from; j < to; j++) order[j] = group[j - from];
    }
    from = to;
  }
  const ranks = new Int32Array(count);
  if (!rank(order, names, ranks)) {
    order.sort(byName);
    rank(order, names, ranks);
  }
  return ranks;
}

// The ranks of names in an order, from the collator's word on each pair of
// neighbours; false when two of them stand in the wrong order.
function rank(order, names, ranks) {
  let rankNow = 0;
  for (let j = 1; j < order.length; j++) {
    const d = collator.compare(names[order[j - 1]], names[order[j]]);
    if (d > 0 || (d === 0 && order[j - 1] > order[j])) return false;
    if (d < 0) rankNow++;
    ranks[order[j]] = rankNow;
  }
  if (order.length > 0) ranks[order[0]] = 0;
  return true;
}
