"""Reads an export of the database back with a reader of its own format's peers and prints its
records as JSON (ASCII, so that the journey reads it whatever the locale):
  read_export.py delimited FILE SEPARATOR quoted|plain   a list of rows, each a list of fields
  read_export.py vcard FILE                               a list of cards, each {key: value}
  read_export.py ldif FILE                                a list of entries, each {attribute: value}
Delimited text is read as Windows-1252, the program's record text; vCard and LDIF as UTF-8."""
import csv
import json
import sys


def delimited(path, separator, quoted):
    with open(path, encoding="cp1252", newline="") as f:
        quoting = csv.QUOTE_MINIMAL if quoted == "quoted" else csv.QUOTE_NONE
        return [row for row in csv.reader(f, delimiter=separator, quoting=quoting)]


def vcards(path):
    import vobject

    cards = []
    with open(path, encoding="utf-8") as f:
        for card in vobject.readComponents(f.read()):
            fields = {}
            for key, lines in card.contents.items():
                for line in lines:
                    value = line.value
                    if key == "n":
                        fields["n.given"], fields["n.family"] = value.given, value.family
                    elif key == "adr":
                        for part in ("street", "city", "region", "code", "country"):
                            fields["adr." + part] = getattr(value, part)
                    elif key == "tel":
                        for kind in line.params.get("TYPE", []):
                            fields["tel." + kind.lower()] = value
                    elif key == "org":
                        fields["org"] = ";".join(value)
                    elif isinstance(value, str):
                        fields[key] = value
            cards.append(fields)
    return cards


def ldif_entries(path):
    import ldif

    with open(path, "rb") as f:
        reader = ldif.LDIFRecordList(f)
        reader.parse()
    return [{name.lower(): values[0].decode("utf-8") for name, values in entry.items()}
            for _, entry in reader.all_records]


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "delimited":
        records = delimited(path, sys.argv[3], sys.argv[4])
    elif kind == "vcard":
        records = vcards(path)
    else:
        records = ldif_entries(path)
    print(json.dumps(records, ensure_ascii=True))
