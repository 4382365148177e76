// Reads every value of a workbook's first sheet with exceljs's streaming reader.
//   node exceljs_read.mjs FILE.xlsx   ->   cells <n>
// Counts what our reader counts: every position of a row from column A to its last value.
// The package lives in build/peers/ (PEERS_DIR overrides), installed there by bench/peers/run.

import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const peersDir = process.env.PEERS_DIR ?? path.join(here, '..', '..', 'build', 'peers');
const ExcelJS = createRequire(path.join(peersDir, 'package.json'))('exceljs');

if (process.argv.length !== 3) {
  console.error('usage: exceljs_read.mjs FILE.xlsx');
  process.exit(2);
}

const reader = new ExcelJS.stream.xlsx.WorkbookReader(process.argv[2], {
  sharedStrings: 'cache',
  worksheets: 'emit',
  styles: 'cache',
});
let cells = 0;
for await (const worksheet of reader) {
  for await (const row of worksheet) {
    // row.values is indexed from 1 (column A), with holes where a row has no value.
    const values = row.values;
    for (let last = values.length - 1; last > 0; --last) {
      if (values[last] !== undefined && values[last] !== null) {
        cells += last;
        break;
      }
    }
  }
  break; // the first sheet only
}
console.log(`cells ${cells}`);
