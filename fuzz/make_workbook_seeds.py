#!/usr/bin/env python3
"""Writes the seed workbooks of fuzz_workbook into corpus/fuzz_workbook/.

Kept so the seeds can be made again or extended; CI does not run it, it only uses the committed
files. Each seed is a small, readable workbook that takes one path of the reader: shared and
inline strings, styles and dates, several sheets, formulas and cached values, sparse rows, stored
entries, absolute relationship targets, prefixed namespaces. Run: python3 fuzz/make_workbook_seeds.py
"""

import os
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
PKG_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
DOC_RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_workbook")

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    "</Types>")


def sheet(rows, extra_before="", extra_after="", prefix=""):
    p = prefix + ":" if prefix else ""
    ns = f'xmlns:{prefix}="{MAIN}"' if prefix else f'xmlns="{MAIN}"'
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<{p}worksheet {ns}>'
            f"{extra_before}<{p}sheetData>{rows}</{p}sheetData>{extra_after}</{p}worksheet>")


def shared(items):
    body = "".join(f"<si>{i}</si>" for i in items)
    return f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{MAIN}" count="{len(items)}">{body}</sst>'


def styles(num_fmts, xfs):
    fmts = "".join(f'<numFmt numFmtId="{i}" formatCode="{code}"/>' for i, code in num_fmts)
    cells = "".join(f'<xf numFmtId="{i}" applyNumberFormat="1"/>' for i in xfs)
    return (f'<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="{MAIN}">'
            f'<numFmts count="{len(num_fmts)}">{fmts}</numFmts>'
            f'<cellXfs count="{len(xfs)}">{cells}</cellXfs></styleSheet>')


def workbook(sheets, shared_strings=None, style_sheet=None, properties="", absolute=False,
             content_types=True, sheet_states=None):
    names = []
    rels = []
    parts = []
    root = "/xl/" if absolute else ""
    for n, (name, xml) in enumerate(sheets, start=1):
        state = f' state="{sheet_states[n - 1]}"' if sheet_states and sheet_states[n - 1] else ""
        names.append(f'<sheet name="{name}" sheetId="{n}"{state} r:id="rId{n}"/>')
        rels.append(f'<Relationship Id="rId{n}" Type="{DOC_RELS}/worksheet" '
                    f'Target="{root}worksheets/sheet{n}.xml"/>')
        parts.append((f"xl/worksheets/sheet{n}.xml", xml))
    if shared_strings is not None:
        rels.append(f'<Relationship Id="rIdS" Type="{DOC_RELS}/sharedStrings" '
                    f'Target="{root}sharedStrings.xml"/>')
        parts.append(("xl/sharedStrings.xml", shared_strings))
    if style_sheet is not None:
        rels.append(f'<Relationship Id="rIdT" Type="{DOC_RELS}/styles" Target="{root}styles.xml"/>')
        parts.append(("xl/styles.xml", style_sheet))
    parts.append(("_rels/.rels",
                  f'<Relationships xmlns="{PKG_RELS}"><Relationship Id="rId1" '
                  f'Type="{DOC_RELS}/officeDocument" Target="xl/workbook.xml"/></Relationships>'))
    parts.append(("xl/workbook.xml",
                  f'<workbook xmlns="{MAIN}" xmlns:r="{DOC_RELS}">{properties}'
                  f'<sheets>{"".join(names)}</sheets></workbook>'))
    parts.append(("xl/_rels/workbook.xml.rels",
                  f'<Relationships xmlns="{PKG_RELS}">{"".join(rels)}</Relationships>'))
    if content_types:
        parts.insert(0, ("[Content_Types].xml", CONTENT_TYPES))
    return parts


def write(name, parts, stored=False):
    path = os.path.join(OUT, name + ".xlsx")
    method = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(path, "w", method) as archive:
        for part, text in parts:
            info = zipfile.ZipInfo(part, date_time=(2024, 5, 6, 12, 0, 0))
            info.compress_type = method
            archive.writestr(info, text.encode("utf-8"))


def c(ref, value, kind=None, style=None):
    t = f' t="{kind}"' if kind else ""
    s = f' s="{style}"' if style is not None else ""
    return f'<c r="{ref}"{t}{s}><v>{value}</v></c>'


def row(n, cells, attrs=""):
    return f'<row r="{n}"{attrs}>{"".join(cells)}</row>'


def main():
    os.makedirs(OUT, exist_ok=True)
    strings = shared(["<t>Name</t>", "<t>Count</t>", "<t>Depot</t>", "<t>Pallet</t>",
                      "<t xml:space=\"preserve\"> padded </t>", "<r><t>rich</t></r><r><rPr><b/></rPr><t> run</t></r>"])
    header = row(1, [c("A1", 0, "s"), c("B1", 1, "s"), c("C1", 2, "s")])
    data = "".join(row(n, [c(f"A{n}", 3, "s"), c(f"B{n}", n * 4), c(f"C{n}", 4 + n % 2, "s")])
                   for n in range(2, 6))
    write("shared_strings", workbook([("Data", sheet(header + data))], strings))
    write("shared_strings_stored", workbook([("Data", sheet(header + data))], strings), stored=True)

    inline = (row(1, ['<c r="A1" t="inlineStr"><is><t>Item</t></is></c>',
                      '<c r="B1" t="inlineStr"><is><r><t>Qu</t></r><r><t>antity</t></r></is></c>'])
              + row(2, ['<c r="A2" t="inlineStr"><is><t>Box &amp; lid</t></is></c>', c("B2", 12)])
              + row(3, ['<c r="A3" t="inlineStr"><is><t></t></is></c>', c("B3", "0.5")]))
    write("inline_strings", workbook([("Inline", sheet(inline))]))

    date_styles = styles([(164, "yyyy-mm-dd hh:mm:ss"), (165, "hh:mm:ss.000"), (166, "0.00%"),
                          (167, "dd/mm/yyyy;@")], [0, 14, 164, 165, 166, 49, 167, 22])
    dates = (row(1, [c("A1", "Plain", "str"), c("B1", "Day", "str"), c("C1", "Moment", "str"),
                     c("D1", "Precise", "str"), c("E1", "Share", "str"), c("F1", "Text", "str"),
                     c("G1", "Custom", "str"), c("H1", "Builtin", "str")])
             + row(2, [c("A2", "45356.75", style=0), c("B2", "45356.75", style=1),
                       c("C2", "45356.75", style=2), c("D2", "45356.7500115", style=3),
                       c("E2", "0.125", style=4), c("F2", "12", style=5), c("G2", "60", style=6),
                       c("H2", "0.0001", style=7)])
             + row(3, [c("B3", "1", style=1), c("C3", "2958465.99999", style=2), c("D3", "-1", style=3)]))
    write("dates_and_styles", workbook([("Dates", sheet(dates))], style_sheet=date_styles))
    write("dates_1904", workbook([("Dates", sheet(dates))], style_sheet=date_styles,
                                 properties='<workbookPr date1904="1"/>'))

    first = row(1, [c("A1", "Shipment", "str"), c("B1", "Date", "str")]) + row(2, [c("A2", "SH1", "str"), c("B2", 45000)])
    second = row(1, [c("A1", "Location", "str")]) + row(2, [c("A2", "Venlo", "str")]) + row(3, [c("A3", "Gent", "str")])
    write("two_sheets", workbook([("Shipments", sheet(first)), ("Locations", sheet(second))]))
    write("three_sheets_hidden", workbook(
        [("A", sheet(first)), ("Hidden", sheet(second)), ("Empty", sheet(""))],
        sheet_states=[None, "hidden", None]))

    formulas = (row(1, [c("A1", "a", "str"), c("B1", "b", "str"), c("C1", "sum", "str"), c("D1", "flag", "str")])
                + row(2, [c("A2", 2), c("B2", 3), '<c r="C2"><f>A2+B2</f><v>5</v></c>',
                          '<c r="D2" t="b"><f>A2&gt;B2</f><v>0</v></c>',
                          '<c r="E2" t="str"><f>CONCAT("a","b")</f><v>ab</v></c>',
                          '<c r="F2" t="str"><f>""</f><v></v></c>',
                          '<c r="G2" t="e"><f>1/0</f><v>#DIV/0!</v></c>',
                          '<c r="H2"><f t="shared" ref="H2:H3" si="0">A2*2</f><v>4</v></c>'])
                + row(3, [c("A3", 7), '<c r="H3"><f t="shared" si="0"/><v>14</v></c>',
                          c("I3", "#N/A", "e"), c("J3", "1", "b")]))
    write("formulas", workbook([("Formulas", sheet(formulas))]))

    sparse = ('<row r="1"><c r="A1" t="str"><v>h1</v></c><c r="D1" t="str"><v>h4</v></c></row>'
              '<row r="3"><c r="B3"><v>3</v></c><c><v>4</v></c><c r="E3"><v>5</v></c></row>'
              '<row><c r="C4"><v>9</v></c></row>'
              '<row r="6" spans="1:3"><c r="C6" t="str"><v>first</v></c><c r="A6"><v>8</v></c></row>'
              '<row r="7"/>'
              '<row r="8"><c r="B8" s="0"/><c r="C8" t="s"/><c r="D8"><v/></c></row>')
    write("sparse_rows", workbook([("Sparse", sheet(sparse))]))

    wide = row(1, [c("A1", "first", "str"), c("XFD1", "last", "str")]) + row(1048576, [c("A1048576", 1)])
    write("far_cells", workbook([("Far", sheet(wide))]))

    write("absolute_targets", workbook([("Abs", sheet(header + data))], strings, absolute=True))
    write("no_content_types", workbook([("Bare", sheet(inline))], content_types=False))

    prefixed = ('<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>Prefixed</x:t></x:is></x:c>'
                '<x:c r="B1"><x:v>1</x:v></x:c></x:row>')
    write("prefixed_namespace", workbook([("Prefixed", sheet(prefixed, prefix="x"))]))

    empty_shared = shared(["<t/>", "<t>after empty</t>", "<t></t>"])
    write("empty_shared_string", workbook(
        [("Empty", sheet(row(1, [c("A1", 0, "s"), c("B1", 1, "s"), c("C1", 2, "s")])))], empty_shared))

    unicode = shared(["<t>Gr\u00fc\u00dfe</t>", "<t>\u65e5\u672c</t>", "<t>\U0001F4E6 box</t>",
                      "<t>&lt;tag&gt; &quot;q&quot; &#x41;</t>", "<t>line\nbreak\ttab</t>"])
    write("unicode_text", workbook(
        [("\u00dcber", sheet(row(1, [c(f"{col}1", i, "s") for i, col in enumerate("ABCDE")])))], unicode))

    numbers = row(1, [c("A1", "1e-7"), c("B1", "0.30000000000000004"), c("C1", "-42"),
                      c("D1", "9007199254740993"), c("E1", "1.0"), c("F1", "  7 "), c("G1", "1E+300"),
                      c("H1", "0"), c("I1", "-0"), c("J1", "12", "n"), c("K1", "2024-05-06T10:00:00Z", "d")])
    write("number_forms", workbook([("Numbers", sheet(numbers))]))

    decorated = sheet(header + data,
                      extra_before='<dimension ref="A1:C5"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>'
                                   '<cols><col min="1" max="3" width="12"/></cols>',
                      extra_after='<mergeCells count="1"><mergeCell ref="A5:C5"/></mergeCells>'
                                  '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>')
    write("sheet_decorations", workbook([("Decorated", decorated)], strings))

    header_only = row(1, [c("A1", "Only", "str"), c("B1", "Headers", "str")])
    write("header_only", workbook([("Head", sheet(header_only))]))
    write("empty_sheet", workbook([("Nothing", sheet(""))]))

    repeated = "".join(row(n, [c(f"A{n}", "same", "str"), c(f"B{n}", "same", "str"), c(f"C{n}", n)])
                       for n in range(1, 30))
    write("repeated_texts", workbook([("Repeat", sheet(repeated))]))


if __name__ == "__main__":
    main()
