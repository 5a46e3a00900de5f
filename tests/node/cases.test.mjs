// Every case of tests/cases run by the program compiled to WebAssembly,
// under node (VIZSGA_PROGRAM: its script, built by the web preset). Under
// node the program's notices go to standard error, as on a terminal.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { loadCases } from '../cases.mjs';

const program = process.env.VIZSGA_PROGRAM;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vizsga_node_'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

for (const c of loadCases()) {
  test(c.name, { skip: !program && 'set VIZSGA_PROGRAM to the program for node' }, () => {
    const dir = fs.mkdtempSync(path.join(scratch, 'case_'));
    if (c.input !== null) fs.writeFileSync(path.join(dir, 'input.txt'), c.input);
    if (c.inputIsAFolder) fs.mkdirSync(path.join(dir, 'input.txt'));
    const run = spawnSync(process.execPath, [program], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
    assert.equal(run.error, undefined);
    assert.deepEqual(run.stdout, c.stdout, 'standard output');
    assert.equal(run.status, c.status, 'status');
    // @CWD@ stands for the folder that the program ran in. The page's
    // program writes each notice on a line of its own, with no blank line
    // between them, as the page shows them apart.
    const notice = c.notice === null ? Buffer.alloc(0) : Buffer.from(
      `${c.notice.toString('latin1').replace('@CWD@', Buffer.from(fs.realpathSync(dir)).toString('latin1'))
        .replace(/\n\n/g, '\n')}\n`,
      'latin1');
    assert.deepEqual(run.stderr, notice, 'notice');
  });
}
