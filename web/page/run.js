// A run: what one chosen file sets going (the workers that convert and
// evaluate it, the check that offers it as a table, the results drawn
// after it), ended all at once when the next file is chosen or the stop
// button is pressed. A worker that a later step needs may be started
// early (prepare), to load while the step before works. A step that
// waited for something asks, when it resumes, whether its run has ended
// since; a worker's message that comes after its run ended is not heard.
import { view } from './view.js';

class Run {
  constructor() {
    this.controller = new AbortController();
    this.workers = new Set();
    this.spares = new Map(); // by script: a worker started early, and whether it spoke
    this.progressTimer = 0;
  }

  get ended() {
    return this.controller.signal.aborted;
  }

  // A worker of this run, told apart from the run's other workers: its
  // messages reach onMessage only while the run goes on.
  worker(url, onMessage) {
    const spare = this.spares.get(url);
    this.spares.delete(url);
    if (spare && spare.spoke) spare.worker.terminate();
    const worker = spare && !spare.spoke ? spare.worker : new Worker(url);
    worker.onerror = null; // the taker's to set
    this.workers.add(worker);
    worker.onmessage = (event) => {
      if (!this.ended) onMessage(event.data);
    };
    return worker;
  }

  // A worker of this script started now, for a later step of the run to
  // take. Before it is taken, a word from it can only be a failure as it
  // loads: such a worker is dropped then, and a new one tells it again.
  prepare(url) {
    if (this.spares.has(url)) return;
    const spare = { worker: new Worker(url), spoke: false };
    spare.worker.onmessage = () => { spare.spoke = true; };
    spare.worker.onerror = (event) => {
      event.preventDefault();
      spare.spoke = true;
    };
    this.spares.set(url, spare);
  }

  release(worker) {
    worker.terminate();
    this.workers.delete(worker);
  }

  // The progress bar, shown once a step takes more than a moment.
  showProgressSoon() {
    clearTimeout(this.progressTimer);
    this.progressTimer = setTimeout(() => { view.running.hidden = false; }, 300);
  }

  // The step that the workers did is over: they are ended and the
  // progress bar hidden, while the run goes on (a worker started for a
  // later step stays).
  settle() {
    for (const worker of this.workers) worker.terminate();
    this.workers.clear();
    clearTimeout(this.progressTimer);
    view.running.hidden = true;
  }

  end() {
    this.controller.abort();
    this.settle();
    for (const spare of this.spares.values()) spare.worker.terminate();
    this.spares.clear();
  }
}

let current = null;

// A new run, once the one before has ended.
export function begin() {
  end();
  current = new Run();
  return current;
}

export function end() {
  if (current) current.end();
  view.running.hidden = true;
}
