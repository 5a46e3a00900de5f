// The page's one decoding rule: UTF-8 where the bytes are valid UTF-8, else
// windows-1250.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as decode from '../../web/shared/decode.js';

const bytes = (...values) => new Uint8Array(values);

test('a line or a name is UTF-8 when all of it is, else windows-1250', () => {
  const cases = [
    [bytes(0xC5, 0x91, 0x72), 'őr'],
    // One byte that is no UTF-8 makes the whole line windows-1250.
    [bytes(0xC3, 0xA9, 0xF5), 'Ă©ő'],
    [bytes(0xF5, 0x72), 'őr'],
    [bytes(), ''],
  ];
  for (const [from, text] of cases) assert.equal(decode.line(from), text, [...from].join(' '));
});

test('a message keeps its UTF-8 and reads each other byte as windows-1250', () => {
  const quoted = [...Buffer.from('„Kiss '), 0xD5, ...Buffer.from('rs” nem')];
  assert.equal(decode.message(new Uint8Array(quoted)), '„Kiss Őrs” nem');
  // A lead byte whose character the message ends inside, and a lone continuation byte.
  assert.equal(decode.message(bytes(0x61, 0xC5)), 'aĹ');
  assert.equal(decode.message(bytes(0x80, 0x62)), '€b');
  // An overlong form is no UTF-8.
  assert.equal(decode.message(bytes(0xE0, 0x80, 0xAF)), 'ŕ€Ż');
});

test('a whole file is UTF-16 or UTF-8 after its mark, else as a line', () => {
  const cases = [
    [bytes(0xEF, 0xBB, 0xBF, 0xC5, 0x91), 'ő'],
    [bytes(0xEF, 0xBB, 0xBF, 0xF5), '\uFFFD'],
    [bytes(0xC5, 0x91), 'ő'],
    [bytes(0xFF, 0xFE, 0x51, 0x01), 'ő'],
    [bytes(0xFE, 0xFF, 0x01, 0x51), 'ő'],
    [bytes(0xF5), 'ő'],
  ];
  for (const [from, text] of cases) assert.equal(decode.text(from), text, [...from].join(' '));
});
