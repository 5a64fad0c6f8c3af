#!/usr/bin/env python3
"""Reads a verification report the way a program of its own would, as an independent check of
the core's writer: `read_report.py FORMAT FILE` prints, as JSON, what Python's own readers find.

- every format: whether the file is strict UTF-8 (it must decode), starts with a byte-order mark,
  holds a carriage return outside a quoted field (CSV) or at all (others);
- csv: `rows`, every record as csv.reader (RFC 4180 quoting) returns it;
- json: `value`, the document as json.loads returns it;
- html: `title`, `heading`, `summary` ([label, value] pairs of the <dl>), `header` (the <th> of
  the table's head) and `rows` (the text of each body row's cells, character references
  resolved), and `balanced`: every element closed in the order opened.
"""

import csv
import html.parser
import io
import json
import sys

VOID = {"meta", "br", "hr", "img", "input", "link"}


class ReportParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.balanced = True
        self.title = ""
        self.heading = ""
        self.summary = []
        self.header = []
        self.rows = []
        self.text = None

    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.open.append(tag)
        if tag in ("title", "h1", "dt", "dd", "th", "td"):
            self.text = ""
        if tag == "tr" and "tbody" in self.open:
            self.rows.append([])

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.balanced = False
            return
        self.open.pop()
        if tag == "title":
            self.title = self.text
        elif tag == "h1":
            self.heading = self.text
        elif tag == "dt":
            self.summary.append([self.text])
        elif tag == "dd":
            self.summary[-1].append(self.text)
        elif tag == "th" and "thead" in self.open:
            self.header.append(self.text)
        elif tag == "td":
            self.rows[-1].append(self.text)
        if tag in ("title", "h1", "dt", "dd", "th", "td"):
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


def main():
    form, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as file:
        data = file.read()
    text = data.decode("utf-8")
    found = {"bom": data.startswith(b"\xef\xbb\xbf"), "endsWithLineFeed": data.endswith(b"\n")}
    if form == "csv":
        found["rows"] = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    elif form == "json":
        found["value"] = json.loads(text)
        found["carriageReturn"] = "\r" in text
    elif form == "html":
        parser = ReportParser()
        parser.feed(text)
        parser.close()
        found.update(title=parser.title, heading=parser.heading, summary=parser.summary, header=parser.header,
                     rows=parser.rows, balanced=parser.balanced and not parser.open,
                     doctype=text.startswith("<!doctype html>\n"), carriageReturn="\r" in text)
    else:
        raise SystemExit("unknown format " + form)
    json.dump(found, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
