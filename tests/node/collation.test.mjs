// The results table's order by name: the ranks that the quick path gives
// are the collator's own, whatever the names hold.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ranksOf } from '../../web/page/collation.js';

const collator = new Intl.Collator('hu');

// The ranks as the collator alone gives them: equal names share one.
function collatorRanks(names) {
  const order = names.map((_, i) => i).sort((a, b) => collator.compare(names[a], names[b]) || a - b);
  const ranks = new Int32Array(names.length);
  let rank = 0;
  for (let j = 1; j < order.length; j++) {
    if (collator.compare(names[order[j - 1]], names[order[j]]) !== 0) rank++;
    ranks[order[j]] = rank;
  }
  return ranks;
}

test('names in Hungarian order: digraphs, accents, cases, signs and digits as the collator has them', () => {
  const names = ['Csaba', 'Cukor', 'Czakó', 'Ábel', 'Adél', 'ádám', 'Ádám', 'Ödön', 'Ozsvár', 'Őri', 'Dzsida', 'Dzurják',
    'Dzurják', 'Kovács-Nagy Anna', 'Kovács Zoltán', 'Kovács Anna', "O'Brien", 'Oláh', 'dr. Kiss', 'Kiss 10', 'Kiss 9',
    'Gyula', 'Gulyás', 'Szőke', 'Szoke', 'Sárközi', 'Zsigmond', 'Zámbó', '', 'Anna', 'Anna Mária', 'Üveges', 'Uhrin',
    'Ütő', 'Tyukodi', 'Tóth', 'Lyka', 'Lukács', 'Nyitrai', 'Nagy'];
  const expected = collatorRanks(names);
  assert.deepEqual(ranksOf(names), expected);
  const named = (rank) => names.filter((_, i) => expected[i] === rank);
  assert.deepEqual(named(expected[names.indexOf('Dzurják')]), ['Dzurják', 'Dzurják'], 'equal names share a rank');
  assert.ok(expected[names.indexOf('Cukor')] < expected[names.indexOf('Csaba')], 'cs after c');
  assert.ok(expected[names.indexOf('Ozsvár')] < expected[names.indexOf('Ödön')], 'ö after o');
});

test('random names of every kind of character get the collator\'s ranks, the key\'s misorders too', () => {
  // Letters the key knows and ones it does not (ä, ç, Cyrillic, a
  // combining accent), doubled digraphs (ccs, ssz), signs, digits.
  const pieces = ['a', 'á', 'A', 'Á', 'c', 'cs', 'ccs', 'd', 'dz', 'dzs', 'e', 'é', 'g', 'gy', 'l', 'ly', 'n', 'ny',
    'o', 'ö', 'ő', 'Ö', 's', 'sz', 'ssz', 't', 'ty', 'u', 'ü', 'ű', 'z', 'zs', 'ä', 'ç', 'ж', 'e\u0301', ' ', '-', '.',
    "'", ',', '_', '0', '1', '9'];
  let x = 7;
  const random = (n) => {
    x = (x * 1103515245 + 12345) >>> 0;
    return (x >>> 8) % n;
  };
  for (const [count, length] of [[5000, 3], [5000, 8], [2000, 24]]) {
    const names = Array.from({ length: count }, () =>
      Array.from({ length: 1 + random(length) }, () => pieces[random(pieces.length)]).join(''));
    assert.deepEqual(ranksOf(names), collatorRanks(names), `${count} names of up to ${length} pieces`);
  }
});
