"""Reads every value of a workbook's first sheet with openpyxl in read-only mode.

    /usr/bin/python3 openpyxl_read.py FILE.xlsx   ->   cells <n>

Counts what our reader counts: every position of a row from column A to its last value.
"""

import sys

from openpyxl import load_workbook


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: openpyxl_read.py FILE.xlsx", file=sys.stderr)
        return 2
    workbook = load_workbook(sys.argv[1], read_only=True, data_only=True)
    sheet = workbook.worksheets[0]
    cells = 0
    # Rows come padded with None to the sheet's recorded width, so count up to the last value.
    for row in sheet.iter_rows(values_only=True):
        for last in range(len(row) - 1, -1, -1):
            if row[last] is not None:
                cells += last + 1
                break
    workbook.close()
    print(f"cells {cells}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
