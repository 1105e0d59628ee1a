"""Prints the rows of an HTML export, one line each: the row's class, then its cells' texts,
separated by tabs. Fails when the page is not well formed (tags that do not close in order).
With --blocks, prints instead what the page's body holds, in order: the title (h1), each page
header and footer (div.page-header, div.page-footer) with its text, and each table."""
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "link", "img", "hr", "input"}


class Rows(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.rows = []
        self.row = None
        self.cell = None
        self.scripts = 0
        self.blocks = []
        self.block = None

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.scripts += 1
        if tag not in VOID:
            self.stack.append(tag)
        kind = {"h1": "title", "div": dict(attrs).get("class", "")}.get(tag)
        if kind in ("title", "page-header", "page-footer"):
            self.block = [kind, ""]
        elif tag == "table":
            self.blocks.append(["table"])
        if tag == "tr":
            self.row = [dict(attrs).get("class", "")]
        elif tag in ("td", "th") and self.row is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            raise SystemExit("not well formed: </%s> closes %s" % (tag, self.stack[-1:] or "nothing"))
        self.stack.pop()
        if tag in ("h1", "div") and self.block is not None:
            self.blocks.append(self.block)
            self.block = None
        if tag in ("td", "th") and self.row is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tr":
            self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.block is not None:
            self.block[1] += data
        if self.cell is not None:
            self.cell += data


blocks = sys.argv[1] == "--blocks"
p = Rows()
with open(sys.argv[-1], encoding="utf-8") as f:
    p.feed(f.read())
p.close()
if p.stack:
    raise SystemExit("not well formed: unclosed " + " ".join(p.stack))
if p.scripts:
    raise SystemExit("the page holds a script element")
for r in p.blocks if blocks else p.rows:
    print("\t".join(r))
