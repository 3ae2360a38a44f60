/*
 * Checks reading and writing of vCard text against the fields of the address database. A reader
 * gets its text from a fixture, a string or a file, splits it into cards, and ParseCard makes one
 * of them current; the field checks then look at that card alone, so the parse must come first.
 * Expected texts are in the database's one-byte Windows-1252 form, while written cards are UTF-8,
 * so \xE9 in a field stands as \xC3\xA9 in a card. The writing tests go the other way, from an
 * entry filled field by field to card text, and in places back through a reader.
 */
#include "database/Base64.h"
#include "database/VCard.h"

#include "tests/database/ExchangeTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The 91 picture bytes of the fixtures' photos.
std::string FixturePhoto()
{
    // The text is 31 groups of four characters; the last ends in == and holds one byte, which
    // gives 30 * 3 + 1 = 91.
    CBase64 codec;
    return codec.DecodeToBuffer("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIs"
                                "IxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2Q==");
}

VCardReader ReaderOf(const char* fixture) { return VCardReader::FromText(xtest::ReadFixture(fixture)); }

using Expected = std::vector<std::pair<int32, std::string>>;

// Every exchanged field of the current card: the listed ones hold their text, the rest are empty.
void ExpectFields(const VCardReader& reader, const Expected& expected, const char* what)
{
    // Walks all field ids rather than only the listed ones, so a value that lands in the wrong
    // field fails twice: once where it is missing and once where it should not be. EXPECT lets the
    // loop go on and show each mismatch.
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        std::string want;
        for (const auto& [field, text] : expected) {
            if (field == id) want = text;
        }
        EXPECT_EQ(reader.GetFieldText(id), want) << what << " field " << id;
    }
}

// Splits at CR LF and leaves folded lines unjoined, so that tests can check where a fold falls.
std::vector<std::string> Lines(const std::string& card)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Here end is the offset of the next CR LF, and start then moves past its two bytes. Text
    // after the last CR LF does not enter the result: for "A\r\nB" the loop stops with start 3
    // while the size is 4, and the check below fails.
    for (size_t end; (end = card.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(card.substr(start, end - start));
    EXPECT_EQ(start, card.size()) << "every line ends with CR LF";
    return lines;
}

} // namespace

TEST(VCardReader, ReadsVersion21CardsFromPhones)
{
    VCardReader reader = ReaderOf("phone-21.vcf");
    // The count is an ASSERT because the parses below mean nothing if the file was split
    // differently.
    ASSERT_EQ(reader.CountCards(), 2);
    ASSERT_EQ(reader.ParseCard(0), 0);
    // The street literal is broken after \xDF because a hex escape takes in every hex digit that
    // follows, and the e of "Hauptstrasse" would become part of the escape.
    ExpectFields(reader,
                 {{kFieldFirstName, "J\xFCrgen"},
                  {kFieldLastName, "M\xFCller"},
                  {kFieldMobile, "+49 170 1234567"},
                  {kFieldPhone1, "+49 221 555"},
                  {kFieldFax, "+49 221 556"},
                  {kFieldEMail, "juergen@example.de"},
                  {kFieldStreet, "Hauptstra\xDF" "e 5"},
                  {kFieldCity, "K\xF6ln"},
                  {kFieldState, "NRW"},
                  {kFieldZipCode, "50667"},
                  {kFieldCountry, "Deutschland"},
                  {kFieldNotes, "Erste Zeile\r\nzweite Zeile mit einem langen Text, der umbrochen wird; Ende"},
                  {kFieldImage, FixturePhoto()}},
                 "2.1 card with soft breaks");

    // Base64 lines without a leading blank, two untyped numbers, 2.1 escapes.
    ASSERT_EQ(reader.ParseCard(1), 0);
    // The untyped numbers fill Phone1 and then Phone2. The semicolon between company and
    // department stays in the text, and the expected note is C:\temp\new with its backslashes, not
    // with a line break in place of \n.
    ExpectFields(reader,
                 {{kFieldFirstName, "Ann"},
                  {kFieldLastName, "Lee"},
                  {kFieldPhone1, "555-0100"},
                  {kFieldPhone2, "555-0101"},
                  {kFieldCompany, "Acme;Sales"},
                  {kFieldNotes, "C:\\temp\\new"},
                  {kFieldImage, FixturePhoto()}},
                 "2.1 card with unindented Base64");
    // Indexes start at 0, so with two cards index 2 is the first without a card, and ParseCard
    // answers 1 instead of 0.
    EXPECT_EQ(reader.ParseCard(2), 1);
}

TEST(VCardReader, ReadsVersion30CardsFromMailPrograms)
{
    VCardReader reader = ReaderOf("mail-30.vcf");
    ASSERT_EQ(reader.CountCards(), 2);
    ASSERT_EQ(reader.ParseCard(0), 0);
    // Lower-case names, LF line ends, group prefixes, the preferred of two addresses, typed
    // numbers, the home address of two, escapes, folding with a tab and with a blank; NICKNAME and
    // NOTE before N do not stand in for N.
    ExpectFields(reader,
                 {{kFieldFirstName, "Ann"},
                  {kFieldLastName, "Lee"},
                  {kFieldCompany, "Lee, Lee & Partners"},
                  {kFieldTitle, "Head of Research"},
                  {kFieldEMail, "ann@example.com"},
                  {kFieldMobile, "+1 555 0101"},
                  {kFieldPhone2, "+1 555 0102"},
                  {kFieldPhone1, "+1 555 0103"},
                  {kFieldFax, "+1 555 0104"},
                  {kFieldStreet, "22 Home Street\r\nBack door"},
                  {kFieldCity, "Shelbyville"},
                  {kFieldState, "IL"},
                  {kFieldZipCode, "62565"},
                  {kFieldCountry, "USA"},
                  {kFieldWWW, "https://example.com/a,b"},
                  {kFieldNotes, "Met at the fair, 2019.\r\nLikes tea; not coffee. A long note that is folded with a "
                                "tab and with a blank."}},
                 "3.0 card");
    // Another program's categories are names, not this program's bits.
    EXPECT_EQ(reader.CurrentEntry()->GetCategoryList(), (std::vector<std::string>{"Friends", "Work"}));

    // Parsing another index replaces the current card of the same reader.
    ASSERT_EQ(reader.ParseCard(1), 0);
    // The fields not listed must be empty, so this also shows that the company, address and notes
    // of the first card do not carry over to the second.
    ExpectFields(reader,
                 {{kFieldFirstName, "Bo"}, {kFieldLastName, "Berg"}, {kFieldMobile, "070 123"},
                  {kFieldImage, FixturePhoto()}},
                 "3.0 card with a lower-case encoding");
}

TEST(VCardReader, ReadsVersion40Cards)
{
    VCardReader reader = ReaderOf("phone-40.vcf");
    ASSERT_EQ(reader.CountCards(), 3);
    ASSERT_EQ(reader.ParseCard(0), 0);
    // The expected numbers and the photo are in the same form as for the older versions: bare
    // numbers without a URI scheme, and the decoded picture bytes.
    ExpectFields(reader,
                 {{kFieldFirstName, "Bo"},
                  {kFieldLastName, "Berg"},
                  {kFieldMobile, "+46-70-123-4567"},
                  {kFieldPhone2, "+46-8-555-0100"},
                  {kFieldEMail, "bo@example.se"},
                  {kFieldStreet, "Storgatan 1"},
                  {kFieldCity, "Stockholm"},
                  {kFieldZipCode, "111 22"},
                  {kFieldCountry, "Sverige"},
                  {kFieldImage, FixturePhoto()}},
                 "4.0 card with URIs");
    // Without N the formatted name gives both names; a picture elsewhere is not fetched.
    ASSERT_EQ(reader.ParseCard(1), 0);
    // The image is not listed and so must be empty, which is how the picture that is not fetched
    // is checked.
    ExpectFields(reader, {{kFieldFirstName, "Cecilia"}, {kFieldLastName, "Dahl"}, {kFieldEMail, "cecilia@example.se"}},
                 "4.0 card without N");
    ASSERT_EQ(reader.ParseCard(2), 0);
    // Both name fields must stay empty here; the organisation's name goes to the company and is
    // not split into first and last name.
    ExpectFields(reader, {{kFieldCompany, "Acme AB"}}, "4.0 card of an organisation");
}

TEST(VCardReader, ReadsCardsOfEarlierVersionsInTheirOwnForm)
{
    VCardReader reader = ReaderOf("earlier.vcf");
    ASSERT_EQ(reader.ParseCard(0), 0);
    // The form belongs to the parsed card, so it can be asked for only after ParseCard.
    EXPECT_TRUE(reader.CurrentEntry()->IsEarlierForm());
    // The categories are a row of 14 digits, one for each category; "10100000000000" sets the
    // first and the third. The semicolon in "A;7" is part of the value and does not split it.
    ExpectFields(reader,
                 {{kFieldDate, "20240315"},
                  {kFieldSalutation, "Dear Ann"},
                  {kFieldFirstName, "Ann Marie"},
                  {kFieldLastName, "Lee"},
                  {kFieldCompany, "Acme"},
                  {kFieldEMail, "ann@example.com"},
                  {kFieldPhone1, "555-0100"},
                  {kFieldMobile, "555-0102"},
                  {kFieldStreet, "12 High St"},
                  {kFieldCity, "Oslo"},
                  {kFieldState, "OS"},
                  {kFieldZipCode, "0150"},
                  {kFieldCountry, "Norway"},
                  {kFieldUserField1, "0312"},
                  {kFieldUserField2, "A;7"},
                  {kFieldCategories, "10100000000000"},
                  {kFieldDeliveryPoint, "12"},
                  {kFieldNotes, "Line one\r\nLine two with a longer text that the encoder folded"},
                  {kFieldImage, FixturePhoto()}},
                 "earlier form");

    char fieldNames[kDbFieldCount][kFieldNameSize] = {};
    // This row is filled beforehand to show that a field the card does not name keeps its old
    // name. Rows are indexed by field id minus 1.
    std::strcpy(fieldNames[kFieldUserField3 - 1], "Kept");
    reader.ReadUserFieldNames(fieldNames);
    EXPECT_STREQ(fieldNames[kFieldUserField1 - 1], "Birthday");
    EXPECT_STREQ(fieldNames[kFieldUserField2 - 1], "Member no");
    EXPECT_STREQ(fieldNames[kFieldUserField3 - 1], "Kept");
    char categories[kDbCategoryCount][kDbNameSize] = {};
    // Unlike the user field names, the category names are replaced as a whole: the card has no
    // sixth name, so "Old" must be gone afterwards.
    std::strcpy(categories[5], "Old");
    ASSERT_TRUE(reader.ReadCategoryNames(categories));
    EXPECT_STREQ(categories[0], "Friends");
    EXPECT_STREQ(categories[1], "Work");
    EXPECT_STREQ(categories[5], "");
}

TEST(VCardReader, ForeignCardsLeaveTheNamesAlone)
{
    VCardReader reader = ReaderOf("mail-30.vcf");
    char categories[kDbCategoryCount][kDbNameSize] = {};
    std::strcpy(categories[0], "Family");
    // False means that the file has no category names of this program; the table must then be left
    // as it was, so that a foreign card cannot wipe the user's names.
    EXPECT_FALSE(reader.ReadCategoryNames(categories));
    EXPECT_STREQ(categories[0], "Family");

    // User field names from whichever card names them; the unnamed mark is no name.
    // Carets are escapes in vCard 4.0 parameters only.
    VCardReader named = VCardReader::FromText("BEGIN:VCARD\r\nVERSION:3.0\r\nUSERFIELD1;X-PELLMORA-NAME=\"..........\":x\r\n"
                                              "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nuserfield1;x-pellmora-name="
                                              "\"Size: L; XL\":x\r\nUSERFIELD4;X-PELLMORA-NAME=\"Say ^'hi^' ^^\":y\r\n"
                                              "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\n"
                                              "USERFIELD2;X-PELLMORA-NAME=\"Key:Value, ^'q^'\":z\r\nEND:VCARD\r\n");
    char fieldNames[kDbFieldCount][kFieldNameSize] = {};
    // No ParseCard comes before this call, because the names are gathered over all cards.
    // USERFIELD1 has only the unnamed mark in the first card, so the second card's name is used,
    // although its property and parameter are in lower case.
    named.ReadUserFieldNames(fieldNames);
    // Inside the double quotes of a parameter, ':' and ';' are plain characters; a search for the
    // first ':' would cut the name after "Size".
    EXPECT_STREQ(fieldNames[kFieldUserField1 - 1], "Size: L; XL");
    // In the 4.0 card ^' stands for a double quote and ^^ for a single caret, so the text Say
    // ^'hi^' ^^ becomes Say "hi" ^.
    EXPECT_STREQ(fieldNames[kFieldUserField4 - 1], "Say \"hi\" ^");
    // The same ^' in a 3.0 card stays as two characters, so the version of each card decides how
    // its parameters are read.
    EXPECT_STREQ(fieldNames[kFieldUserField2 - 1], "Key:Value, ^'q^'");
    EXPECT_STREQ(fieldNames[kFieldUserField3 - 1], "");

    // Written as vCard 3.0 quotes a parameter: a double quote becomes ', a caret stays.
    VCardEntry entry;
    char rows[kDbFieldCount][kFieldNameSize] = {};
    std::strcpy(rows[kFieldUserField1 - 1], "Key:Value, \"q\" ^");
    entry.SetFieldNames(rows);
    entry.SetField(kFieldUserField1, "v");
    std::string card;
    entry.WriteCard(card);
    // The name must be in double quotes because it holds ':' and ','. Version 3.0 has no way to
    // write a double quote inside them, hence the change to a single one.
    EXPECT_NE(card.find("USERFIELD1;X-PELLMORA-NAME=\"Key:Value, 'q' ^\":v\r\n"), std::string::npos) << card;
    char back[kDbFieldCount][kFieldNameSize] = {};
    VCardReader::FromText(card).ReadUserFieldNames(back);
    // A name with double quotes does not survive the round trip unchanged: "q" comes back as 'q'.
    EXPECT_STREQ(back[kFieldUserField1 - 1], "Key:Value, 'q' ^");
}

TEST(VCardReader, FindsCardsAndTheirEnds)
{
    // Only cards with their END line are returned: one that the next BEGIN interrupts and one
    // that the end of the file cuts off are not; names compare in any case.
    VCardReader reader = VCardReader::FromText("junk\r\nBEGIN:VCARD\r\nN:One;A\r\nbegin:vcard\r\nN:Two;B\r\nEnd:VCard\r\n"
                                               "BEGIN:VCARD\nN:Three;C\nEND:VCARD\nBEGIN:VCARD\nN:Four;D");
    // Of the four BEGIN lines, the first is interrupted by the second and the fourth has no END,
    // so the cards Two and Three remain.
    ASSERT_EQ(reader.CountCards(), 2);
    // The card text is returned byte for byte, with its own letter case and line ends, CR LF here
    // and LF in the next card. An index past the end gives an empty text.
    EXPECT_EQ(reader.GetCardText(0), "begin:vcard\r\nN:Two;B\r\nEnd:VCard\r\n");
    EXPECT_EQ(reader.GetCardText(1), "BEGIN:VCARD\nN:Three;C\nEND:VCARD\n");
    EXPECT_EQ(reader.GetCardText(2), "");
    const char* last[] = {"Two", "Three"};
    for (int32 i = 0; i < 2; ++i) {
        ASSERT_EQ(reader.ParseCard(i), 0);
        EXPECT_EQ(reader.GetFieldText(kFieldLastName), last[i]);
    }
    EXPECT_EQ(reader.ParseCard(2), 1);
    EXPECT_EQ(reader.ParseCard(-1), 1);

    // An export cut off inside a card's picture gives the cards before it, and not that one.
    VCardEntry entry;
    entry.SetField(kFieldLastName, "Lee");
    // 774 is divisible by 3, so the picture becomes 1032 Base64 characters without padding. That
    // is far more than one line holds, so the value is folded many times.
    entry.SetField(kFieldImage, std::string(774, '\x5A'));
    std::string whole;
    entry.WriteCard(whole);
    // Doubles the text, so the file holds two equal cards and its half size is the start of the
    // second.
    whole += whole;
    // The first cut is 20 bytes into the second card, just after "BEGIN:VCARD", CR LF and
    // "VERSION". The second takes 12 bytes off the end: the 11 of "END:VCARD" with CR LF and the
    // LF before them, so the card is complete but for its END line.
    for (size_t cut : {whole.size() / 2 + 20, whole.size() - 12}) {
        SCOPED_TRACE(cut);
        VCardReader cutOff = VCardReader::FromText(whole.substr(0, cut));
        ASSERT_EQ(cutOff.CountCards(), 1);
        ASSERT_EQ(cutOff.ParseCard(0), 0);
        EXPECT_EQ(cutOff.GetFieldText(kFieldImage).size(), 774u);
        EXPECT_EQ(cutOff.ParseCard(1), 1);
    }

    // A property name is followed by ';' or ':'; "N" does not match NOTE or NICKNAME.
    VCardReader names = VCardReader::FromText("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:x\\nN:Wrong;Name\r\nNICKNAME:Nick\r\n"
                                              "N:Right;Name\r\nEND:VCARD\r\n");
    ASSERT_EQ(names.ParseCard(0), 0);
    // The note holds the two characters \n followed by "N:Wrong;Name". The escape may be resolved
    // only after the text is split into properties; otherwise the rest of the note would be taken
    // for an N line.
    EXPECT_EQ(names.GetFieldText(kFieldLastName), "Right");
    EXPECT_EQ(names.GetFieldText(kFieldNotes), "x\r\nN:Wrong;Name");

    // A folded line that happens to read BEGIN:VCARD is part of the value before it.
    VCardReader folded = VCardReader::FromText("BEGIN:VCARD\r\nNOTE:a\r\n BEGIN:VCARD\r\n END:VCARD\r\nN:Lee\r\nEND:VCARD\r\n");
    // A line that starts with a blank continues the one before, so the scan for BEGIN and END has
    // to skip such lines. Otherwise this text would split in the middle of the note.
    ASSERT_EQ(folded.CountCards(), 1);
    ASSERT_EQ(folded.ParseCard(0), 0);
    // Unfolding drops the line break and the one blank after it, which joins the three pieces
    // without a gap.
    EXPECT_EQ(folded.GetFieldText(kFieldNotes), "aBEGIN:VCARDEND:VCARD");
    EXPECT_EQ(folded.GetFieldText(kFieldLastName), "Lee");

    VCardReader empty = VCardReader::FromText("");
    EXPECT_EQ(empty.CountCards(), 0);
    EXPECT_EQ(empty.ParseCard(0), 1);
    // Asking for a field with no card parsed gives an empty text.
    EXPECT_EQ(empty.GetFieldText(kFieldLastName), "");
}

TEST(VCardReader, HonoursByteOrderMarks)
{
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ren\xC3\xA9\r\nEND:VCARD\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    const QString text = QString::fromUtf8(card.c_str());
    // Each UTF-16 unit is written low byte first for one text and high byte first for the other,
    // matching the marks the strings begin with.
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    // Four forms of the same card: UTF-8 without a mark, UTF-8 with a mark, and UTF-16 in both
    // byte orders. All must give the same one-byte name.
    for (const std::string& bytes : {card, "\xEF\xBB\xBF" + card, le, be}) {
        xtest::BytesFile file(bytes);
        VCardReader reader(file.Handle());
        EXPECT_EQ(reader.LoadError(), 0);
        ASSERT_EQ(reader.ParseCard(0), 0) << xtest::Hex(bytes.substr(0, 4));
        EXPECT_EQ(reader.GetFieldText(kFieldFirstName), "Ren\xE9") << xtest::Hex(bytes.substr(0, 4));
    }
    // The same name in Windows-1252 bytes, as older programs write it.
    VCardReader cp1252 = VCardReader::FromText("BEGIN:VCARD\r\nN:Lee;Ren\xE9\r\nEND:VCARD\r\n");
    // 0xE9 followed by CR is not a valid UTF-8 sequence, so the byte has to be taken as
    // Windows-1252.
    ASSERT_EQ(cp1252.ParseCard(0), 0);
    EXPECT_EQ(cp1252.GetFieldText(kFieldFirstName), "Ren\xE9");
}

TEST(VCardEntry, WritesStandardPropertiesInTheirPlaces)
{
    char fieldNames[kDbFieldCount][kFieldNameSize] = {};
    std::strcpy(fieldNames[kFieldUserField1 - 1], "Size: \"L\"");
    // A field that carries the unnamed mark is written without the name parameter, as the line
    // USERFIELD2:x below shows.
    std::strcpy(fieldNames[kFieldUserField2 - 1], kUnnamedUserField);
    char categories[kDbCategoryCount][kDbNameSize] = {};
    std::strcpy(categories[0], "Friends");
    std::strcpy(categories[2], "Caf\xE9, Bar");
    VCardEntry entry;
    entry.SetFieldNames(fieldNames);
    entry.SetCategoryNames(categories);
    entry.SetField(kFieldDate, "20240315");
    entry.SetField(kFieldFirstName, "Ann");
    entry.SetField(kFieldLastName, "Lee; Jr.");
    entry.SetField(kFieldCompany, "Acme, Inc.");
    entry.SetField(kFieldStreet, "1 Main St");
    entry.SetField(kFieldCity, "Springfield");
    entry.SetField(kFieldZipCode, "62701");
    entry.SetField(kFieldPhone1, "555-0100");
    entry.SetField(kFieldFax, "555-0109");
    entry.SetField(kFieldUserField1, "M");
    entry.SetField(kFieldUserField2, "x");
    entry.SetField(kFieldCategories, "10100000000000");
    entry.SetField(kFieldNotes, "Line one\r\nback\\slash");
    // A control character cannot stand in a plain value, so this field is written as Base64: the
    // five bytes become YmVsbAc=. A line break or backslash, as in the notes, needs only an
    // escape.
    entry.SetField(kFieldWWW, std::string("bell\x07"));
    entry.SetField(kFieldImage, std::string("\xFF\xD8\xFF", 3));
    EXPECT_EQ(entry.GetFieldEncoding(kFieldNotes), kVCardPlain);
    EXPECT_EQ(entry.GetFieldEncoding(kFieldWWW), kVCardBase64);
    EXPECT_EQ(entry.GetFieldEncoding(kFieldImage), kVCardBase64);
    std::string card;
    entry.WriteCard(card);
    // Categories are written three times: the names of the set ones for other programs, then the
    // 14 digits, then the whole name table for this program. The table keeps empty places, so 13
    // semicolons separate 14 names and the third name stays third. Commas and semicolons inside a
    // name or value are escaped, while the separators are not. Empty fields such as the e-mail get
    // no line of their own, but the missing state keeps its empty place in ADR.
    EXPECT_EQ(Lines(card), (std::vector<std::string>{
                               "BEGIN:VCARD",
                               "VERSION:3.0",
                               "DATE:20240315",
                               "N:Lee\\; Jr.;Ann;;;",
                               "FN:Ann Lee\\; Jr.",
                               "ORG:Acme\\, Inc.",
                               "TEL;TYPE=HOME:555-0100",
                               "TEL;TYPE=FAX:555-0109",
                               "ADR;TYPE=HOME:;;1 Main St;Springfield;;62701;",
                               "URL;ENCODING=b:YmVsbAc=",
                               "USERFIELD1;X-PELLMORA-NAME=\"Size: 'L'\":M",
                               "USERFIELD2:x",
                               "CATEGORIES:Friends,Caf\xC3\xA9\\, Bar",
                               "X-PELLMORA-CATEGORIES:10100000000000",
                               "X-PELLMORA-CATEGORY-NAMES:Friends;;Caf\xC3\xA9\\, Bar;;;;;;;;;;;",
                               "NOTE:Line one\\nback\\\\slash",
                               "PHOTO;ENCODING=b;TYPE=JPEG:/9j/",
                               "END:VCARD",
                           }));

    // Long lines fold at 75 bytes, never inside a UTF-8 sequence, and read back whole.
    VCardEntry long_;
    const std::string notes = std::string(72, 'a') + "\xE9\xE9\xE9" + std::string(100, 'b');
    long_.SetField(kFieldNotes, notes);
    // The string still holds the card from above; WriteCard replaces its contents, otherwise the
    // line indexes below would find the old card.
    long_.WriteCard(card);
    const std::vector<std::string> lines = Lines(card);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 75u) << line;
    // "NOTE:" takes 5 of the 75 bytes, which leaves room for 70 of the 72 letters a.
    EXPECT_EQ(lines[4], "NOTE:" + std::string(70, 'a'));
    // The blank of the fold counts towards the 75: 1 + 2 letters a + 6 bytes for the three
    // accented letters + 66 letters b. The last 34 letters b go to the next line.
    EXPECT_EQ(lines[5], " aa\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(66, 'b'));
    VCardReader reader = VCardReader::FromText(card);
    ASSERT_EQ(reader.ParseCard(0), 0);
    EXPECT_EQ(reader.GetFieldText(kFieldNotes), notes);
}
