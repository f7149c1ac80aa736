"""Reads a spreadsheet file back with readers of its own, for the tests: an XLSX workbook through
openpyxl, a CSV file through Python's csv module with ";" between values. Prints JSON.

    read_back.py xlsx FILE   ->  [{"name", "frozen", "rows": [[{"t", "v", "f", "b"}, ...], ...]}, ...]
    read_back.py csv FILE    ->  {"bom": true, "rows": [["...", ...], ...]}

Cell types: "s" text, "n" number, "d" date (its value as dd.mm.yyyy), "" empty; "f" the number
format, "b" whether the cell is bold.
"""
import csv
import datetime
import json
import sys


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            cells = []
            for cell in row:
                value = cell.value
                if value is None:
                    kind, shown = "", None
                elif isinstance(value, bool):
                    kind, shown = "b", value
                elif isinstance(value, (int, float)):
                    kind, shown = "n", value
                elif isinstance(value, (datetime.datetime, datetime.date)):
                    kind, shown = "d", value.strftime("%d.%m.%Y")
                else:
                    kind, shown = "s", str(value)
                cells.append({"t": kind, "v": shown, "f": cell.number_format, "b": bool(cell.font and cell.font.b)})
            rows.append(cells)
        sheets.append({"name": sheet.title, "frozen": sheet.freeze_panes or "", "rows": rows})
    return sheets


def read_csv(path):
    with open(path, "rb") as raw:
        bom = raw.read(3) == b"\xef\xbb\xbf"
    with open(path, newline="", encoding="utf-8-sig") as text:
        rows = list(csv.reader(text, delimiter=";"))
    return {"bom": bom, "rows": rows}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    result = read_xlsx(path) if kind == "xlsx" else read_csv(path)
    sys.stdout.write(json.dumps(result, ensure_ascii=False))
