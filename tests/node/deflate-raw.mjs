// Raw deflate streams for the page's code where the runtime has none:
// node 18 (Debian 12's) refuses the 'deflate-raw' format of
// DecompressionStream and CompressionStream, which every browser and later
// node accept. Imported before the page's modules, it gives them streams
// made from node's zlib, with the same form; the page's code stays as the
// browsers run it. Elsewhere it changes nothing.
import { Duplex } from 'node:stream';
import zlib from 'node:zlib';

function takesRawDeflate(Stream) {
  try {
    new Stream('deflate-raw');
    return true;
  } catch (e) {
    return false;
  }
}

function withRawDeflate(Native, makeRaw) {
  return class {
    constructor(format) {
      if (format !== 'deflate-raw') return new Native(format);
      const { readable, writable } = Duplex.toWeb(makeRaw());
      this.readable = readable;
      this.writable = writable;
    }
  };
}

export const shimmed = !takesRawDeflate(globalThis.DecompressionStream);
if (shimmed) {
  globalThis.DecompressionStream = withRawDeflate(globalThis.DecompressionStream, () => zlib.createInflateRaw());
  globalThis.CompressionStream = withRawDeflate(globalThis.CompressionStream, () => zlib.createDeflateRaw());
}
