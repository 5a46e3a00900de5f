// Bytes as text, by the one rule of every place a person reads the exam's
// names: UTF-8 where the bytes are valid UTF-8, else windows-1250, the
// encoding of older Hungarian editors and of a Hungarian Windows.
const utf8 = new TextDecoder('utf-8', { fatal: true });
const cp1250 = new TextDecoder('windows-1250');

// Whether bytes, in pieces (ArrayBuffers or views), are UTF-8, as ASCII is.
export function isUtf8(pieces) {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  try {
    for (const piece of pieces) {
      decoder.decode(piece instanceof ArrayBuffer ? new Uint8Array(piece) : piece, { stream: true });
    }
    decoder.decode();
    return true;
  } catch (e) {
    return false;
  }
}

// A line of the report, or a name.
export function line(bytes) {
  try {
    return utf8.decode(bytes);
  } catch (e) {
    return cp1250.decode(bytes);
  }
}

// A notice or a message of the program: its own text is UTF-8, while the
// words of the file that a notice quotes are the file's bytes. Each byte
// that does not begin a valid UTF-8 character is read as windows-1250.
export function message(bytes) {
  let text = '';
  let from = 0;
  for (let at = 0; at < bytes.length;) {
    const lead = bytes[at];
    const length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
      : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    let valid = length > 0 && at + length <= bytes.length;
    if (valid && length > 1) {
      try { utf8.decode(bytes.subarray(at, at + length)); } catch (e) { valid = false; }
    }
    if (valid) {
      at += length;
    } else {
      text += utf8.decode(bytes.subarray(from, at)) + cp1250.decode(bytes.subarray(at, at + 1));
      at += 1;
      from = at;
    }
  }
  return text + utf8.decode(bytes.subarray(from));
}

// A whole text file: UTF-16 with its mark; after a UTF-8 mark, UTF-8 (what
// cannot be decoded becomes U+FFFD); else as a line. The mark is not kept.
export function text(bytes) {
  if (bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF) return new TextDecoder('utf-8').decode(bytes.subarray(3));
  if (bytes[0] === 0xFF && bytes[1] === 0xFE) return new TextDecoder('utf-16le').decode(bytes.subarray(2));
  if (bytes[0] === 0xFE && bytes[1] === 0xFF) return new TextDecoder('utf-16be').decode(bytes.subarray(2));
  return line(bytes);
}

