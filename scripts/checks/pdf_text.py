#!/usr/bin/python3
"""Reads back the text of a PDF made by CUPS's text filter, as lines of a
fixed-pitch page.

pdftotext cannot: the filter embeds a TrueType font as a CID font with
Identity-H encoding and no ToUnicode map, so the codes it shows are glyph
numbers. Here each glyph number is mapped back to its character through the
embedded font's own cmap table, and each run of text is put on the line and
column that its position gives.

Prints a line "pages N size WxH left X top Y cell CWxCH" (points), a line
"title T" (the document's title), then the lines of the first page from its
first line of text, trailing blanks cut.
Standard library only.
"""

import re
import struct
import sys
import zlib


def objects(data):
    found = {}
    for match in re.finditer(rb"(\d+)\s+(\d+)\s+obj\b(.*?)\bendobj", data, re.S):
        found[int(match.group(1))] = match.group(3)
    if not found:
        sys.exit("pdf_text: no objects (a compressed object stream?)")
    return found


def stream(body):
    start = body.index(b"stream") + len(b"stream")
    if body[start:start + 2] == b"\r\n":
        start += 2
    elif body[start:start + 1] in (b"\n", b"\r"):
        start += 1
    raw = body[start:body.rindex(b"endstream")]
    head = body[:body.index(b"stream")]
    if b"/FlateDecode" in head:
        return zlib.decompressobj().decompress(raw)
    if b"/Filter" in head:
        sys.exit("pdf_text: a stream filter other than FlateDecode")
    return raw


def ref(body, key):
    match = re.search(rb"/" + key + rb"\s+(\d+)\s+\d+\s+R", body)
    return int(match.group(1)) if match else None


def names_to_refs(body, key, objs):
    """The /Key << /Name n 0 R ... >> dictionary, directly or by reference."""
    match = re.search(rb"/" + key + rb"\s*<<(.*?)>>", body, re.S)
    if not match:
        target = ref(body, key)
        if target is None:
            return {}
        match = re.search(rb"<<(.*?)>>", objs[target], re.S)
        if not match:
            return {}
    return {name.decode(): int(number) for name, number in
            re.findall(rb"/([^\s/<>\[\]()]+)\s+(\d+)\s+\d+\s+R", match.group(1))}


def glyph_characters(font):
    """Glyph number -> character, from the (Unicode) cmap of a TrueType font."""
    count = struct.unpack(">H", font[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = (offset, length)
    if b"cmap" not in tables:
        sys.exit("pdf_text: the embedded font has no cmap table")
    base = tables[b"cmap"][0]
    subtables = struct.unpack(">H", font[base + 2:base + 4])[0]
    characters = {}
    for i in range(subtables):
        platform, encoding, offset = struct.unpack(">HHI", font[base + 4 + 8 * i:base + 12 + 8 * i])
        if (platform, encoding) not in ((3, 1), (3, 10), (0, 3), (0, 4)):
            continue
        at = base + offset
        form = struct.unpack(">H", font[at:at + 2])[0]
        pairs = []
        if form == 4:
            segments = struct.unpack(">H", font[at + 6:at + 8])[0] // 2
            ends = struct.unpack(">%dH" % segments, font[at + 14:at + 14 + 2 * segments])
            p = at + 16 + 2 * segments
            starts = struct.unpack(">%dH" % segments, font[p:p + 2 * segments])
            deltas = struct.unpack(">%dh" % segments, font[p + 2 * segments:p + 4 * segments])
            range_at = p + 4 * segments
            offsets = struct.unpack(">%dH" % segments, font[range_at:range_at + 2 * segments])
            for s in range(segments):
                for code in range(starts[s], ends[s] + 1):
                    if code == 0xFFFF:
                        continue
                    if offsets[s] == 0:
                        glyph = (code + deltas[s]) & 0xFFFF
                    else:
                        g = range_at + 2 * s + offsets[s] + 2 * (code - starts[s])
                        glyph = struct.unpack(">H", font[g:g + 2])[0]
                        glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                    pairs.append((code, glyph))
        elif form == 12:
            groups = struct.unpack(">I", font[at + 12:at + 16])[0]
            for g in range(groups):
                first, last, glyph = struct.unpack(">III", font[at + 16 + 12 * g:at + 28 + 12 * g])
                pairs.extend((code, glyph + code - first) for code in range(first, last + 1))
        for code, glyph in pairs:
            if glyph and (glyph not in characters or code < ord(characters[glyph])):
                characters[glyph] = chr(code)
    return characters


TOKEN = re.compile(rb"<([0-9A-Fa-f\s]*)>|\(((?:\\.|[^\\)])*)\)|(/[^\s/<>\[\]()]+)"
                   rb"|([-+]?(?:\d+\.?\d*|\.\d+))|([A-Za-z'\"*]+)|(\[)|(\])")


def runs(content, fonts, objs, font_cache, out, matrix=(1, 0, 0, 1, 0, 0)):
    """Appends (x, y, text, advance) for each text-showing operator."""
    stack = []
    font = None
    size = 0.0
    scale = 100.0
    x = y = 0.0
    for match in TOKEN.finditer(content):
        hexa, literal, name, number, operator, open_, close = match.groups()
        if hexa is not None:
            stack.append(bytes.fromhex(hexa.decode().replace(" ", "").replace("\n", "")))
        elif literal is not None:
            stack.append(re.sub(rb"\\(.)", rb"\1", literal))
        elif name is not None:
            stack.append(name[1:].decode())
        elif number is not None:
            stack.append(float(number))
        elif open_:
            stack.append("[")
        elif close:
            items = []
            while stack and stack[-1] != "[":
                items.insert(0, stack.pop())
            stack.pop()
            stack.append(items)
        else:
            op = operator.decode()
            if op == "BT":
                x = y = 0.0
            elif op == "Td":
                x, y = x + stack[-2], y + stack[-1]
            elif op == "Tm":
                x, y = stack[-2], stack[-1]
            elif op == "Tz":
                scale = stack[-1]
            elif op == "Tf":
                font, size = stack[-2], stack[-1]
            elif op in ("Tj", "TJ"):
                strings = stack[-1] if op == "TJ" else [stack[-1]]
                codes = b"".join(s for s in strings if isinstance(s, bytes))
                characters, width = font_cache[fonts[font]]
                glyphs = [codes[i] << 8 | codes[i + 1] for i in range(0, len(codes) - 1, 2)]
                text = "".join(characters.get(g, "\ufffd") if g else " " for g in glyphs)
                advance = width / 1000.0 * size * scale / 100.0
                out.append((matrix[4] + x, matrix[5] + y, text, advance))
            elif op == "Do":
                xobjects = fonts.get("__xobjects__", {})
                target = xobjects.get(stack[-1])
                if target is not None:
                    body = objs[target]
                    inner = dict(fonts)
                    inner.update(load_fonts(body, objs, font_cache))
                    runs(stream(body), inner, objs, font_cache, out, matrix)
            stack = []


def load_fonts(body, objs, font_cache):
    resources = body
    resources_ref = ref(body, b"Resources")
    if resources_ref is not None and b"/Resources" in body and \
            not re.search(rb"/Resources\s*<<", body):
        resources = objs[resources_ref]
    fonts = names_to_refs(resources, b"Font", objs)
    for number in fonts.values():
        if number in font_cache:
            continue
        font = objs[number]
        descendant = re.search(rb"/DescendantFonts\s*\[\s*(\d+)", font)
        cid = objs[int(descendant.group(1))] if descendant else font
        descriptor = objs[ref(cid, b"FontDescriptor")]
        file_ref = ref(descriptor, b"FontFile2")
        if file_ref is None:
            sys.exit("pdf_text: a font without an embedded TrueType file")
        width = re.search(rb"/DW\s+(\d+)", cid)
        font_cache[number] = (glyph_characters(stream(objs[file_ref])),
                              float(width.group(1)) if width else 1000.0)
    found = dict(fonts)
    found["__xobjects__"] = names_to_refs(resources, b"XObject", objs)
    return found


def main():
    data = open(sys.argv[1], "rb").read()
    objs = objects(data)
    pages = [n for n, body in sorted(objs.items()) if re.search(rb"/Type\s*/Page\b", body)]
    if not pages:
        sys.exit("pdf_text: no page")
    page = objs[pages[0]]
    box = [float(v) for v in re.search(rb"/MediaBox\s*\[([^\]]*)\]", page).group(1).split()]
    font_cache = {}
    fonts = load_fonts(page, objs, font_cache)
    contents = ref(page, b"Contents")
    out = []
    runs(stream(objs[contents]), fonts, objs, font_cache, out)
    if not out:
        sys.exit("pdf_text: no text on the page")
    cell = min(a for _, _, _, a in out)
    heights = sorted({round(y, 2) for _, y, _, _ in out}, reverse=True)
    steps = [a - b for a, b in zip(heights, heights[1:])]
    line = min(steps) if steps else 12.0
    left = min(x for x, _, _, _ in out)
    top = heights[0]
    lines = {}
    for x, y, text, _ in out:
        row = round((top - y) / line)
        column = round((x - left) / cell)
        chars = lines.setdefault(row, [])
        if len(chars) < column + len(text):
            chars.extend(" " * (column + len(text) - len(chars)))
        chars[column:column + len(text)] = text
    print("pages %d size %gx%g left %g top %g cell %gx%g" %
          (len(pages), box[2] - box[0], box[3] - box[1], left, top, cell, line))
    title = re.search(rb"/Title\s*\(((?:\\.|[^\\)])*)\)", data)
    print("title " + (re.sub(rb"\\(.)", rb"\1", title.group(1)).decode("utf-8", "replace")
                      if title else ""))
    for row in range(max(lines) + 1):
        print("".join(lines.get(row, [])).rstrip())


if __name__ == "__main__":
    main()
