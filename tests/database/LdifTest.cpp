/*
 * Checks CLDIF against literal LDIF text and bytes, from single lines up to whole entries. The
 * object holds a current attribute (name, value, kind) and a list that makes up the entry:
 * SetAttribute fills the first, AddAttribute carries it into the second, WriteRecord writes the
 * list out and ReadRecord fills it from the file. Tests that read or write attach a temporary file
 * first; those on formatting, names and list handling work in memory with no file attached.
 */
#include "database/Ldif.h"

#include "tests/database/ExchangeTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The defaulted operator== lets a whole vector of attributes be compared in one EXPECT_EQ, so
// order and count are checked along with the contents.
struct Attr {
    std::string name;
    std::string value;
    int32 kind;
    bool operator==(const Attr&) const = default;
};

std::vector<Attr> Entry(const CLDIF& ldif)
{
    std::vector<Attr> out;
    for (const LdifAttribute& a : ldif.Attributes()) out.push_back({a.name, a.value, a.kind});
    return out;
}

// The attribute lines of a text, read one after another.
std::vector<Attr> AttributeLines(std::string_view text)
{
    xtest::BytesFile file(text);
    CLDIF ldif;
    EXPECT_EQ(ldif.AttachFile(file.Handle()), 0);
    std::vector<Attr> out;
    while (ldif.ReadAttributeLine() == 0) out.push_back({ldif.GetAttributeName(true), ldif.GetValue(), ldif.GetKind()});
    // The loop stops on any nonzero result, so this check tells a normal end of the file from a
    // read that failed halfway.
    EXPECT_TRUE(ldif.IsEndOfFile());
    return out;
}

// Builds an entry from the attributes and returns the whole text of the file. The contents are
// read back by path while the handle is still open, so WriteRecord must have put everything into
// the file by the time it returns.
std::string Written(const std::vector<LdifAttribute>& attributes)
{
    xtest::BytesFile file("", 2);
    CLDIF ldif;
    EXPECT_EQ(ldif.AttachFile(file.Handle()), 0);
    for (const LdifAttribute& a : attributes) {
        ldif.SetAttribute(a.name, a.value, a.kind);
        // With true, a name already in the list would be merged into one value. The entries passed
        // in here use each name once, so they keep their count and order.
        ldif.AddAttribute(true);
    }
    EXPECT_EQ(ldif.WriteRecord(), 0);
    return file.Contents();
}

} // namespace

TEST(Ldif, ReadsAttributeLines)
{
    struct Case {
        std::string text;
        std::vector<Attr> attributes;
    } cases[] = {
        // Folded over three lines; continuations lose their one blank.
        {"description: one\r\n  two\r\n  three\r\n", {{"description", "one two three", 0}}},
        {"cn:: QW5uIEzDqWU=\n", {{"cn", "Ann L\xC3\xA9" "e", kLdifText}}},
        {"jpegphoto:< file:///c:/p.jpg\n", {{"jpegphoto", "/c:/p.jpg", kLdifUrl}}},
        // Only ":<" marks a URL; a '<' after the blank is text.
        {"cn: <b>\n", {{"cn", "<b>", 0}}},
        {"# comment\n\n\ncn: a\r\n#folded\n comment\nsn : b \n", {{"cn", "a", 0}, {"sn", "b", 0}}},
        // CR, LF, CR LF and LF LF end lines; the last line needs no line end.
        {"a: 1\rb: 2\nc: 3\r\nd: 4\n\ne: 5", {{"a", "1", 0}, {"b", "2", 0}, {"c", "3", 0}, {"d", "4", 0}, {"e", "5", 0}}},
        {"cn:: not*base64\n", {{"cn", "", kLdifText}}},
        {"novalue\n", {{"novalue", "", 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeLines(c.text), c.attributes) << c.text;

    // With no file attached, the object counts as being at the end of the file, and reading or
    // writing a line gives 1.
    CLDIF detached;
    EXPECT_TRUE(detached.IsEndOfFile());
    EXPECT_EQ(detached.ReadLine(true), 1);
    EXPECT_EQ(detached.WriteLine(), 1);
}

TEST(Ldif, ReadsHeaderAndEntries)
{
    // The header read has to pass over the junk line and accept "Version" in any case. The entry
    // cn=b has no blank line after it: the next dn line ends it, and must be kept as the start of
    // the following entry.
    xtest::BytesFile file("junk: before\nVersion: 1\n\nDN: cn=a\ncn: a\n\n# between\ndn: cn=b\nsn: b\nmail: b@x\n"
                          "dn: cn=c\n");
    CLDIF ldif;
    ASSERT_EQ(ldif.AttachFile(file.Handle()), 0);
    ASSERT_TRUE(ldif.ReadHeader());
    EXPECT_EQ(ldif.Version(), 1);
    ASSERT_EQ(ldif.ReadRecord(), 0);
    // Names keep the case they have in the file, so "DN" begins an entry but is not turned into
    // "dn".
    EXPECT_EQ(Entry(ldif), (std::vector<Attr>{{"DN", "cn=a", 0}, {"cn", "a", 0}}));
    ASSERT_EQ(ldif.ReadRecord(), 0);
    EXPECT_EQ(Entry(ldif), (std::vector<Attr>{{"dn", "cn=b", 0}, {"sn", "b", 0}, {"mail", "b@x", 0}}));
    // The dn line of cn=c has ended the second entry but still belongs to one not yet returned, so
    // the end of the file must not be reported here.
    EXPECT_FALSE(ldif.IsEndOfFile());
    ASSERT_EQ(ldif.ReadRecord(), 0); // the last entry ends at the end of the file
    EXPECT_EQ(Entry(ldif), (std::vector<Attr>{{"dn", "cn=c", 0}}));
    EXPECT_TRUE(ldif.IsEndOfFile());
    EXPECT_EQ(ldif.ReadRecord(), plat::kErrHandleEof);
    // A read that finds no entry leaves the list empty, so the attributes of the entry before
    // cannot be taken for a new one.
    EXPECT_TRUE(Entry(ldif).empty());

    // Without a version line the header read ends at the start again; the entries follow.
    xtest::BytesFile bare("dn: cn=x\ncn: x");
    CLDIF noHeader;
    ASSERT_EQ(noHeader.AttachFile(bare.Handle()), 0);
    EXPECT_FALSE(noHeader.ReadHeader());
    ASSERT_EQ(noHeader.ReadRecord(), 0);
    EXPECT_EQ(Entry(noHeader), (std::vector<Attr>{{"dn", "cn=x", 0}, {"cn", "x", 0}}));

    // A file with no entry at all gives none.
    xtest::BytesFile none("# nothing here\nversion: 2\n");
    CLDIF empty;
    ASSERT_EQ(empty.AttachFile(none.Handle()), 0);
    // The version is still stored when the header read returns false: 2 is kept, but the header is
    // not accepted.
    EXPECT_FALSE(empty.ReadHeader());
    EXPECT_EQ(empty.Version(), 2);
    EXPECT_EQ(empty.ReadRecord(), plat::kErrHandleEof);
}

TEST(Ldif, WritesEntriesWithTheirDistinguishedName)
{
    // The surname is joined to cn both in the distinguished name and in the cn line, while sn
    // keeps its own line.
    EXPECT_EQ(Written({{"cn", "Ann", 1}, {"sn", "Lee", 1}, {"o", "Acme", 1}}),
              "dn: cn=Ann Lee, o=Acme\r\ncn: Ann Lee\r\nsn: Lee\r\no: Acme\r\n\r\n");
    // Without a name the organisation names the entry, then any other value; never empty.
    EXPECT_EQ(Written({{"o", "Acme", 1}}), "dn: o=Acme\r\no: Acme\r\n\r\n");
    EXPECT_EQ(Written({{"sn", "Lee", 1}}), "dn: cn=Lee\r\nsn: Lee\r\n\r\n");
    // The date stands first but does not name the entry; the e-mail address after it does.
    EXPECT_EQ(Written({{"date", "20240101", 0}, {"email", "a@b", 1}}),
              "dn: cn=a@b\r\ndate: 20240101\r\nemail: a@b\r\n\r\n");
    // A lone xcategories value does not serve as a name either, so the fixed "Unnamed" is used.
    EXPECT_EQ(Written({{"xcategories", "00000000000000", 0}}),
              "dn: cn=Unnamed\r\nxcategories: 00000000000000\r\n\r\n");
    // Characters that mean something in a distinguished name are escaped; one that is not safe
    // as plain text goes in Base64.
    EXPECT_EQ(Written({{"cn", " Lee, Ann+1 ", 1}, {"o", "#1 \"Best\" <Co>; \\", 1}}),
              "dn: cn=\\ Lee\\, Ann\\+1\\ , o=\\#1 \\\"Best\\\" \\<Co\\>\\; \\\\\r\n"
              "cn:: IExlZSwgQW5uKzEg\r\no: #1 \"Best\" <Co>; \\\r\n\r\n");
    // A NUL byte is written \00 in the distinguished name.
    EXPECT_EQ(Written({{"cn", std::string("A\0B,", 4), 1}}), "dn: cn=A\\00B\\,\r\ncn:: QQBCLA==\r\n\r\n");
    // An accented letter is not escaped but sends the whole dn value into Base64, "cn=" included:
    // 3 + 5 = 8 bytes give 12 characters, the last one '='.
    const std::string accented = Written({{"cn", "Ren\xC3\xA9", 1}});
    EXPECT_EQ(accented, "dn:: Y249UmVuw6k=\r\ncn:: UmVuw6k=\r\n\r\n");

    xtest::BytesFile header("", 2);
    CLDIF ldif;
    ASSERT_EQ(ldif.AttachFile(header.Handle()), 0);
    EXPECT_EQ(ldif.WriteHeader(), 0);
    EXPECT_EQ(header.Contents(), "version: 1\r\n");
}

TEST(Ldif, EncodesValuesThatAreNotSafe)
{
    struct Case {
        int32 kind;
        std::string value;
        std::string line;
    } cases[] = {
        {kLdifText, "plain text", "a: plain text"},
        {kLdifText, "", "a: "},
        {kLdifText, " leading", "a:: IGxlYWRpbmc="},
        {kLdifText, "trailing ", "a:: dHJhaWxpbmcg"},
        {kLdifText, ":colon", "a:: OmNvbG9u"},
        {kLdifText, "<angle", "a:: PGFuZ2xl"},
        {kLdifText, "in:side <ok>", "a: in:side <ok>"},
        {kLdifText, "line\r\nbreak", "a:: bGluZQ0KYnJlYWs="},
        {kLdifText, std::string("nul\0", 4), "a:: bnVsAA=="},
        {kLdifText, "caf\xC3\xA9", "a:: Y2Fmw6k="},
        {kLdifPlain, "caf\xC3\xA9", "a:: Y2Fmw6k="},
        {kLdifPlain, "20240101", "a: 20240101"},
        {kLdifUrl, "http://x/y", "a:< http://x/y"},
        {kLdifBinary, "abc", "a;binary:: YWJj"},
    };
    CLDIF ldif;
    // One object serves all cases, so each SetAttribute must replace name, value and kind
    // completely.
    for (const Case& c : cases) {
        ldif.SetAttribute("a", c.value, c.kind);
        ldif.FormatLine();
        EXPECT_EQ(ldif.CurrentLine(), c.line) << c.value;
    }
    // Long Base64 values fold at 64 characters.
    ldif.SetAttribute("jpegphoto", std::string(60, 'x'), kLdifBinary);
    ldif.FormatLine();
    const std::string& line = ldif.CurrentLine();
    // The prefix "jpegphoto;binary:: " has 19 characters and the break "\r\n " has 3, so the
    // encoded text starts at 22. The 60 bytes become 80 characters, which is more than 64, so the
    // value begins on a continuation line and breaks again after 64, at 86.
    EXPECT_EQ(line.substr(0, 22), "jpegphoto;binary:: \r\n ");
    EXPECT_EQ(line.find("\r\n ", 22), 22u + 64u);
}

TEST(Ldif, AttributeNamesAndOptions)
{
    CLDIF ldif;
    ldif.SetAttribute("xcategories", "0", 0);
    ldif.AppendNameOption("A");
    ldif.AppendNameOption("B");
    EXPECT_EQ(ldif.GetAttributeName(true), "xcategories;A;B");
    EXPECT_EQ(ldif.GetAttributeName(false), "xcategories");
    // Part 0 is the bare name and the options count from 1; an index past the last gives an empty
    // string.
    EXPECT_EQ(ldif.GetNamePart(0), "xcategories");
    EXPECT_EQ(ldif.GetNamePart(2), "B");
    EXPECT_EQ(ldif.GetNamePart(3), "");
    ldif.SetAttribute("", "v", 1);
    ldif.AppendNameOption("A");
    // An option is not added to an empty name, which would otherwise become ";A".
    EXPECT_EQ(ldif.GetAttributeName(true), "");

    struct Case {
        std::string name;
        std::string option;
    } options[] = {
        {"Birthday", "Birthday"},
        {"Size-2", "Size-2"},
        {"My Name", "x-4D79204E616D65"},
        {"a:b", "x-613A62"},
        {"Caf\xC3\xA9", "x-436166C3A9"},
        {"x-ray", "x-782D726179"},
        {"", "x-"},
    };
    // Letters, digits and '-' stay plain; other names become "x-" and two hex digits for each
    // byte, so "a:b" gives 61 3A 62. "x-ray" is encoded although its characters are plain, because
    // its own "x-" would look like the mark of an encoded name.
    for (const Case& c : options) {
        EXPECT_EQ(EncodeLdifOption(c.name), c.option);
        EXPECT_EQ(DecodeLdifOption(c.option), c.name);
    }
    // Names written plain by earlier versions read as they stand.
    EXPECT_EQ(DecodeLdifOption("Member no"), "Member no");
    // A single digit makes no whole byte, so this is taken as a plain name.
    EXPECT_EQ(DecodeLdifOption("x-1"), "x-1");

    int32 kind = -1;
    // False maps a database field to its LDIF name, true maps back; the way back ignores case.
    EXPECT_EQ(ldif.MapFieldName("FirstName", false, &kind), "cn");
    EXPECT_EQ(kind, kLdifText);
    EXPECT_EQ(ldif.MapFieldName("Image", false, &kind), "jpegphoto");
    EXPECT_EQ(kind, kLdifBinary);
    EXPECT_EQ(ldif.MapFieldName("JPEGPhoto", true, &kind), "Image");
    EXPECT_EQ(ldif.MapFieldName("XCATEGORIES", true), "Categories");
    EXPECT_EQ(ldif.MapFieldName("facsimileTelephoneNumber", true), "Fax");
    // An unknown name comes back unchanged and the kind is not touched, which the -1 set
    // beforehand shows.
    kind = -1;
    EXPECT_EQ(ldif.MapFieldName("objectclass", true, &kind), "objectclass");
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(CLDIF::ImportAliases("City"), (std::vector<std::string>{"l"}));
}

TEST(Ldif, EntryListOperations)
{
    CLDIF ldif;
    ldif.SetAttribute("cn", "Ann", 1);
    ldif.AddAttribute(true);
    ldif.SetAttribute("xuserfield1;Size", "L", 1);
    ldif.AddAttribute(true);
    ldif.SetAttribute("cn", "Marie", 1);
    ldif.AddAttribute(true); // merges
    // After a merge the current attribute holds the joined value, not the "Marie" that was set.
    EXPECT_EQ(ldif.GetValue(), "Ann Marie");
    ldif.SetAttribute("cn", "Other", 1);
    ldif.AddAttribute(false);
    EXPECT_EQ(Entry(ldif), (std::vector<Attr>{{"cn", "Ann Marie", 1}, {"xuserfield1;Size", "L", 1}, {"cn", "Other", 1}}));

    // With false the options are left out of the comparison, with true the full name must match;
    // case is ignored in both. A hit also makes the attribute found the current one, as the next
    // line shows.
    EXPECT_EQ(ldif.FindAttribute("XUSERFIELD1", false), 1);
    EXPECT_EQ(ldif.GetValue(), "L");
    EXPECT_EQ(ldif.FindAttribute("xuserfield1", true), -1);
    EXPECT_EQ(ldif.FindAttribute("xuserfield1;size", true), 1);
    ldif.SetAttribute("sn", "Lee", 1);
    // Index 2 is the second cn, which becomes sn; the list has three attributes, so index 3 is
    // refused.
    EXPECT_TRUE(ldif.UpdateAttribute(2));
    EXPECT_FALSE(ldif.UpdateAttribute(3));
    ldif.SetAttribute("dn", "cn=x", 0);
    ldif.InsertAttributeAt(0);
    // Inserting dn at the front moved sn from 2 to 3.
    EXPECT_EQ(ldif.FindAttribute("sn", true), 3);
    ldif.ClearAttributes();
    EXPECT_EQ(ldif.FindAttribute("sn", true), -1);
}
