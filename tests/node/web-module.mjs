// A script of the page (web/), run under node as the page runs it: a
// classic script whose one global is its module.

import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

import { root } from '../cases.mjs';

export function webModule(file, name) {
  const source = fs.readFileSync(path.join(root, 'web', file), 'utf8');
  return new vm.Script(`${source}\n${name}`, { filename: file }).runInThisContext();
}
