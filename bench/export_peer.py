#!/usr/bin/env python3
"""The export benchmark's peer: writes the rows of bench/export.cpp as delimited text, vCard 3.0
cards or LDIF entries, the lines the database's exports write, from rows held in memory.

    export_peer.py text|vcard|ldif ROWS OUT

Reading the rows is not timed; the writing loop (formatting, writing, closing the file) is, and
its time in seconds is the one line printed. The values are plain text of the Windows code page;
lines are folded by their UTF-8 bytes. The rows file parts values by tabs and lines, so no value
holds a tab or a line break and the text export has nothing to flatten."""
import base64
import re
import sys
import time

DATE, SALUTATION, FIRST, LAST, TITLE, COMPANY, STREET, CITY, STATE, ZIP, COUNTRY = range(1, 12)
PHONE1, PHONE2, MOBILE, FAX, WWW, EMAIL = range(12, 18)
USER1 = 19
NOTES, IMAGE, DPOINT, CATEGORIES = 25, 26, 27, 28
FIELDS = 28
CATEGORY_COUNT = 14


def read_rows(path):
    head = {}
    rows = []
    with open(path, "rb") as f:
        for n, line in enumerate(f):
            parts = line.rstrip(b"\n").decode("cp1252").split("\t")
            if n < 5:
                head[parts[0]] = parts[1:]
            else:
                rows.append([""] + parts)  # by field id
    return head, rows


# ---- Delimited text ----

def write_text(head, rows, out):
    ids = [int(i) for i in head["order"] if 0 < int(i) <= FIELDS and int(i) != IMAGE]
    index, separator = int(head["delimiter"][0]), chr(int(head["delimiter"][1]))
    quoted = index == 5
    for row in rows:
        values = [row[i] for i in ids]
        if quoted:
            line = ",".join('"' + v.replace('"', '""') + '"' for v in values)
        else:
            line = separator.join(values)
        out.write((line + "\r\n").encode("cp1252"))


# ---- vCard ----

def escape(text):
    return (text.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;")
            .replace("\r\n", "\\n").replace("\r", "\\n").replace("\n", "\\n"))


CONTROL = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]")
UNSAFE = re.compile("[\x00\r\n\x80-\U0010ffff]")


def needs_base64(text):
    return CONTROL.search(text) is not None


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def folded(lines, line):
    data = line.encode("utf-8")
    if len(data) <= 75:
        lines.append(data + b"\r\n")
        return
    limit = 75
    while len(data) > limit:
        cut = limit
        while cut > 1 and (data[cut] & 0xC0) == 0x80:
            cut -= 1
        lines.append(data[:cut] + b"\r\n ")
        data = data[cut:]
        limit = 74
    lines.append(data + b"\r\n")


def write_vcard(head, rows, out):
    field_names = head["fieldnames"]
    categories = head["categories"]
    names_line = None
    if any(categories):
        names_line = "X-PELLMORA-CATEGORY-NAMES:" + ";".join(escape(c) for c in categories)
    user_heads = []
    for n in range(4):
        name = field_names[USER1 + n - 1]
        h = "USERFIELD%d" % (n + 1)
        if name:
            h += ';X-PELLMORA-NAME="' + "".join(
                "'" if c == '"' else (" " if ord(c) < 32 or c == "\x7f" else c) for c in name) + '"'
        user_heads.append((h, USER1 + n))

    for row in rows:
        lines = []

        def single(h, i):
            v = row[i]
            if not v:
                return
            if needs_base64(v):
                folded(lines, h + ";ENCODING=b:" + b64(v))
            else:
                folded(lines, h + ":" + escape(v))

        def structured(h, lead, ids, tail):
            encoded = any(needs_base64(row[i]) for i in ids)
            parts = [b64(row[i]) if encoded else escape(row[i]) for i in ids]
            folded(lines, h + (";ENCODING=b:" if encoded else ":") + lead + ";".join(parts) + tail)

        lines.append(b"BEGIN:VCARD\r\nVERSION:3.0\r\n")
        single("DATE", DATE)
        single("SALUTATION", SALUTATION)
        structured("N", "", (LAST, FIRST), ";;;")
        full = row[FIRST]
        if full and row[LAST]:
            full += " "
        full += row[LAST]
        if not full:
            full = row[COMPANY]
        folded(lines, "FN;ENCODING=b:" + b64(full) if needs_base64(full) else "FN:" + escape(full))
        single("ORG", COMPANY)
        single("TITLE", TITLE)
        single("EMAIL;TYPE=INTERNET", EMAIL)
        single("TEL;TYPE=HOME", PHONE1)
        single("TEL;TYPE=WORK", PHONE2)
        single("TEL;TYPE=CELL", MOBILE)
        single("TEL;TYPE=FAX", FAX)
        address = (STREET, CITY, STATE, ZIP, COUNTRY)
        if any(row[i] for i in address):
            structured("ADR;TYPE=HOME", ";;", address, "")
        single("URL", WWW)
        for h, i in user_heads:
            single(h, i)
        bits = row[CATEGORIES][:CATEGORY_COUNT]
        listed = [escape(categories[i]) for i, b in enumerate(bits) if b == "1" and categories[i]]
        if listed:
            folded(lines, "CATEGORIES:" + ",".join(listed))
        if "1" in bits:
            folded(lines, "X-PELLMORA-CATEGORIES:" + "".join("1" if b == "1" else "0" for b in bits.ljust(CATEGORY_COUNT, "0")))
        if names_line:
            folded(lines, names_line)
        single("DPOINT", DPOINT)
        single("NOTE", NOTES)
        lines.append(b"END:VCARD\r\n")
        out.write(b"".join(lines))


# ---- LDIF ----

def option(name):
    if name and all(c.isascii() and (c.isalnum() or c == "-") for c in name) and name[:2].lower() != "x-":
        return name
    return "x-" + name.encode("utf-8").hex().upper()


def dn_escape(value):
    out = []
    last = len(value) - 1
    for i, c in enumerate(value):
        if c == "\0":
            out.append("\\00")
            continue
        if c in ',+"\\<>;' or (i == 0 and c in "# ") or (i == last and c == " "):
            out.append("\\")
        out.append(c)
    return "".join(out)


def safe(value):
    if not value:
        return True
    if value[0] in " :<" or value[-1] == " ":
        return False
    return UNSAFE.search(value) is None


def write_ldif(head, rows, out):
    attributes = [""] + head["attributes"]
    field_names = head["fieldnames"]
    names = {}
    for i in range(USER1, USER1 + 6):
        if field_names[i - 1]:
            names[i] = ";" + option(field_names[i - 1])
    names[CATEGORIES] = "".join(";" + option(c) for c in head["categories"])
    heads = [attributes[i] + names.get(i, "") for i in range(FIELDS + 1)]

    def first_of(attribute):
        return next((i for i in range(1, FIELDS + 1) if attributes[i].lower() == attribute), None)

    sn_id, cn_id, o_id = first_of("sn"), first_of("cn"), first_of("o")
    out.write(b"version: 1\r\n")
    for row in rows:
        sn = row[sn_id] if sn_id and row[sn_id] else None
        cn = row[cn_id] if cn_id and row[cn_id] else None
        if cn is not None and sn is not None:
            cn += " " + sn
        full = cn or sn or ""
        org = row[o_id] if o_id else ""
        dn = "cn=" + dn_escape(full) if full else ""
        if org:
            dn += ("o=" if not dn else ", o=") + dn_escape(org)
        if not dn:
            dn = next(("cn=" + dn_escape(row[i]) for i in range(1, FIELDS + 1) if row[i] and i != IMAGE), "cn=Unnamed")
        lines = ["dn: " + dn if safe(dn) else "dn:: " + b64(dn)]
        for i in range(1, FIELDS + 1):
            v = cn if i == cn_id else row[i]
            if not v:
                continue
            if i == IMAGE:
                lines.append(heads[i] + ";binary:: " + base64.b64encode(v.encode("cp1252")).decode("ascii"))
            elif safe(v):
                lines.append(heads[i] + ": " + v)
            else:
                lines.append(heads[i] + ":: " + b64(v))
        lines.append("\r\n")
        out.write("\r\n".join(lines).encode("utf-8"))


def main():
    kind, rows_path, out_path = sys.argv[1:4]
    head, rows = read_rows(rows_path)
    writer = {"text": write_text, "vcard": write_vcard, "ldif": write_ldif}[kind]
    start = time.perf_counter()
    with open(out_path, "wb") as out:
        writer(head, rows, out)
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
