/*
 * Checks that address records survive export and import as vCard, LDIF and delimited text, and
 * that files from other programs land in the right fields. Hostile builds a record full of
 * separators, quotes, blanks and high bytes; a writer turns it into text, a reader parses that, a
 * Store function fills an empty record, and ExpectSameRecord compares the two. Some tests give the
 * export to a Python script, which answers in JSON with the values as hex, so quoting and encoding
 * cannot blur the comparison. LDIF imports change process-wide field names, so the tests that run
 * them hold a CatalogueNames guard.
 */
#include "database/Base64.h"
#include "database/DelimitedReader.h"
#include "database/ExchangeText.h"
#include "database/Ldif.h"
#include "database/MemoFile.h"
#include "database/RecordExchange.h"
#include "database/VCard.h"
#include "platform/Cp1252.h"

#include "tests/database/ExchangeTestUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using xtest::FieldText;

// Restores the field catalogue's user field names, which LDIF imports change.
struct CatalogueNames {
    // Works in the destructor, so the names are put back even when a failed ASSERT leaves the test
    // early.
    ~CatalogueNames() { ApplyUserFieldNames(nullptr); }
};

// Clears the row before copying at most kFieldNameSize - 1 bytes, so it ends in NUL and holds no
// leftovers of a longer name. The row must have kFieldNameSize bytes; category names go through
// here too.
void SetName(char* row, std::string_view name)
{
    std::memset(row, 0, kFieldNameSize);
    std::memcpy(row, name.data(), std::min(name.size(), size_t(kFieldNameSize - 1)));
}

// Gives the 128 bytes 0x80 to 0xFF in order, so a cut has known contents: the first 40 are 0x80 to
// 0xA7, and those from offset 96 on are 0xE0 to 0xFF. The counter is an int because a char could
// not run past 0xFF.
std::string AllHighBytes()
{
    std::string s;
    for (int c = 0x80; c <= 0xFF; ++c) s.push_back(char(c));
    return s;
}

// A record whose values hold everything that is hard to exchange, and the names that go with it.
struct Hostile {
    DbRecordBuffer record;
    // Names of user fields and categories belong to the database header, not to the record, so an
    // exporter needs both.
    DbFileHeader header{};
    xtest::MemoryMemo memo;

    // Passing false gives notes on a single line. The delimited format needs that, since it writes
    // line breaks as blanks and cannot bring them back.
    explicit Hostile(bool lineBreaks = true)
    {
        const std::string high = AllHighBytes();
        // The values mix the separators of the three formats with outer blanks, quotes and
        // backslashes. The city includes the five bytes that Windows-1252 leaves unassigned, 0x81,
        // 0x8D, 0x8F, 0x90 and 0x9D. User field 3 is 128 + 127 = 255 bytes long and user field 4
        // is 1 + 253 + 1 = 255.
        const std::pair<int32, std::string> texts[] = {
            {kFieldDate, "20240229"},
            {kFieldSalutation, " Dear; \"Sir\" "},
            {kFieldFirstName, " Ann, Marie "},
            {kFieldLastName, "Lee: \\ <x>"},
            {kFieldTitle, "Head of R&D, \"Ops\"; and: \\n as text"},
            {kFieldCompany, "<Acme> & Sons"},
            {kFieldStreet, "12 High St; Flat 3, Rear " + high.substr(0, 40)},
            {kFieldCity, "K\xF6ln \x80\x81\x8D\x8F\x90\x9D"},
            {kFieldState, "N;,:"},
            {kFieldZipCode, " 0150 "},
            {kFieldCountry, high.substr(96)},
            {kFieldPhone1, "+1 (555) 010-0100"},
            {kFieldPhone2, "555;0101"},
            {kFieldMobile, ":555"},
            {kFieldFax, "555\\0102 "},
            {kFieldWWW, "https://example.com/a,b;c?d=e&f"},
            {kFieldEMail, "ann.lee+x@example.com"},
            {kFieldImagePath, "/home/ann/p.jpg"},
            {kFieldUserField1, "value, with; all: \\ \" <"},
            {kFieldUserField2, "<leading angle"},
            {kFieldUserField3, high + std::string(127, ';')},
            {kFieldUserField4, " " + std::string(253, 'x') + " "},
            {kFieldUserField5, "u5"},
            {kFieldUserField6, "u6"},
            {kFieldDeliveryPoint, "12"},
        };
        for (const auto& [id, text] : texts) {
            record.SetFieldText(id, text);
            // A value cut short on storing would make later comparisons pass with less than was
            // meant, so the fixture checks itself here.
            EXPECT_EQ(FieldText(record, id), text) << "fixture value of field " << id << " fits";
        }
        // Sets bits 0, 2 and 13, which are categories 1, 3 and 14.
        record.SetCategoryBits(1u | 4u | (1u << 13));
        const std::string notes = lineBreaks ? "Line one\r\nLine two; with, commas: and \\ \"quotes\"\r\n" + high
                                             : "One line; with, commas: and \\ \"quotes\" " + high;
        memo.WriteMemo(record, kFieldNotes, notes, kMemoKindText, 0);
        memo.WriteMemo(record, kFieldImage, xtest::SmallJpeg(), kMemoKindPicture, kPictureJpeg);

        // Field names are indexed by field id minus one, category names by their bit number.
        SetName(header.fieldNames[kFieldUserField1 - 1], "My Name: \xE9t\xE9");
        SetName(header.fieldNames[kFieldUserField2 - 1], " lead; \"q\"");
        // This field keeps the placeholder name, which is expected to come back as an empty name
        // after an import.
        SetName(header.fieldNames[kFieldUserField3 - 1], kUnnamedUserField);
        SetName(header.categoryNames[0], "Friends & Family");
        SetName(header.categoryNames[2], "Work: \xC9quipe");
        // Category 5 has a name but its bit is not set, which shows that names travel apart from
        // the record's own categories.
        SetName(header.categoryNames[4], "unused, but named");
        SetName(header.categoryNames[13], "Last;one");
    }

    // The record with nothing but one field.
    void OnlyField(int32 id, std::string_view value)
    {
        // Drops the memo blocks along with the record, so no notes or picture remain. The header
        // keeps its names.
        record.Clear();
        memo.blocks.clear();
        record.SetFieldText(id, value);
    }
};

// The fields a format carries must come back as they were.
void ExpectSameRecord(Hostile& original, DbRecordBuffer& copy, xtest::MemoryMemo& copyMemo,
                      const std::vector<int32>& ids, const char* format)
{
    // Notes and picture are compared by content through their own memo stores, because the record
    // refers to them by an offset that may differ between the two.
    for (int32 id : ids) {
        if (id == kFieldNotes || id == kFieldImage) {
            std::string a = original.memo.ReadMemo(original.record, id);
            // Trailing NULs are taken off the copy before comparing, since notes from a delimited
            // import end in one.
            std::string b = copyMemo.ReadMemo(copy, id);
            while (!b.empty() && b.back() == '\0') b.pop_back();
            EXPECT_EQ(b, a) << format << " field " << id;
        } else {
            EXPECT_EQ(FieldText(copy, id), FieldText(original.record, id)) << format << " field " << id;
        }
    }
    EXPECT_EQ(copy.GetCategoryBits(), original.record.GetCategoryBits()) << format;
    // A finished import must not look blank, edited or in need of a move. Other flags are not
    // checked.
    EXPECT_EQ(copy.Flags() & (kRecordBlank | kRecordChanged | kRecordMustMove), 0) << format;
}

// Leaves out the image path and user fields 5 and 6, which the vCard round trip is not expected to
// bring back.
std::vector<int32> VCardFields()
{
    std::vector<int32> ids;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        if (id != kFieldImagePath && id != kFieldUserField5 && id != kFieldUserField6) ids.push_back(id);
    }
    return ids;
}

std::vector<int32> AllFields()
{
    std::vector<int32> ids;
    for (int32 id = 1; id <= kDbFieldCount; ++id) ids.push_back(id);
    return ids;
}

// The 24 export fields in their list order.
std::vector<int32> ExportFields()
{
    // Positions in a list count from 1. The order matters because delimited columns carry no
    // names: the import mapping is built from this same sequence.
    std::vector<int32> ids;
    for (int32 p = 1; p <= CountFieldsInList(7); ++p) ids.push_back(GetFieldIdInList(p, 7));
    return ids;
}

// A new entry for each record keeps the values of one card from reaching the next. The cards are
// joined into one text in the order given.
std::string WriteVCards(std::vector<Hostile*> records)
{
    std::string file;
    for (Hostile* h : records) {
        VCardEntry entry;
        FillVCardEntry(entry, h->record, h->header, &h->memo);
        std::string card;
        entry.WriteCard(card);
        file += card;
    }
    return file;
}

// One CLDIF object serves the whole file: attach, write the header once, then fill and write
// record by record. Filling again must replace the previous entry's values, which the tests with
// two records would show.
std::string WriteLdif(std::vector<Hostile*> records)
{
    xtest::BytesFile out("", 2, "out.ldif");
    CLDIF ldif;
    EXPECT_EQ(ldif.AttachFile(out.Handle()), 0);
    EXPECT_EQ(ldif.WriteHeader(), 0);
    for (Hostile* h : records) {
        FillLdifEntry(ldif, h->record, h->header, &h->memo);
        EXPECT_EQ(ldif.WriteRecord(), 0);
    }
    return out.Contents();
}

// Converts from the record's code page to UTF-8 before the hex, because that is the form in which
// the Python scripts report text.
std::string Utf8Hex(const std::string& cp1252) { return xtest::Hex(RecordTextToUtf8(cp1252)); }

// ASSERT cannot be used in a function that returns a value, so a failed script is reported with
// its error output and parsing goes on. Output that is not JSON gives an empty document, which the
// callers' size checks then stop.
QJsonDocument ParseJson(const xtest::PeerResult& r)
{
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out));
}

// A missing or non-string value also becomes an empty string, so a comparison with empty text does
// not prove that the key was there.
std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

} // namespace

// The card must be parsed before it is stored. The record comes from StoreVCardCard and the names
// from a separate call to ReadVCardNames, so the two are checked one after the other.
TEST(VCardExchange, HostileRecordComesBackWhole)
{
    Hostile original;
    VCardReader reader = VCardReader::FromText(WriteVCards({&original}));
    ASSERT_EQ(reader.ParseCard(0), 0);
    DbRecordBuffer copy;
    xtest::MemoryMemo memo;
    DbFileHeader header{};
    ASSERT_TRUE(StoreVCardCard(reader, copy, header, &memo));
    ExpectSameRecord(original, copy, memo, VCardFields(), "vCard");
    // Kind and type are kept beside the block's bytes, so comparing contents alone would miss a
    // picture stored as text.
    EXPECT_EQ(memo.BlockOf(copy, kFieldImage)->kind, kMemoKindPicture);
    EXPECT_EQ(memo.BlockOf(copy, kFieldImage)->type, kPictureJpeg);
    EXPECT_EQ(memo.BlockOf(copy, kFieldNotes)->kind, kMemoKindText);

    ReadVCardNames(reader, header);
    EXPECT_STREQ(header.fieldNames[kFieldUserField1 - 1], original.header.fieldNames[kFieldUserField1 - 1]);
    // vCard 3.0 cannot quote a double quote inside a parameter: it travels as '.
    EXPECT_STREQ(header.fieldNames[kFieldUserField2 - 1], " lead; 'q'");
    EXPECT_STREQ(header.fieldNames[kFieldUserField3 - 1], "");
    // The name of the fifth category has to arrive as well, although the record does not belong to
    // it.
    for (int32 i = 0; i < kDbCategoryCount; ++i) EXPECT_STREQ(header.categoryNames[i], original.header.categoryNames[i]) << i;
}

TEST(VCardExchange, ImportsFilesOfOtherPrograms)
{
    DbFileHeader header{};
    // The names stand in slots 1, 4 and 6 in differing letter case. The import has to set bits by
    // this database's own slots, here 1 and 4, and leave Family unset.
    SetName(header.categoryNames[1], "friends");
    SetName(header.categoryNames[4], "WORK");
    SetName(header.categoryNames[6], "Family");
    VCardReader reader = VCardReader::FromText(xtest::ReadFixture("mail-30.vcf"));
    ASSERT_EQ(reader.ParseCard(0), 0);
    DbRecordBuffer record;
    record.SetDateOrder(0);
    xtest::MemoryMemo memo;
    ASSERT_TRUE(StoreVCardCard(reader, record, header, &memo));
    // Category names of another program set the database's categories of the same names.
    EXPECT_EQ(record.GetCategoryBits(), (1u << 1) | (1u << 4));
    EXPECT_EQ(FieldText(record, kFieldCompany), "Lee, Lee & Partners");
    EXPECT_EQ(FieldText(record, kFieldStreet), "22 Home Street\r\nBack door");
    EXPECT_EQ(record.DateOrder(), 0);
    // Reading names from a foreign file changes none.
    DbFileHeader names = header;
    ReadVCardNames(reader, names);
    // Comparing the header as bytes covers the field names and category names in one step.
    EXPECT_EQ(std::memcmp(&names, &header, sizeof names), 0);

    // A failed block write is reported; the text fields are there all the same.
    VCardReader phone = VCardReader::FromText(xtest::ReadFixture("phone-21.vcf"));
    ASSERT_EQ(phone.ParseCard(0), 0);
    // From here on block writes fail, while the record still holds the previous card. The last
    // name checked below must therefore come from the new card.
    memo.failWrites = true;
    EXPECT_FALSE(StoreVCardCard(phone, record, header, &memo));
    EXPECT_EQ(FieldText(record, kFieldLastName), "M\xFCller");
    VCardReader none = VCardReader::FromText("");
    // An empty text holds no card, so there is nothing to store and the result is false.
    EXPECT_FALSE(StoreVCardCard(none, record, header, &memo));
}

// A second parser catches mistakes that this program's writer and reader share, which a round trip
// would hide. The second card has just a last name, to show what happens when the other parts are
// absent.
TEST(VCardExchange, PythonVobjectReadsEveryFieldInItsPlace)
{
    Hostile hostile;
    Hostile plain;
    plain.OnlyField(kFieldLastName, "Berg");
    pmltest::TempDir dir;
    const std::string text = WriteVCards({&hostile, &plain});
    const std::string path = xtest::WriteTemp(dir, "export.vcf", text);
    // The script opens the file as UTF-8, so bad bytes are better caught here than as a decoding
    // error in Python.
    ASSERT_TRUE(plat::IsValidUtf8(text));

    // Reduces a card to a map from property name to hex text, taking the first line of a property.
    // Phone numbers share one property name, so they are keyed by their type instead. Categories
    // are cut from the serialized line, because there the escaping still shows. The photo is
    // already bytes and is turned into hex without encoding. Opening with an empty newline setting
    // keeps the line ends as written.
    const xtest::PeerResult r = xtest::RunPython(R"PY(
import sys, json, vobject
h = lambda s: s.encode('utf-8').hex()
cards = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8', newline='').read()):
    c = {}
    for key, lines in card.contents.items():
        line = lines[0]
        v = line.value
        if key == 'n':
            v = [v.family, v.given]
        elif key == 'adr':
            v = [v.box, v.extended, v.street, v.city, v.region, v.code, v.country]
        elif key == 'photo':
            v = v.hex()
        if key == 'tel':
            c['tel'] = {','.join(l.params.get('TYPE', [])): h(l.value) for l in lines}
            continue
        if key == 'categories':
            c[key] = h(line.serialize().split(':', 1)[1].rstrip('\r\n'))
            continue
        if isinstance(v, list):
            v = [h(x if isinstance(x, str) else ','.join(x)) for x in v]
        elif key != 'photo':
            v = h(v)
        c[key] = v
    for n in ('userfield1', 'userfield2'):
        c[n + '-name'] = h(card.contents[n][0].params['X-PELLMORA-NAME'][0]) if n in card.contents else ''
    cards.append(c)
print(json.dumps(cards))
)PY",
                                                 {QString::fromStdString(path)});
    const QJsonArray cards = ParseJson(r).array();
    ASSERT_EQ(cards.size(), 2) << r.out;
    const QJsonObject c = cards[0].toObject();
    DbRecordBuffer& rec = hostile.record;
    auto field = [&](int32 id) { return Utf8Hex(FieldText(rec, id)); };
    EXPECT_EQ(Str(c["n"].toArray()[0]), field(kFieldLastName));
    EXPECT_EQ(Str(c["n"].toArray()[1]), field(kFieldFirstName));
    // The formatted name is first name, one blank and last name with nothing trimmed. The first
    // name itself ends in a blank, so two blanks are expected in the middle.
    EXPECT_EQ(Str(c["fn"]), Utf8Hex(FieldText(rec, kFieldFirstName) + " " + FieldText(rec, kFieldLastName)));
    EXPECT_EQ(Str(c["org"].toArray()[0]), field(kFieldCompany));
    EXPECT_EQ(Str(c["title"]), field(kFieldTitle));
    EXPECT_EQ(Str(c["email"]), field(kFieldEMail));
    EXPECT_EQ(Str(c["url"]), field(kFieldWWW));
    const QJsonObject tel = c["tel"].toObject();
    EXPECT_EQ(Str(tel["HOME"]), field(kFieldPhone1));
    EXPECT_EQ(Str(tel["WORK"]), field(kFieldPhone2));
    EXPECT_EQ(Str(tel["CELL"]), field(kFieldMobile));
    EXPECT_EQ(Str(tel["FAX"]), field(kFieldFax));
    const QJsonArray adr = c["adr"].toArray();
    // An address has seven parts in fixed places. The first two, post office box and extended
    // address, stay empty, and the street keeps its comma and semicolon within the third.
    ASSERT_EQ(adr.size(), 7);
    EXPECT_EQ(Str(adr[0]), "");
    EXPECT_EQ(Str(adr[1]), "");
    EXPECT_EQ(Str(adr[2]), field(kFieldStreet));
    EXPECT_EQ(Str(adr[3]), field(kFieldCity));
    EXPECT_EQ(Str(adr[4]), field(kFieldState));
    EXPECT_EQ(Str(adr[5]), field(kFieldZipCode));
    EXPECT_EQ(Str(adr[6]), field(kFieldCountry));
    std::string notes = hostile.memo.ReadMemo(rec, kFieldNotes);
    // A line break in a vCard text value comes back from the parser as a bare line feed, so the
    // expected notes are brought to that form.
    for (size_t at; (at = notes.find("\r\n")) != std::string::npos;) notes.replace(at, 2, "\n");
    EXPECT_EQ(Str(c["note"]), Utf8Hex(notes));
    EXPECT_EQ(Str(c["photo"]), xtest::Hex(hostile.memo.ReadMemo(rec, kFieldImage)));
    // The standard list names the set categories (1, 3 and 14); the program's own bits and the
    // user field's name travel in X- properties and a quoted parameter.
    EXPECT_EQ(Str(c["categories"]), Utf8Hex("Friends & Family,Work: \xC9quipe,Last\\;one"));
    // One digit stands for one category, so bits 0, 2 and 13 put a 1 in places 1, 3 and 14.
    EXPECT_EQ(Str(c["x-pellmora-categories"]), xtest::Hex("10100000000001"));
    EXPECT_EQ(Str(c["userfield1-name"]), Utf8Hex("My Name: \xE9t\xE9"));
    EXPECT_EQ(Str(c["userfield2-name"]), Utf8Hex(" lead; 'q'"));
    EXPECT_EQ(Str(c["date"]), xtest::Hex("20240229"));

    const QJsonObject second = cards[1].toObject();
    EXPECT_EQ(Str(second["n"].toArray()[0]), xtest::Hex("Berg"));
    // Without a first name, the formatted name is the last name with no blank before it.
    EXPECT_EQ(Str(second["fn"]), xtest::Hex("Berg"));
}

TEST(LdifExchange, HostileRecordComesBackWhole)
{
    CatalogueNames restore;
    Hostile original;
    Hostile second;
    // The first name begins with the last name, so a wrong split of Leena Lee would show. The
    // other fields equal those of the first record.
    second.record.SetFieldText(kFieldFirstName, "Leena");
    second.record.SetFieldText(kFieldLastName, "Lee");
    const std::string text = WriteLdif({&original, &second});
    ASSERT_TRUE(plat::IsValidUtf8(text));

    xtest::BytesFile in(text, 0, "in.ldif");
    CLDIF ldif;
    ASSERT_EQ(ldif.AttachFile(in.Handle()), 0);
    ASSERT_TRUE(ldif.ReadHeader());
    for (Hostile* h : {&original, &second}) {
        // The end is tested before each read and again after the loop, so the file must hold
        // exactly two entries.
        ASSERT_FALSE(ldif.IsEndOfFile());
        ASSERT_EQ(ldif.ReadRecord(), 0);
        // Record, memo store and header are new for each entry, so nothing left from the first can
        // satisfy the checks on the second.
        DbRecordBuffer copy;
        xtest::MemoryMemo memo;
        DbFileHeader header{};
        ASSERT_TRUE(StoreLdifEntry(ldif, copy, header, &memo));
        ExpectSameRecord(*h, copy, memo, AllFields(), "LDIF");
        // Unlike the vCard import, storing an entry also fills in the names, with no second call.
        // The double quotes in the second name survive here.
        for (int32 id : {kFieldUserField1, kFieldUserField2})
            EXPECT_STREQ(header.fieldNames[id - 1], h->header.fieldNames[id - 1]) << id;
        EXPECT_STREQ(header.fieldNames[kFieldUserField3 - 1], "");
        for (int32 i = 0; i < kDbCategoryCount; ++i)
            EXPECT_STREQ(header.categoryNames[i], h->header.categoryNames[i]) << i;
        std::string catalogued;
        // The import also puts the name into the process-wide catalogue, which is why the guard is
        // held at the top of the test.
        GetFieldName(kFieldUserField1, catalogued, true);
        EXPECT_EQ(catalogued, "My Name: \xE9t\xE9");
    }
    EXPECT_TRUE(ldif.IsEndOfFile());
}

// Reads the export with Python's ldif module, independently of this program's own reader. The
// second record has a phone number and no name, so its distinguished name has to come from there.
TEST(LdifExchange, PythonLdifParsesOurExport)
{
    CatalogueNames restore;
    Hostile hostile;
    Hostile nameless;
    nameless.OnlyField(kFieldPhone1, "555-0100");
    pmltest::TempDir dir;
    const std::string path = xtest::WriteTemp(dir, "export.ldif", WriteLdif({&hostile, &nameless}));

    // Attribute values are lists of bytes, and both they and the distinguished names are passed on
    // as hex. The records keep their order in the file, so the tests can address them by index.
    const xtest::PeerResult r = xtest::RunPython(R"PY(
import sys, json, ldif
parser = ldif.LDIFRecordList(open(sys.argv[1], 'rb'))
parser.parse()
print(json.dumps({'version': parser.version,
                  'entries': [[dn.encode('utf-8').hex(), {k: [v.hex() for v in vs] for k, vs in e.items()}]
                              for dn, e in parser.all_records]}))
)PY",
                                                 {QString::fromStdString(path)});
    const QJsonObject doc = ParseJson(r).object();
    EXPECT_EQ(doc["version"].toInt(), 1);
    const QJsonArray entries = doc["entries"].toArray();
    ASSERT_EQ(entries.size(), 2) << r.out;
    const std::string first = FieldText(hostile.record, kFieldFirstName);
    const std::string last = FieldText(hostile.record, kFieldLastName);
    const std::string company = FieldText(hostile.record, kFieldCompany);
    // The distinguished name joins the common name and the company. Each value is converted to
    // UTF-8 and escaped by itself, because the comma between the two parts must stay a separator.
    EXPECT_EQ(Str(entries[0].toArray()[0]),
              xtest::Hex("cn=" + EscapeDnValue(RecordTextToUtf8(first + " " + last)) + ", o=" +
                         EscapeDnValue(RecordTextToUtf8(company))));
    const QJsonObject attributes = entries[0].toArray()[1].toObject();
    auto value = [&](const char* name) { return Str(attributes[name].toArray()[0]); };
    EXPECT_EQ(value("cn"), Utf8Hex(first + " " + last));
    EXPECT_EQ(value("sn"), Utf8Hex(last));
    EXPECT_EQ(value("o"), Utf8Hex(company));
    EXPECT_EQ(value("location"), Utf8Hex(FieldText(hostile.record, kFieldCity)));
    EXPECT_EQ(value("jpegphoto;binary"), xtest::Hex(hostile.memo.ReadMemo(hostile.record, kFieldImage)));
    EXPECT_EQ(value("xtext"), Utf8Hex(hostile.memo.ReadMemo(hostile.record, kFieldNotes)));
    // The user field's name follows the attribute as an option, in hex of its UTF-8 bytes: 4D79 is
    // My and C3A9 is the accented e. Written plainly, its colon and blank would break the
    // attribute line.
    EXPECT_EQ(value("xuserfield1;x-4D79204E616D653A20C3A974C3A9"), Utf8Hex(FieldText(hostile.record, kFieldUserField1)));
    // A user field with the placeholder name gets no name option.
    EXPECT_EQ(value("xuserfield3"), Utf8Hex(FieldText(hostile.record, kFieldUserField3)));
    // The fixture gives 25 text fields, the categories, the notes and the picture a value, which
    // makes 28. A smaller count would mean that fields were lost or shared an attribute.
    EXPECT_EQ(attributes.size(), 28 + 0) << "one attribute per field";

    EXPECT_EQ(Str(entries[1].toArray()[0]), xtest::Hex("cn=555-0100"));
}

TEST(LdifExchange, ImportsMailProgramExports)
{
    CatalogueNames restore;
    xtest::BytesFile in(xtest::ReadFixture("mail-export.ldif"));
    CLDIF ldif;
    ASSERT_EQ(ldif.AttachFile(in.Handle()), 0);
    EXPECT_FALSE(ldif.ReadHeader()); // no version line: read from the start
    DbFileHeader header{};
    // This entry sets no categories, so the import has to leave the database's existing name
    // alone.
    SetName(header.categoryNames[0], "Kept");
    xtest::MemoryMemo memo;
    DbRecordBuffer record;

    ASSERT_EQ(ldif.ReadRecord(), 0);
    ASSERT_TRUE(StoreLdifEntry(ldif, record, header, &memo));
    // The street literal is split after its hex escape, because such an escape runs on over
    // following hex digits and would swallow the letter e.
    const std::pair<int32, std::string> expected[] = {
        {kFieldFirstName, "J\xFCrgen"},     {kFieldLastName, "M\xFCller"},   {kFieldEMail, "juergen@example.de"},
        {kFieldPhone2, "+49 221 100"},      {kFieldPhone1, "+49 221 555"},  {kFieldMobile, "+49 170 1234567"},
        {kFieldFax, "+49 221 556"},         {kFieldStreet, "Hauptstra\xDF" "e 5"}, {kFieldCity, "K\xF6ln"},
        {kFieldState, "NRW"},               {kFieldZipCode, "50667"},       {kFieldCountry, "Deutschland"},
        {kFieldCompany, "Acme GmbH"},       {kFieldTitle, "Einkauf"},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(FieldText(record, id), text) << id;
    EXPECT_EQ(memo.ReadMemo(record, kFieldNotes), "Erste Zeile\r\nzweite Zeile");
    EXPECT_EQ(record.GetCategoryBits(), 0u);
    EXPECT_STREQ(header.categoryNames[0], "Kept");

    ASSERT_EQ(ldif.ReadRecord(), 0); // the last entry has no line end
    // The same record is filled again, so the values of the first entry must give way to those of
    // the second.
    ASSERT_TRUE(StoreLdifEntry(ldif, record, header, &memo));
    EXPECT_EQ(FieldText(record, kFieldFirstName), "Ann");
    EXPECT_EQ(FieldText(record, kFieldLastName), "Lee");
    EXPECT_EQ(FieldText(record, kFieldEMail), "ann@example.com");
    EXPECT_EQ(memo.ReadMemo(record, kFieldNotes), "Likes tea, a long note that is folded onto a second line");
    // An offset of 0 means that the field has no memo block.
    EXPECT_EQ(record.GetMemoOffset(kFieldImage), 0) << "a picture given as a URL is never fetched";
    EXPECT_TRUE(ldif.IsEndOfFile());
}

// The first name is what remains of the common name once the last name at its end is taken off
// with one blank. So Leena Lee gives Leena, and a double blank leaves one behind. If the common
// name does not end in the last name, or there is none, it is used whole; if the two are equal,
// nothing remains. A givenName line takes precedence, and attribute names match in either letter
// case.
TEST(LdifExchange, FirstNameFromTheCommonName)
{
    CatalogueNames restore;
    struct Case {
        const char* entry;
        const char* first;
    } cases[] = {
        {"cn: Ann Lee\nsn: Lee\n", "Ann"},
        {"cn: Leena Lee\nsn: Lee\n", "Leena"},
        {"cn: Lee, Ann\nsn: Lee\n", "Lee, Ann"},
        {"cn: Lee\nsn: Lee\n", ""},
        {"cn: Ann\n", "Ann"},
        {"cn: Dr. Ann Lee\ngivenName: Ann\nsn: Lee\n", "Ann"},
        {"CN: Ann  Lee\nSN: Lee\n", "Ann "},
    };
    for (const Case& c : cases) {
        // The distinguished name is the same for all cases and differs from the expected names, so
        // a first name taken from it would be noticed.
        xtest::BytesFile in(std::string("dn: cn=x\n") + c.entry);
        CLDIF ldif;
        ASSERT_EQ(ldif.AttachFile(in.Handle()), 0);
        ASSERT_EQ(ldif.ReadRecord(), 0);
        DbRecordBuffer record;
        DbFileHeader header{};
        // These entries carry neither notes nor a picture, so storing them works without a memo
        // store.
        ASSERT_TRUE(StoreLdifEntry(ldif, record, header, nullptr));
        EXPECT_EQ(FieldText(record, kFieldFirstName), c.first) << c.entry;
    }
}

TEST(LdifExchange, EntriesOfEarlierVersionsAndPictures)
{
    CatalogueNames restore;
    // Earlier versions wrote names as options as they stand and an enhanced metafile may be the
    // picture.
    std::string emf(88, '\0');
    // Builds no more than the header of an enhanced metafile: type 1, size 88 and the signature at
    // offset 40. The numbers are little-endian and small, so setting their lowest byte is enough.
    emf[0] = 1;
    emf[4] = 88;
    std::memcpy(emf.data() + 40, " EMF", 4);
    CBase64 codec;
    // The name of user field 2 stands unencoded after the semicolon, blank included. The
    // categories line lists its names as options, with empty ones between semicolons, and gives
    // the digits as its value.
    const std::string text = "version: 1\r\ndn: cn=Ann Lee\r\ncn: Ann Lee\r\nsn: Lee\r\nxuserfield2;Member no: A7\r\n"
                             "xcategories;Friends;Work;;;;;;;;;;;;: 10100000000000\r\ndate: 20240315\r\n"
                             "jpegphoto;binary:: " +
                             codec.Encode(emf.data(), int32(emf.size()), 64) + "\r\n";
    xtest::BytesFile in(text);
    CLDIF ldif;
    ASSERT_EQ(ldif.AttachFile(in.Handle()), 0);
    ASSERT_TRUE(ldif.ReadHeader());
    ASSERT_EQ(ldif.ReadRecord(), 0);
    DbRecordBuffer record;
    DbFileHeader header{};
    xtest::MemoryMemo memo;
    ASSERT_TRUE(StoreLdifEntry(ldif, record, header, &memo));
    EXPECT_EQ(FieldText(record, kFieldFirstName), "Ann");
    EXPECT_EQ(FieldText(record, kFieldUserField2), "A7");
    EXPECT_STREQ(header.fieldNames[kFieldUserField2 - 1], "Member no");
    // The digits set places 1 and 3, so the value is 1 + 4 = 5. The names given are the first and
    // second, which shows that names and digits are read independently.
    EXPECT_EQ(record.GetCategoryBits(), 5u);
    EXPECT_STREQ(header.categoryNames[0], "Friends");
    EXPECT_STREQ(header.categoryNames[1], "Work");
    EXPECT_EQ(FieldText(record, kFieldDate), "20240315");
    ASSERT_NE(memo.BlockOf(record, kFieldImage), nullptr);
    // An enhanced metafile is stored under the same picture type as a Windows metafile.
    EXPECT_EQ(memo.BlockOf(record, kFieldImage)->type, kPictureWmf);
    EXPECT_TRUE(IsEnhancedMetafile(emf));
    // The first 60 bytes still contain the signature at offsets 40 to 43, so the signature alone
    // must not be enough.
    EXPECT_FALSE(IsEnhancedMetafile(emf.substr(0, 60)));
    EXPECT_FALSE(IsEnhancedMetafile(xtest::SmallJpeg()));

    // An entry without attributes makes no record.
    CLDIF none;
    // This object was neither attached to a file nor read from, so it holds no attributes.
    EXPECT_FALSE(StoreLdifEntry(none, record, header, &memo));
}

// NUL bytes in imported text values are dropped, not stored inside a field; a picture keeps its
// bytes. An LDIF entry that sets no field (only its dn: line) makes no record.
// The exports write each record straight into their buffer: the same cards and entries that
// filling an entry and writing it give, for the hostile record and for records of one value
// each (control bytes that ask for Base64 in a single, structured and formatted-name line, a
// tab that does not, a folded line, the distinguished name from each of its sources).
TEST(Exchange, ExportsWriteWhatFilledEntriesWrite)
{
    const CatalogueNames restore;
    // The title places a character that takes two bytes in UTF-8, and two separators, behind 200
    // plain letters, so that they fall on a continued line. One last name ends in a control byte
    // and the other has blanks at both ends.
    const std::pair<int32, std::string> onlyFields[] = {
        {kFieldLastName, "Lee\x01"},        {kFieldFirstName, "Ann\x7F"},
        {kFieldCompany, "Acme\x02, Inc"},  {kFieldCity, "Bath\x1F"},
        {kFieldEMail, "a@b\x03"},          {kFieldSalutation, "Dear\tSir"},
        {kFieldTitle, std::string(200, 'T') + "\xE9;,"},
        {kFieldDate, "20240229"},          {kFieldUserField1, "one, two"},
        {kFieldLastName, " Lee "},         {kFieldDeliveryPoint, "12"},
    };
    // Fixtures are held by pointer, so a growing vector moves the pointers and not the fixtures.
    // The text beside each names the record in failure messages.
    std::vector<std::pair<std::string, std::unique_ptr<Hostile>>> records;
    records.emplace_back("hostile", std::make_unique<Hostile>());
    records.emplace_back("hostile, one line", std::make_unique<Hostile>(false));
    for (const auto& [id, value] : onlyFields) {
        auto h = std::make_unique<Hostile>();
        h->OnlyField(id, value);
        records.emplace_back("field " + std::to_string(id) + " only", std::move(h));
    }
    // Here just the record is cleared. The header still has its names, which shows how both routes
    // treat names without any values.
    auto blank = std::make_unique<Hostile>();
    blank->record.Clear();
    records.emplace_back("blank", std::move(blank));

    for (auto& [name, h] : records) {
        SCOPED_TRACE(name);
        VCardEntry entry;
        ASSERT_EQ(FillVCardEntry(entry, h->record, h->header, &h->memo), 0);
        // The buffer starts with some text, since AppendRecord has to add behind what is there and
        // not replace it.
        std::string card = "before\r\n";
        // Worked out before AppendRecord runs, while the buffer still holds nothing but the
        // prefix.
        const std::string expectedCard = card + [&] {
            std::string text;
            entry.WriteCard(text);
            return text;
        }();
        // The exporter receives the header on construction and afterwards just records, so names
        // are not passed again with each one.
        VCardExport cards(h->header);
        ASSERT_EQ(cards.AppendRecord(card, h->record, &h->memo), 0);
        EXPECT_EQ(card, expectedCard);

        CLDIF ldif;
        ASSERT_EQ(FillLdifEntry(ldif, h->record, h->header, &h->memo), 0);
        // No version line is written on either route, so the comparison covers the entry alone.
        std::string expectedEntry = "before\r\n";
        ldif.AppendRecord(expectedEntry);
        std::string entryText = "before\r\n";
        LdifExport entries(h->header);
        ASSERT_EQ(entries.AppendRecord(entryText, h->record, &h->memo), 0);
        EXPECT_EQ(entryText, expectedEntry);
    }
}

TEST(Exchange, ImportDropsNulBytesAndEntriesWithoutFields)
{
    // The codec hands back its own buffer: each text is copied before the next.
    CBase64 codec;
    auto base64 = [&](std::string_view bytes) { return std::string(codec.Encode(bytes.data(), int32(bytes.size()), 0)); };
    // The length is given explicitly, as the literal would otherwise end at its NUL byte.
    const std::string nulName = std::string("Le\0e", 4);
    const std::string photo = xtest::SmallJpeg() + std::string("\0\0", 2);
    // The last name hides its NUL in quoted-printable as =00, the notes and the photo in Base64,
    // so both decoders are covered.
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN;ENCODING=QUOTED-PRINTABLE:Le=00e;Ann\r\n"
                             "NOTE;ENCODING=b:" + base64(std::string("a\0b", 3)) +
                             "\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + base64(photo) + "\r\nEND:VCARD\r\n";
    VCardReader reader = VCardReader::FromText(card);
    ASSERT_EQ(reader.ParseCard(0), 0);
    // The reader itself still returns the NUL. It is the storing step that drops it, as the next
    // checks show.
    ASSERT_EQ(reader.GetFieldText(kFieldLastName), nulName);
    DbRecordBuffer record;
    DbFileHeader header{};
    xtest::MemoryMemo memo;
    ASSERT_TRUE(StoreVCardCard(reader, record, header, &memo));
    EXPECT_EQ(FieldText(record, kFieldLastName), "Lee");
    EXPECT_EQ(memo.ReadMemo(record, kFieldNotes), "ab");
    EXPECT_EQ(memo.ReadMemo(record, kFieldImage), photo);

    CatalogueNames restore;
    // Three entries follow: one with a dn line alone, one whose last name has a NUL in the middle,
    // and one whose last name is a single NUL. That last value is empty once the NUL is dropped,
    // so it counts as no field.
    const std::string text = "version: 1\r\n\r\ndn: cn=Empty\r\n\r\ndn: cn=Lee\r\nsn:: " + base64(nulName) +
                             "\r\n\r\ndn: cn=Nul\r\nsn:: " + base64(std::string(1, '\0')) + "\r\n\r\n";
    xtest::BytesFile in(text);
    CLDIF ldif;
    ASSERT_EQ(ldif.AttachFile(in.Handle()), 0);
    ASSERT_TRUE(ldif.ReadHeader());
    const bool stored[] = {false, true, false};
    for (bool expected : stored) {
        ASSERT_EQ(ldif.ReadRecord(), 0);
        EXPECT_EQ(StoreLdifEntry(ldif, record, header, &memo), expected);
        // The record is reused and starts with Lee from the card above. A refused entry must
        // therefore empty the last name too, not just return false.
        EXPECT_EQ(FieldText(record, kFieldLastName), expected ? "Lee" : "");
    }
}

TEST(DelimitedExchange, WritesFieldsInTheExportOrder)
{
    DbRecordBuffer record;
    xtest::MemoryMemo memo;
    record.SetFieldText(kFieldDate, "20240315");
    record.SetFieldText(kFieldFirstName, "Ann \"Nan\"");
    record.SetFieldText(kFieldCity, "Oslo");
    record.SetCategoryBits(5);
    // The length of 7 includes the final NUL. On export the carriage return, line feed and tab
    // become one blank each and the NUL is dropped, which gives a, two blanks, b, blank, c.
    memo.WriteMemo(record, kFieldNotes, std::string("a\r\nb\tc\0", 7), kMemoKindText, 0);
    // Eight entries give six columns: a negative id and the picture produce no column at all,
    // while the empty last name still gets its place.
    const int32 order[] = {kFieldFirstName, -kFieldLastName, kFieldLastName, kFieldCity, kFieldDate, kFieldNotes,
                           kFieldCategories, kFieldImage};
    // Index 1 separates by comma, 2 by tab, and 5 by comma with quotes around the values. Quotes
    // inside a value are doubled under 5 and left alone under 1 and 2. Date order 0 puts the month
    // first, 1 the day.
    struct Case {
        int32 index;
        int32 dateOrder;
        const char* line;
    } cases[] = {
        {1, 0, "Ann \"Nan\",,Oslo,03/15/2024,a  b c,10100000000000\r\n"},
        {2, 1, "Ann \"Nan\"\t\tOslo\t15/03/2024\ta  b c\t10100000000000\r\n"},
        {5, 0, "\"Ann \"\"Nan\"\"\",\"\",\"Oslo\",\"03/15/2024\",\"a  b c\",\"10100000000000\"\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendDelimitedRecord(out, record, order, int32(std::size(order)), c.index, c.dateOrder, &memo);
        EXPECT_EQ(out, c.line) << c.index;
    }
    EXPECT_EQ(record.DateOrder(), 0) << "the record's own order is restored";
}

TEST(DelimitedExchange, HostileRecordComesBackThroughQuotedComma)
{
    Hostile original(false);
    const std::vector<int32> ids = ExportFields();
    std::string text;
    AppendDelimitedRecord(text, original.record, ids.data(), int32(ids.size()), kDelimiterQuotedComma, 0,
                          &original.memo);
    // The second copy shows that the reader finds the end of the first line in spite of the
    // separators and quotes within its values.
    text += text; // two lines

    xtest::BytesFile file(text);
    // The reader is shared state behind free functions. Open it and choose the delimiter, then
    // read a line before storing it, as the store works on the line last read. It is closed at the
    // end so that the next test can open its own.
    ASSERT_TRUE(OpenDelimitedReader(file.Handle(), 10000, 24));
    SetDelimiterByIndex(kDelimiterQuotedComma);
    int32 columns[kDbFieldCount] = {};
    // The map is indexed by field id minus one and holds the file's column number counted from 1.
    // Fields left at 0 are not imported.
    for (size_t i = 0; i < ids.size(); ++i) columns[ids[i] - 1] = int32(i) + 1;
    for (int32 line = 0; line < 2; ++line) {
        ASSERT_TRUE(ReadNextDelimitedLine());
        DbRecordBuffer copy;
        xtest::MemoryMemo memo;
        ASSERT_TRUE(StoreDelimitedLine(copy, columns, 0, &memo));
        ExpectSameRecord(original, copy, memo, ids, "delimited");
        // Notes blocks from a text import keep their terminator.
        EXPECT_EQ(memo.ReadMemo(copy, kFieldNotes).back(), '\0');
    }
    EXPECT_FALSE(ReadNextDelimitedLine());
    CloseDelimitedReader();

    // Python's csv module reads the same fields.
    pmltest::TempDir dir;
    const std::string path = xtest::WriteTemp(dir, "export.txt", text);
    // Latin-1 maps each byte to one character and back, so the hex shows the file's raw bytes. The
    // expected values are therefore hexed without conversion to UTF-8.
    const xtest::PeerResult r = xtest::RunPython(R"PY(
import sys, csv, json
rows = list(csv.reader(open(sys.argv[1], encoding='latin-1', newline='')))
print(json.dumps([[f.encode('latin-1').hex() for f in row] for row in rows]))
)PY",
                                                 {QString::fromStdString(path)});
    const QJsonArray rows = ParseJson(r).array();
    ASSERT_EQ(rows.size(), 2) << r.out;
    DbRecordBuffer& rec = original.record;
    // The date was exported in order 0, so the record has to give it in the same order for the
    // comparison below.
    rec.SetDateOrder(0);
    for (const QJsonValue& row : rows) {
        const QJsonArray fields = row.toArray();
        ASSERT_EQ(fields.size(), qsizetype(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) {
            std::string want;
            // The notes are in the fixture's memo store, which the record cannot reach by itself.
            if (ids[i] == kFieldNotes) {
                want = original.memo.ReadMemo(rec, kFieldNotes);
            } else {
                int32 length = 0;
                // Reads the value in its export form, since the stored date 20240229 differs from
                // the text in the file. The handle may be null for an empty value, which leaves
                // the expected text empty.
                MemoryHandle h = rec.GetFieldValue(ids[i], &length, true, nullptr, nullptr);
                if (h) want.assign(reinterpret_cast<const char*>(HandleBytes(h)), size_t(length));
                DisposeHandle(&h);
            }
            EXPECT_EQ(Str(fields[qsizetype(i)]), xtest::Hex(want)) << "field " << ids[i];
        }
    }
}

TEST(DelimitedExchange, ImportsColumnsIntoFields)
{
    // The category column has 17 digits, three more than there are categories. The second line has
    // no note, to cover the case without a block.
    xtest::BytesFile file("Lee,Ann,10100000000000111,3/5/2024,Note text,\r\nBerg,,0,,,x\r\n");
    ASSERT_TRUE(OpenDelimitedReader(file.Handle(), 10000, 24));
    SetDelimiterByIndex(1);
    int32 columns[kDbFieldCount] = {};
    columns[kFieldLastName - 1] = 1;
    columns[kFieldFirstName - 1] = 2;
    columns[kFieldCategories - 1] = 3;
    columns[kFieldDate - 1] = 4;
    columns[kFieldNotes - 1] = 5;
    columns[kFieldCity - 1] = 9; // a column the file does not have
    xtest::MemoryMemo memo;
    DbRecordBuffer record;
    ASSERT_TRUE(ReadNextDelimitedLine());
    ASSERT_TRUE(StoreDelimitedLine(record, columns, 0, &memo));
    EXPECT_EQ(FieldText(record, kFieldLastName), "Lee");
    EXPECT_EQ(FieldText(record, kFieldFirstName), "Ann");
    EXPECT_EQ(record.GetCategoryBits(), 5u) << "only the first 14 characters are categories";
    // Date order 0 reads 3/5/2024 as the fifth of March, and the stored form pads month and day to
    // two digits.
    EXPECT_EQ(FieldText(record, kFieldDate), "20240305");
    // The note has nine characters and the terminator makes ten.
    EXPECT_EQ(memo.ReadMemo(record, kFieldNotes), std::string("Note text\0", 10));
    EXPECT_EQ(FieldText(record, kFieldCity), "");
    EXPECT_EQ(record.Flags() & (kRecordBlank | kRecordChanged | kRecordMustMove), 0);

    ASSERT_TRUE(ReadNextDelimitedLine());
    ASSERT_TRUE(StoreDelimitedLine(record, columns, 0, &memo));
    EXPECT_EQ(FieldText(record, kFieldLastName), "Berg");
    // The record still held Ann from the first line, so an empty column has to clear the field.
    EXPECT_EQ(FieldText(record, kFieldFirstName), "");
    EXPECT_EQ(record.GetMemoOffset(kFieldNotes), 0) << "an empty note makes no block";
    memo.failWrites = true;
    // Goes back to the first line, because the second has no note and so no block whose writing
    // could fail. The line is ready to store without another read.
    ASSERT_TRUE(GotoDelimitedLine(1));
    EXPECT_FALSE(StoreDelimitedLine(record, columns, 0, &memo));
    CloseDelimitedReader();
}

TEST(ExchangeMemoFile, NotesAndImageGoThroughTheRecordsMemoFile)
{
    CatalogueNames restore;
    pmltest::TempDir dir;
    PathSpec spec;
    ASSERT_EQ(MakePathSpec(dir.FileStd("people.mbl").c_str(), &spec), 0);
    H_CFileMemo memoFile;
    ASSERT_EQ(memoFile.Create(&spec), 0);

    Hostile source;
    const std::string notes = source.memo.ReadMemo(source.record, kFieldNotes);
    const std::string jpeg = source.memo.ReadMemo(source.record, kFieldImage);
    DbRecordBuffer record;
    record.SetMemoFile(&memoFile);
    record.CopyFrom(source.record);
    // The copied memo fields belong to the source's in-memory blocks. They are cleared before the
    // same contents are written to the file, so the record refers to blocks of its own memo file.
    record.ClearMemoFields(false);
    ASSERT_TRUE(record.SetFieldValue(kFieldNotes, notes.data(), int32(notes.size()), kMemoKindText, 0));
    ASSERT_TRUE(record.SetFieldValue(kFieldImage, jpeg.data(), int32(jpeg.size()), kMemoKindPicture, int32(kPictureJpeg)));

    // A failed ASSERT leaves just this lambda, so a missing block in one format does not stop the
    // other from being checked. ReadMemo hands over a handle, which is disposed of after each
    // read.
    auto expectBlocks = [&](DbRecordBuffer& copy, const std::string& wantNotes, const char* format) {
        int32 kind = 0, extra = 0;
        MemoryHandle h = copy.ReadMemo(kFieldImage, &kind, &extra);
        ASSERT_NE(h, nullptr) << format;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h))), jpeg) << format;
        EXPECT_EQ(kind, kMemoKindPicture) << format;
        EXPECT_EQ(uint32(extra), kPictureJpeg) << format;
        DisposeHandle(&h);
        h = copy.ReadMemo(kFieldNotes, &kind, &extra);
        ASSERT_NE(h, nullptr) << format;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h))), wantNotes) << format;
        EXPECT_EQ(kind, kMemoKindText) << format;
        DisposeHandle(&h);
        // Both records use the same memo file, so equal offsets would mean that they share one
        // block and that a change to one could reach the other.
        EXPECT_NE(copy.GetMemoOffset(kFieldNotes), record.GetMemoOffset(kFieldNotes)) << format << ": a block of its own";
    };

    // vCard and LDIF, out of one record's blocks and into new blocks of another.
    {
        VCardEntry entry;
        // With a null memo store, the notes and picture are read from the record's own memo file.
        // The import further down works the same way, provided the receiving record was given a
        // memo file first.
        FillVCardEntry(entry, record, source.header, nullptr);
        std::string card;
        entry.WriteCard(card);
        VCardReader reader = VCardReader::FromText(card);
        ASSERT_EQ(reader.ParseCard(0), 0);
        DbRecordBuffer copy;
        copy.SetMemoFile(&memoFile);
        DbFileHeader header{};
        ASSERT_TRUE(StoreVCardCard(reader, copy, header, nullptr));
        expectBlocks(copy, notes, "vCard");
    }
    {
        xtest::BytesFile out("", 2, "out.ldif");
        CLDIF writer;
        ASSERT_EQ(writer.AttachFile(out.Handle()), 0);
        // The version line is not written here, so the reader below goes straight to the entry
        // without reading a header.
        FillLdifEntry(writer, record, source.header, nullptr);
        ASSERT_EQ(writer.WriteRecord(), 0);
        xtest::BytesFile in(out.Contents(), 0, "in.ldif");
        CLDIF reader;
        ASSERT_EQ(reader.AttachFile(in.Handle()), 0);
        ASSERT_EQ(reader.ReadRecord(), 0);
        DbRecordBuffer copy;
        copy.SetMemoFile(&memoFile);
        DbFileHeader header{};
        ASSERT_TRUE(StoreLdifEntry(reader, copy, header, nullptr));
        expectBlocks(copy, notes, "LDIF");
    }

    // Without a memo file there are no Notes or Image to export, and importing them fails.
    DbRecordBuffer bare;
    // The copy does not bring the memo file with it, so this record has no place to read blocks
    // from or write them to.
    bare.CopyFrom(record);
    VCardEntry entry;
    FillVCardEntry(entry, bare, source.header, nullptr);
    EXPECT_EQ(entry.GetFieldValue(kFieldNotes), "");
    EXPECT_EQ(entry.GetFieldValue(kFieldImage), "");
    VCardReader phone = VCardReader::FromText(xtest::ReadFixture("phone-21.vcf"));
    ASSERT_EQ(phone.ParseCard(0), 0);
    DbFileHeader header{};
    // The import reports failure because of the memo fields, but the text fields have been stored
    // all the same, as the last name shows.
    EXPECT_FALSE(StoreVCardCard(phone, bare, header, nullptr));
    EXPECT_EQ(FieldText(bare, kFieldLastName), "M\xFCller");
}
