"""Prints the sheets of an XLSX workbook as one JSON object, read with openpyxl: a reader that
shares no code with the program that wrote the file.

    {"sheets": [{"name": NAME, "rows": [[ROW, [CELL, ...]], ...]}]}

Only rows holding at least one value are listed, with their number (from 1); each row's cells
run from column A to its last value. A cell is null when empty, {"text": "..."} for a string,
{"number": x} for a number and {"other": "..."} for anything else (a date, a boolean, an error).
A file that openpyxl cannot read ends the script with an error on standard error.
"""

import json
import sys

import openpyxl


def cell(value):
    if value is None:
        return None
    if isinstance(value, bool):
        return {"other": repr(value)}
    if isinstance(value, str):
        return {"text": value}
    if isinstance(value, (int, float)):
        return {"number": value}
    return {"other": repr(value)}


def rows_of(sheet):
    rows = []
    for number, values in enumerate(sheet.iter_rows(values_only=True), start=1):
        cells = [cell(value) for value in values]
        while cells and cells[-1] is None:
            cells.pop()
        if cells:
            rows.append([number, cells])
    return rows


def main(path):
    book = openpyxl.load_workbook(path, read_only=True)
    sheets = [{"name": sheet.title, "rows": rows_of(sheet)} for sheet in book.worksheets]
    json.dump({"sheets": sheets}, sys.stdout, allow_nan=False)


if __name__ == "__main__":
    main(sys.argv[1])
