// Reads every value of a workbook's first sheet with SheetJS, in its dense mode.
//   node sheetjs_read.mjs FILE.xlsx   ->   cells <n>
// Counts what our reader counts: every position of a row from column A to its last value.
// The package lives in build/peers/ (PEERS_DIR overrides), installed there by bench/peers/run.

import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const peersDir = process.env.PEERS_DIR ?? path.join(here, '..', '..', 'build', 'peers');
const XLSX = createRequire(path.join(peersDir, 'package.json'))('xlsx');

if (process.argv.length !== 3) {
  console.error('usage: sheetjs_read.mjs FILE.xlsx');
  process.exit(2);
}

const workbook = XLSX.readFile(process.argv[2], { dense: true });
const sheet = workbook.Sheets[workbook.SheetNames[0]];
// A dense sheet holds its rows as arrays of cells indexed from column A: the sheet itself up to
// 0.18, its "!data" from 0.19 on.
const rows = sheet['!data'] ?? sheet;
let cells = 0;
for (let r = 0; r < rows.length; ++r) {
  const row = rows[r];
  if (!row)
    continue;
  let width = 0;
  for (let c = 0; c < row.length; ++c) {
    if (row[c] && row[c].v !== undefined)
      width = c + 1;
  }
  cells += width;
}
console.log(`cells ${cells}`);
