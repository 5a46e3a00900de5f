// A workbook's member, inflated with the engine's own DecompressionStream,
// here or in a second worker that inflates while this one reads: both ends
// of that worker's protocol, and the checks of what comes out (its size
// against a bound, its CRC-32 and size against the archive's directory).
import { broken } from '../shared/broken.js';
import { scannerCrc32 } from './xml.js';

// The most that one part of a workbook may inflate to: 250 times its
// compressed size, and at least 64 MB. A sheet compresses some 10 to 30
// times; a file made to inflate to gigabytes from a few kilobytes is
// stopped within seconds. The reading holds rows, never the inflated XML.
const INFLATED_RATIO = 250;
const INFLATED_FLOOR = 64 * 1024 * 1024;
// The most that all the parts read from a workbook of this size may
// inflate to together, by the same rule over the whole file, with twice
// the floor: a file of many parts, each below its own limit, is stopped as
// a single large part is, and a single part meets its own limit first.
export const totalLimit = (fileSize) => Math.max(2 * INFLATED_FLOOR, INFLATED_RATIO * fileSize);

// Bytes as a stream, a slice each time one is asked for: an engine inflates
// each slice it is given whole, so slices keep what is inflated and not yet
// read small. Not through a Blob: WebKit refuses every Blob read in a
// worker of a page opened from disk, the worker's own Blobs too.
const SLICE = 64 * 1024;
function bytesStream(bytes) {
  let at = 0;
  return new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) {
        controller.close();
        return;
      }
      const end = Math.min(bytes.length, at + SLICE);
      controller.enqueue(bytes.subarray(at, end));
      at = end;
    },
  }, { highWaterMark: 0 });
}

// A reader of a member's bytes, inflated unless they are stored as they
// are, counted into progress as they are read, which ends with a reason
// past the limit, and at the end when they are not the bytes that the
// archive's directory describes (their CRC-32 and size): a changed byte
// would otherwise be read as a changed cell. Counted here, not in a stream
// of its own: each stage of a pipe costs every piece a turn. The bytes are
// inflated here, or by an inflater in another worker when a link to one is
// given (see inflaterLink), their CRC-32 then reckoned by a third worker
// on their way (see serveChecking). A piece read is its reader's until the
// next read: its buffer may then be filled again.
export function memberBytes(raw, name, progress, { stored, link, crc: expectedCrc, size: expectedSize, total }) {
  const limit = Math.max(INFLATED_FLOOR, INFLATED_RATIO * raw.length);
  const elsewhere = !stored && link !== null;
  const reader = stored ? bytesStream(raw).getReader() : elsewhere ? inflatedElsewhere(link, raw) : inflatedHere(raw);
  let size = 0;
  let crc = 0;
  return {
    async read() {
      const got = await reader.read();
      if (got.done) {
        if ((elsewhere ? reader.crc : crc) !== expectedCrc || (expectedSize !== null && size !== expectedSize)) {
          throw broken(`a munkafüzet egy része (${name}) sérült: nem az, amit a zip-fájl tartalomjegyzéke ` +
            'leír (más az ellenőrzőösszege vagy a mérete), így a táblázatkezelő sem olvassa helyesen; másolja ' +
            'vagy töltse le újra a fájlt, vagy mentse el újra abból a programból, amely készítette');
        }
        return got;
      }
      size += got.value.length;
      progress.inflated += got.value.length;
      if (progress.tick) progress.tick(); // told by bytes too: a part may hold no row
      if (!elsewhere) crc = scannerCrc32(crc, got.value);
      if (size > limit) {
        reader.cancel().catch(() => {});
        throw broken(`a munkafüzet egy része (${name}) kibontva gyanúsan nagy: több mint 250-szer ` +
          'akkora, mint tömörítve, amilyet munkalap nem ad; nyissa meg a táblázatkezelőben, és mentse el újra');
      }
      if (progress.inflated > total) {
        reader.cancel().catch(() => {});
        throw broken('a munkafüzet részei kibontva együtt gyanúsan nagyok: több mint 250-szer akkorák, mint ' +
          'a fájl, amilyet munkafüzet nem ad; nyissa meg a táblázatkezelőben, és mentse el újra');
      }
      return got;
    },
    cancel: () => reader.cancel(),
  };
}

const inflatedHere = (raw) => bytesStream(raw).pipeThrough(new DecompressionStream('deflate-raw')).getReader();

// Inflation in a worker of its own, which inflates while this one reads.
// A member's compressed bytes go to the inflater, and its inflated bytes
// come back in batches of a few megabytes, at most AHEAD batches before
// the reading, so that what waits to be read stays bounded. On their way
// back they pass a checker, which reckons their CRC-32 and tells it with
// their end: the inflater spends its time on inflating alone, which
// would otherwise keep the reading waiting. The messages:
//   to the inflater    { id, raw }  { id, more: true, spare }  { id, cancel: true }
//   from the inflater  { id, batch }  { id, done: true }  { id, failed: true }
//   from the checker   as from the inflater, and crc with done
// raw, batch and spare are ArrayBuffers, moved with their message, not
// copied. spare, when there is one, is the batch read before: the reading
// is done with it, and the inflater fills it again. A new buffer of a few
// megabytes costs an engine more than inflating into it: its memory is
// handed out and cleared anew.
// The two workers' messages are best passed on by the page: a
// MessageChannel between them copies what it carries in some engines.
const BATCH = 4 * 1024 * 1024;
const AHEAD = 4;

// This side's link to an inflater: send(message, transfer) takes a message
// to it, and take(message) is to be given each of its answers, as the
// checker passes them on.
export function inflaterLink(send) {
  const readers = new Map(); // by the id of the member each reads
  return {
    send,
    readers,
    next: 0,
    take(m) {
      const reader = readers.get(m.id);
      if (reader) reader(m);
    },
  };
}

// A reader of one member's bytes as the inflater sends them, each batch
// taken asking for the next, and giving back the one before, which its
// reader no longer holds; at their end, crc is their CRC-32.
function inflatedElsewhere(link, raw) {
  const id = ++link.next;
  const batches = [];
  let lent = null; // the batch that the last read gave
  let ended = false;
  let failed = false;
  let wake = null;
  link.readers.set(id, (m) => {
    if (m.batch) {
      batches.push(new Uint8Array(m.batch));
    } else if (m.done) {
      ended = true;
      reader.crc = m.crc;
    } else {
      failed = true;
    }
    if (wake) wake();
  });
  const copy = raw.slice();
  link.send({ id, raw: copy.buffer }, [copy.buffer]);
  const reader = {
    crc: null,
    async read() {
      while (!batches.length && !ended && !failed) await new Promise((resolve) => { wake = resolve; });
      wake = null;
      if (batches.length) {
        const spare = lent === null ? null : lent.buffer;
        link.send({ id, more: true, spare }, spare === null ? [] : [spare]);
        lent = batches.shift();
        return { done: false, value: lent };
      }
      link.readers.delete(id);
      if (failed) throw new Error('the inflater could not inflate the member');
      return { done: true, value: undefined };
    },
    cancel() {
      link.readers.delete(id);
      link.send({ id, cancel: true }, []);
      return Promise.resolve();
    },
  };
  return reader;
}

// The inflater: send(message, transfer) answers the reading side; the
// function returned is to be given each of its messages. Each member asked
// for is inflated a slice at a time, into batches that wait for the
// reading's word.
export function serveInflation(send) {
  const jobs = new Map();
  // Batches given back, to be filled again: as many as can be out at once.
  const spares = [];
  const newBatch = () => (spares.length > 0 ? spares.pop() : new Uint8Array(BATCH));
  async function inflate(id, raw, job) {
    const reader = inflatedHere(raw);
    let batch = newBatch();
    let filled = 0;
    const flush = async () => {
      while (job.credit === 0 && !job.cancelled) await new Promise((resolve) => { job.wake = resolve; });
      job.wake = null;
      if (job.cancelled) return;
      job.credit--;
      const full = filled === BATCH ? batch : batch.slice(0, filled);
      send({ id, batch: full.buffer }, [full.buffer]);
      batch = newBatch();
      filled = 0;
    };
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        for (let at = 0; at < value.length && !job.cancelled;) {
          const take = Math.min(value.length - at, BATCH - filled);
          batch.set(value.subarray(at, at + take), filled);
          filled += take;
          at += take;
          if (filled === BATCH) await flush();
        }
        if (job.cancelled) {
          reader.cancel().catch(() => {});
          return;
        }
      }
      if (filled > 0) await flush();
      if (!job.cancelled) send({ id, done: true }, []);
    } catch (e) {
      send({ id, failed: true }, []);
    }
  }
  return (m) => {
    if (m.raw) {
      const job = { credit: AHEAD, wake: null, cancelled: false };
      jobs.set(m.id, job);
      inflate(m.id, new Uint8Array(m.raw), job).finally(() => jobs.delete(m.id));
      return;
    }
    if (m.spare && m.spare.byteLength === BATCH && spares.length <= AHEAD) spares.push(new Uint8Array(m.spare));
    const job = jobs.get(m.id);
    if (!job) return;
    if (m.more) job.credit++;
    if (m.cancel) job.cancelled = true;
    if (job.wake) job.wake();
  };
}

// The checker: the inflater's answers are to be given to the function
// returned, which reckons the CRC-32 of each member's batches as they pass
// (in order: they come as the inflater sent them), and passes each answer
// on with send(message, transfer), a member's end with its CRC-32.
export function serveChecking(send) {
  const crcs = new Map(); // by the id of the member
  return (m) => {
    if (m.batch) {
      crcs.set(m.id, scannerCrc32(crcs.get(m.id) || 0, new Uint8Array(m.batch)));
      send(m, [m.batch]);
      return;
    }
    const crc = crcs.get(m.id) || 0;
    crcs.delete(m.id);
    send(m.done ? { ...m, crc } : m, []);
  };
}
