// Runs in the worker, before the program: gives the chosen file to the
// program as its input.txt, collects what it writes and what it hands over
// as data, and reports back. Every failure ends as a message to the page,
// never as silence.
// The bundle of this module runs first in the worker's script, and the
// program's script after it reads the global Module that it sets.
import { DONE, FAILED, NEED_BYTES, PROGRESS, RUN } from '../shared/messages.js';
import { Collector, concat } from './collector.js';
import { Results } from './results.js';

// The program's loader would try to fetch its own embedded WebAssembly,
// which the page's policy forbids as it forbids every request; without
// fetch it decodes it in place.
self.fetch = undefined;

// Emscripten's error number for an input/output error (WASI's EIO).
const EIO = 29;

let failed = false;
function fail(error) {
  if (failed) return;
  failed = true;
  const name = error && error.name ? error.name : 'Error';
  const message = error && error.message ? error.message : String(error);
  postMessage({ kind: FAILED, name, message });
  close();
}
self.addEventListener('error', (event) => { event.preventDefault(); fail(event.error || event.message); });
self.addEventListener('unhandledrejection', (event) => { event.preventDefault(); fail(event.reason); });

// Whether this engine lets the worker read the chosen file: WebKit refuses
// every Blob read in a worker made from a blob: URL on a page opened from
// disk, and so does any engine once the file has gone.
function canRead(file) {
  try {
    new FileReaderSync().readAsArrayBuffer(file.slice(0, Math.min(file.size, 1)));
    return true;
  } catch (e) {
    return false;
  }
}

// The run: the job once the page has sent it, and what the program hands
// over besides its output.
const state = { ready: false, job: null, exitStatus: 0, facts: null, notices: [], results: new Results() };
onmessage = (event) => {
  if (event.data.kind !== RUN) return;
  state.job = event.data;
  if (state.ready) start(state.job);
};

function start(job) {
  try {
    if (!job.bytes && job.file.size > 0 && !canRead(job.file)) {
      postMessage({ kind: NEED_BYTES });
      return;
    }
    run(job);
  } catch (e) {
    fail(e);
  }
}

// The reads of a file where it is, each served from a slice of it read
// ahead: one read of the engine for SLICE bytes, not one for each read of
// the program, which asks for some 64 KiB at a time (and each such read
// costs an engine up to 2 ms). The memory holds one slice, and the next
// while it replaces it.
const SLICE = 8 * 1024 * 1024;
function readAhead() {
  let blob = null;
  let from = 0;
  let slice = new Uint8Array(0);
  return function (stream, buffer, offset, length, position) {
    const file = stream.node.contents;
    if (position >= file.size) return 0;
    const wanted = Math.min(length, file.size - position);
    if (file !== blob || position < from || position + wanted > from + slice.length) {
      blob = file;
      from = position;
      const to = Math.min(file.size, position + Math.max(SLICE, wanted));
      slice = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(position, to)));
      if (slice.length < wanted) throw new Error('the file is shorter than it was');
    }
    buffer.set(slice.subarray(position - from, position - from + wanted), offset);
    return wanted;
  };
}

function run(job) {
  const FS = self.Module.FS; // set by the program once it is loaded
  const out = new Collector(true);
  const err = new Collector(false);
  // Each output a device of its own, which receives whole buffers.
  [[1, '/dev/report', out], [2, '/dev/messages', err]].forEach(([fd, path, collector], i) => {
    const device = FS.makedev(64, i);
    FS.registerDevice(device, {
      open() {},
      close() {},
      write(stream, buffer, offset, length) {
        collector.add(buffer.subarray(offset, offset + length));
        return length;
      },
    });
    FS.mkdev(path, device);
    FS.close(FS.getStream(fd));
    if (FS.open(path, 'w').fd !== fd) throw new Error('standard stream ' + fd);
  });

  FS.mkdir('/exam');
  let size = 0;
  if (job.bytes) {
    // Read by the page: the bytes become the file, without a copy.
    FS.writeFile('/exam/input.txt', new Uint8Array(job.bytes), { canOwn: true });
    size = job.bytes.byteLength;
  } else {
    // Read where it is, as the program asks for it, in bounded memory.
    FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'input.txt', data: job.file }] }, '/exam');
    size = job.file.size;
  }
  // Each read reports how far it got. A file that can no longer be read
  // (moved, deleted, changed) is a read error, as on disk. A file read
  // where it is is read ahead, a slice at a time (readAhead).
  let reported = 0;
  const ahead = readAhead();
  for (const fs of [FS.filesystems.WORKERFS, FS.filesystems.MEMFS]) {
    const read = fs === FS.filesystems.WORKERFS ? ahead : fs.stream_ops.read;
    fs.stream_ops.read = function (stream, buffer, offset, length, position) {
      let got;
      try {
        got = read.call(this, stream, buffer, offset, length, position);
      } catch (e) {
        if (e instanceof FS.ErrnoError) throw e;
        throw new FS.ErrnoError(EIO);
      }
      const now = Date.now();
      if (now - reported > 100) {
        reported = now;
        postMessage({ kind: PROGRESS, read: position + got, size });
      }
      return got;
    };
  }
  FS.chdir('/exam');

  try {
    self.Module.callMain([]);
  } catch (e) {
    // The program's exit ends here too; anything else is a fault.
    if (!(e && e.name === 'ExitStatus')) throw e;
  }
  const report = out.all();
  const { transfer, ...table } = state.results.table();
  postMessage({
    kind: DONE,
    status: state.exitStatus,
    facts: state.facts,
    notices: state.notices,
    results: { table, statistics: state.results.statistics() },
    report,
    head: out.head,
    headCuts: out.headCuts,
    lineEnds: out.lineEnds,
    last: out.last,
    lastLength: out.lastLength,
    messages: concat(err.all().map((b) => new Uint8Array(b))),
  }, [...report, ...transfer]);
}

self.Module = {
  noInitialRun: true,
  onRuntimeInitialized() { state.ready = true; if (state.job) start(state.job); },
  onExit(status) { state.exitStatus = status; },
  // What the run found, and each notice for a person, as the program hands them over.
  onFacts(facts) { state.facts = facts; },
  onNotice(bytes) { state.notices.push(bytes); },
  // Every entrant, in batches: the results table's rows and the statistics.
  onEntrants(batch) { state.results.add(batch); },
  onAbort(what) { fail({ name: 'Abort', message: String(what) }); },
  print() {},
  printErr() {},
};
