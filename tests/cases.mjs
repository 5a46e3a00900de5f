// The cases of tests/cases as the JavaScript tests read them (the page in
// the browsers, the program under node), and the report's fixed lines.
// Each case is a folder: input.txt (or the note no-input or
// input-is-a-folder), stdout, stdout.windows where Windows differs, status,
// and notice, the text a person is shown, where there is one (@CWD@ in it
// stands for the folder that the program ran in).

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const casesFolder = path.join(root, 'tests', 'cases');

// The report's two fixed lines; the winner's name follows the second.
export const HEADING = 'A sikeres vizsgat tett gorpak:';
export const WINNER = 'A legtobb pontot elert gorpa neve: ';

// Every case, in the order of its name: the input's bytes (null when there
// is no input.txt, with inputIsAFolder telling why), the expected standard
// output's bytes, the status, and the notice's bytes without its line end
// (null: none).
export function loadCases() {
  return fs.readdirSync(casesFolder, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name)
    .sort()
    .map((name) => {
      const at = (file) => path.join(casesFolder, name, file);
      const read = (file) => (fs.existsSync(at(file)) ? fs.readFileSync(at(file)) : null);
      const input = read('input.txt');
      const inputIsAFolder = fs.existsSync(at('input-is-a-folder'));
      if (input === null && !inputIsAFolder && !fs.existsSync(at('no-input'))) {
        throw new Error(`${name}: no input.txt, nor a note of why`);
      }
      const notice = read('notice');
      return {
        name,
        inputPath: input === null ? null : at('input.txt'),
        input,
        inputIsAFolder,
        stdout: read('stdout'),
        status: Number(read('status').toString()),
        notice: notice === null ? null : notice.subarray(0, notice.length - 1),
      };
    });
}
