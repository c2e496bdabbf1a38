"""Prints a workbook's first sheet as JSON: its title, every cell's value, fill and boldness, and
the column widths, so the C++ tests can check what a real reader sees."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = []


def rgb(colour):
    # Theme and indexed colours have no ARGB text.
    return colour.rgb if colour is not None and isinstance(colour.rgb, str) else None


for row in sheet.iter_rows():
    out = []
    for cell in row:
        fill = rgb(cell.fill.fgColor) if cell.fill and cell.fill.fill_type == "solid" else None
        out.append({"v": cell.value, "fill": fill, "bold": bool(cell.font.b),
                    "font": rgb(cell.font.color),
                    "h": cell.alignment.horizontal, "vc": cell.alignment.vertical})
    cells.append(out)
widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}
print(json.dumps({"sheets": len(book.worksheets), "title": sheet.title, "rows": cells, "widths": widths}))
