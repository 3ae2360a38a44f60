// The database's exports, each written through its File > Export command and read back whole by
// a reader of the format's own (tests/acceptance/read_export.py): every typed field of every
// record comes back, accents included.
#include "database/DatabaseFieldTable.h"
#include "dbui/DlgDBExport.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PeopleSteps.h"

#include <QDate>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

namespace journey {
namespace {

// A field of the form, and where each export puts it: the vCard reader's key (a property, or a
// property's part) and the LDIF attribute (none for the first name: LDIF carries it only in the
// full name).
struct ExportedField {
    const char* caption;
    int32 id;
    const char* vcard;
    const char* ldif;
};
constexpr ExportedField kFields[] = {
    {"FirstName", kFieldFirstName, "n.given", nullptr},
    {"LastName", kFieldLastName, "n.family", "sn"},
    {"Title", kFieldTitle, "title", "title"},
    {"Company", kFieldCompany, "org", "o"},
    {"Street", kFieldStreet, "adr.street", "streetaddress"},
    {"City", kFieldCity, "adr.city", "location"},
    {"State", kFieldState, "adr.region", "st"},
    {"ZipCode", kFieldZipCode, "adr.code", "postalcode"},
    {"Country", kFieldCountry, "adr.country", "c"},
    {"Phone1", kFieldPhone1, "tel.home", "homephone"},
    {"EMail", kFieldEMail, "email", "email"},
};
constexpr int kFieldCount = int(std::size(kFields));

// Three people, in kFields' order: accents, a comma, quotes, an apostrophe and spaces in values,
// and a street long enough that vCard and LDIF fold its line (the states and zip codes pass the
// form's checks of US addresses).
const char* const kPeople[][kFieldCount] = {
    {"Zo\u00eb", "Bront\u00eb", "Se\u00f1ora", "Caf\u00e9 No\u00ebl, Ltd", "12 Rue de l'\u00c9glise", "Montr\u00e9al",
     "VT", "05602", "USA", "514-555-0101", "zoe@example.org"},
    {"Ann", "Abel", "Dr", "Abel \"Tools\" Inc", "1 Main St", "Ashland", "OR", "97520", "USA", "541-555-0102",
     "ann@example.com"},
    {"J\u00f6rg", "M\u00fcller", "Herr", "M\u00fcller & S\u00f6hne",
     "K\u00f6nigsallee 5, Hinterhaus links, Aufgang B, dritter Stock \u00fcber der B\u00e4ckerei", "D\u00fcsseldorf",
     "TX", "78624", "Deutschland", "0211-555-0103", "joerg@example.de"},
};
// What the program sets in fields nobody types: the delivery point (the street number's last two
// digits, 99 without a leading number) and no categories; the date is the day the record was made.
const char* const kDeliveryPoints[] = {"12", "01", "99"};
constexpr char kNoCategories[] = "00000000000000";
constexpr int kPeopleCount = int(std::size(kPeople));
constexpr int kLastName = 1; // the index of LastName in kFields, which names a record below

QString Typed(int person, int field) { return QString::fromUtf8(kPeople[person][field]); }
QString FullName(int person) { return Typed(person, 0) + QLatin1Char(' ') + Typed(person, kLastName); }

// The records the reader gave back, as JSON; `what` names the file in a failure.
QJsonArray ReadBack(const QStringList& arguments, const std::string& what)
{
    const QString script = QStringLiteral(PML_TEST_DATA_DIR "/../acceptance/read_export.py");
    // The system's Python, the one the project's tool list installs the readers for.
    const ToolOutput o = RunTool(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
    EXPECT_EQ(o.exitCode, 0) << what << ": the reader failed: " << o.out.toStdString();
    return QJsonDocument::fromJson(o.out.toUtf8()).array();
}

// The text of field `id` of `person` in delimited text: as typed, as the program sets it, or empty.
QString ExpectedText(int person, int32 id)
{
    for (int f = 0; f < kFieldCount; ++f)
        if (kFields[f].id == id) return Typed(person, f);
    switch (id) {
    case kFieldDate: return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    case kFieldDeliveryPoint: return QString::fromLatin1(kDeliveryPoints[person]);
    case kFieldCategories: return QString::fromLatin1(kNoCategories);
    default: return {};
    }
}

// The read-back record whose `key` holds the last name of `person`, or an empty object.
QJsonObject RecordOf(const QJsonArray& records, const QString& key, int person)
{
    for (const QJsonValue& r : records)
        if (r.toObject().value(key).toString() == Typed(person, kLastName)) return r.toObject();
    return {};
}

class ExportJourney : public Journey {
protected:
    // A new database with kPeople typed into its form.
    void TypeDatabase()
    {
        NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
        std::vector<std::vector<FieldText>> records;
        for (int p = 0; p < kPeopleCount; ++p) {
            std::vector<FieldText> fields;
            for (int f = 0; f < kFieldCount; ++f) fields.emplace_back(QString::fromLatin1(kFields[f].caption), Typed(p, f));
            records.push_back(std::move(fields));
        }
        TypeRecords(Main(), records);
    }

    // File > Export > `item`, the file chooser answered with `path`; waits until the file holds
    // `marker` once per record, the last record's end.
    void Export(const QString& item, const QString& path, const QByteArray& marker)
    {
        ChooseFileNext(path);
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Export"), item});
        EXPECT_TRUE(WaitUntil([&] { return FileBytes(path).count(marker) == kPeopleCount; }))
            << "the export " << path.toStdString() << " holding " << kPeopleCount << " times " << marker.toStdString();
        Settle();
    }
};

// The separators of delimited text a value may hold neither of (a space may be in a value, so
// not the space separator), and the quoted one, where a value holds a comma and quotes.
struct Separator {
    const char* choice;
    const char* character;
    bool quoted;
};
constexpr Separator kSeparators[] = {{"Tab", "\t", false}, {"Semicolon", ";", false},
                                     {"Double Quotes AND Comma", ",", true}};

TEST_F(ExportJourney, DelimitedTextWithEachSeparatorReadsBackAsTyped)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        TypeDatabase();
        for (const Separator& s : kSeparators) {
            const QString path = ScratchFile(QString::fromLatin1(s.choice).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                             QStringLiteral(".txt"));
            // The order the dialog offers, the separator chosen with the mouse, OK.
            std::vector<int32> order;
            ExpectDialog("CDlgDBExport", [&](QDialog& d) {
                for (int32 id : dynamic_cast<CDlgDBExport&>(d).Entries())
                    if (id > 0 && id != kFieldImage) order.push_back(id);
                ChooseInCombo(FwFindControl(&d, CDlgDBExport::IdDelimiter), QString::fromLatin1(s.choice));
                ClickControl(&d, FwDialog::IdOk);
            });
            Export(QStringLiteral("Database (Plane text)..."), path, "\r\n");
            const QJsonArray rows =
                ReadBack({QStringLiteral("delimited"), path, QString::fromLatin1(s.character),
                          QString::fromLatin1(s.quoted ? "quoted" : "plain")}, s.choice);
            ASSERT_EQ(rows.size(), kPeopleCount) << s.choice;
            const auto column = [&](int32 id) { return int(std::find(order.begin(), order.end(), id) - order.begin()); };
            for (int p = 0; p < kPeopleCount; ++p) {
                // The row of the person, by the last name's column.
                QJsonArray row;
                for (const QJsonValue& r : rows)
                    if (r.toArray().at(column(kFieldLastName)).toString() == Typed(p, kLastName)) row = r.toArray();
                ASSERT_EQ(row.size(), int(order.size())) << s.choice << ", " << kPeople[p][kLastName];
                for (size_t c = 0; c < order.size(); ++c) {
                    EXPECT_EQ(row.at(int(c)).toString().toStdString(), ExpectedText(p, order[c]).toStdString())
                        << s.choice << ", " << kPeople[p][kLastName] << ", field " << order[c];
                }
            }
        }
    });
}

// vCard and LDIF: each typed field under its own key and the full name, every record.
struct CardFormat {
    const char* item;
    const char* reader;
    const char* file;
    const char* recordEnd;
    const char* ExportedField::*key;
    const char* fullName; // the key of the full name
};
constexpr CardFormat kCardFormats[] = {
    {"Database (vCard file)...", "vcard", "people.vcf", "END:VCARD", &ExportedField::vcard, "fn"},
    {"Database (LDIF file)...", "ldif", "people.ldif", "\r\n\r\n", &ExportedField::ldif, "cn"},
};

TEST_F(ExportJourney, VCardAndLdifReadBackAsTyped)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        TypeDatabase();
        for (const CardFormat& format : kCardFormats) {
            const QString path = ScratchFile(QString::fromLatin1(format.file));
            Export(QString::fromLatin1(format.item), path, format.recordEnd);
            const QJsonArray records = ReadBack({QString::fromLatin1(format.reader), path}, format.file);
            ASSERT_EQ(records.size(), kPeopleCount) << format.file;
            const QString lastNameKey = QString::fromLatin1(kFields[kLastName].*format.key);
            for (int p = 0; p < kPeopleCount; ++p) {
                const QJsonObject record = RecordOf(records, lastNameKey, p);
                ASSERT_FALSE(record.isEmpty()) << format.file << ": no record of " << kPeople[p][kLastName];
                EXPECT_EQ(record.value(QString::fromLatin1(format.fullName)).toString().toStdString(),
                          FullName(p).toStdString())
                    << format.file << ", " << kPeople[p][kLastName] << ", the full name";
                for (int f = 0; f < kFieldCount; ++f) {
                    const char* key = kFields[f].*format.key;
                    if (!key) continue;
                    EXPECT_EQ(record.value(QString::fromLatin1(key)).toString().toStdString(), kPeople[p][f])
                        << format.file << ", " << kPeople[p][kLastName] << ", " << kFields[f].caption;
                }
            }
        }
    });
}

} // namespace
} // namespace journey
