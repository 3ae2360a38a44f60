/*
 * Runs the import and export commands of a database document on files in a temporary folder and
 * checks the text written, the records read and the alerts shown. The picker and the dialogs are
 * scripted: a test queues the path and the dialog's answer first, then starts the command, which
 * uses them up. Exports are read back by Python's csv, vobject and ldif modules, so the check does
 * not rest on the program's own importers. One test works on the import dialog directly, over a
 * delimited reader it opens and closes itself.
 */
#include "dbui/DlgDBExport.h"
#include "dbui/DlgDBImport.h"
#include "dbui/DlgFindOne.h"
#include "database/DelimitedReader.h"
#include "platform/SlotText.h"
#include "tests/database/ExchangeTestUtil.h"
#include "tests/dbui/ExchangeTestKit.h"

#include <QFile>

namespace {

using namespace dbuitest;

class ExchangeCommandsTest : public CommandTest {
protected:
    void WriteText(const std::string& name, const std::string& text) const
    {
        // Opened without QIODevice::Text, so the line ends given in the text reach the file
        // unchanged on every platform.
        QFile f(QString::fromStdString(Path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    // Counts the alerts that contain the text, one for each alert however often it occurs there.
    // The recorder collects over the whole test, so a count also covers alerts of earlier commands
    // unless the list was cleared.
    int CountShown(const std::string& text) const
    {
        int n = 0;
        for (const auto& a : alerts.recorder.shown) n += a.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

};

TEST_F(ExchangeCommandsTest, TextExportWritesTheChosenOrderAndSeparator)
{
    struct Case {
        int32 delimiter;
        std::string expected;
    };
    // The delimiter is the index chosen in the dialog's combo box. Index 4 writes bare fields
    // between semicolons and leaves a quote inside a field alone; index 5 puts each field in
    // quotes and doubles an inner quote, so O"Neil becomes O""Neil.
    const Case cases[] = {
        {4, "Lee;Al;;01/31/2024;line one  line two\r\n"
            "O\"Neil, Jr;Bo;X, Inc;;\r\n"},
        {5, "\"Lee\",\"Al\",\"\",\"01/31/2024\",\"line one  line two\"\r\n"
            "\"O\"\"Neil, Jr\",\"Bo\",\"X, Inc\",\"\",\"\"\r\n"},
    };
    auto doc = Db();
    ASSERT_TRUE(doc);
    // The notes show how control characters are flattened to keep a record on one line: CR and LF
    // turn into a space each, hence the two spaces after "line one", and the tab turns into one.
    AddWithNotes(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al"}, {kFieldDate, "20240131"}},
                 "line one\r\nline\ttwo");
    AddFields(*doc, {{kFieldLastName, "O\"Neil, Jr"}, {kFieldFirstName, "Bo"}, {kFieldCompany, "X, Inc"}});
    doc->RefreshRecordList(2);
    // A negative id is a field left out of the export. City keeps its sixth place in the dialog,
    // with its sign, but gives no column.
    SetOrder(doc->Header().exportOrder, {kFieldLastName, kFieldFirstName, kFieldCompany, kFieldDate, kFieldNotes,
                                         -kFieldCity});
    // Both passes write to out.txt and compare the whole file, so the second export has to replace
    // the first. The quoted case must stay last, because the csv check below reads the file it
    // leaves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delimiter);
        dialogs.Answer([&](QDialog& d) {
            auto& dialog = static_cast<CDlgDBExport&>(d);
            EXPECT_EQ(dialog.Entries()[5], -kFieldCity);
            SetCombo(d, CDlgDBExport::IdDelimiter, c.delimiter);
            return FwDialog::IdOk;
        });
        picker.Answer(Path("out.txt"));
        doc->RouteCommand(kCmdExportText);
        EXPECT_EQ(Text("out.txt"), c.expected);
        // The choice made in the dialog is kept in the database header.
        EXPECT_EQ(doc->Header().exportDelimiter, c.delimiter);
        ASSERT_FALSE(picker.requests.empty());
        // The suggested name comes from the database d.dbl, not from the path the picker answers
        // with.
        EXPECT_EQ(picker.requests.back().fileName, "d_exp");
        EXPECT_EQ(picker.requests.back().title, "Save current export file as:");
    }
    // Python's csv reads the quoted file back field for field.
    const auto r = xtest::RunPython(
        "import csv,sys,json\n"
        "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='cp1252')))))\n",
        {QString::fromStdString(Path("out.txt"))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "[[\"Lee\", \"Al\", \"\", \"01/31/2024\", \"line one  line two\"], "
                     "[\"O\\\"Neil, Jr\", \"Bo\", \"X, Inc\", \"\", \"\"]]\n");
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(ExchangeCommandsTest, AnEmptyListExportsNothing)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    const size_t asked = picker.requests.size(); // the new database's own
    for (uint32 command : {kCmdExportText, kCmdExportVCard, kCmdExportLdif}) doc->RouteCommand(command);
    EXPECT_EQ(CountShown("No Records in Database for EXPORT."), 3);
    // No new request means that each command gives up before it asks for a file.
    EXPECT_EQ(picker.requests.size(), asked);
}

TEST_F(ExchangeCommandsTest, VCardAndLdifExportsHoldTheFoundRecordsInListOrder)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    // The records are added in another order than the list sorts them, so an export that followed
    // the order of entry would put Smythe before Smith.
    AddFields(*doc, {{kFieldLastName, "Smythe"}, {kFieldDate, "20230704"}});
    AddFields(*doc, {{kFieldLastName, "Jones"}, {kFieldDate, "20220101"}});
    AddFields(*doc, {{kFieldLastName, "Smith"}, {kFieldDate, "20240131"}});
    doc->RefreshRecordList(2);
    dialogs.Answer([](QDialog& d) {
        SetEdit(d, CDlgFindOne::EditIdOf(kFieldLastName), "Sm");
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdFindAll);
    // The exports below work on this found list of two; Jones is still in the database but must
    // not appear in either file.
    ASSERT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Smith", "Smythe"}));

    picker.Answer(Path("out.vcf"));
    doc->RouteCommand(kCmdExportVCard);
    picker.Answer(Path("out.ldif"));
    doc->RouteCommand(kCmdExportLdif);
    const auto vcard = xtest::RunPython(
        "import sys, vobject\n"
        "for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):\n"
        "    print(c.n.value.family, c.contents['date'][0].value)\n",
        {QString::fromStdString(Path("out.vcf"))});
    ASSERT_EQ(vcard.exitCode, 0) << vcard.err;
    // Both formats carry the date as it is stored, 20240131, where the text export writes
    // 01/31/2024.
    EXPECT_EQ(vcard.out, "Smith 20240131\nSmythe 20230704\n");
    const auto ldif = xtest::RunPython(
        "import sys, ldif\n"
        "p = ldif.LDIFRecordList(open(sys.argv[1], 'rb'))\n"
        "p.parse()\n"
        "for dn, e in p.all_records:\n"
        "    print(e['sn'][0].decode(), e['date'][0].decode())\n",
        {QString::fromStdString(Path("out.ldif"))});
    ASSERT_EQ(ldif.exitCode, 0) << ldif.err;
    EXPECT_EQ(ldif.out, "Smith 20240131\nSmythe 20230704\n");

    // What an export wrote, an import reads back.
    auto other = Db("e.dbl");
    ASSERT_TRUE(other);
    picker.Answer(Path("out.vcf"));
    other->RouteCommand(kCmdImportVCard);
    EXPECT_EQ(ListField(*other, kFieldLastName), (std::vector<std::string>{"Smith", "Smythe"}));
    EXPECT_EQ(ListField(*other, kFieldDate), (std::vector<std::string>{"20240131", "20230704"}));
}

TEST_F(ExchangeCommandsTest, TextImportFillsTheMappedFieldsAndCategoryBits)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    // The last column holds category marks, one character for each category from the left. The
    // second line has an empty date and a shorter mark text.
    WriteText("in.txt", "Lee\tAl\t01/31/2024\t1010\r\nDay\tBo\t\t01\r\n");
    SetOrder(doc->Header().importOrder, {kFieldLastName, kFieldFirstName, kFieldDate, kFieldCategories});
    dialogs.Answer([](QDialog& d) {
        auto& dialog = static_cast<CDlgDBImport&>(d);
        EXPECT_EQ(dialog.RowCount(), 24); // one row per offered field
        EXPECT_STREQ(dialog.Left()[0].text, "Lee");
        EXPECT_EQ(Ctl<QComboBox>(d, CDlgDBImport::IdDelimiter)->currentIndex(), 2); // the tab was guessed
        return FwDialog::IdOk;
    });
    picker.Answer(Path("in.txt"));
    EXPECT_EQ(doc->ImportText(), 0);
    // The list is sorted by last name, so Day, the second line of the file, is record 0 and Lee is
    // record 1.
    EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"Day", "Lee"}));
    EXPECT_EQ(ListField(*doc, kFieldDate), (std::vector<std::string>{"", "20240131"}));
    DatabaseEngine& e = *doc->Engine();
    ASSERT_TRUE(e.GotoRecord(1, false, true));
    EXPECT_EQ(e.Current().GetCategoryBits(), 0x5u); // categories 1 and 3
    EXPECT_FALSE(e.Current().HasFlag(kRecordBlank));
    ASSERT_TRUE(e.GotoRecord(0, false, true));
    // In "01" the second character sets bit 1, which gives 2; the marks that are not there leave
    // their bits clear. For Lee, "1010" sets bits 0 and 2, 1 + 4 = 5.
    EXPECT_EQ(e.Current().GetCategoryBits(), 0x2u);
    // The stored import order is not changed by the dialog.
    EXPECT_EQ(doc->Header().importOrder[kFieldLastName - 1], 1);

    // Cancel in the dialog imports nothing; bulk-mail mode only beeps.
    dialogs.Answer(FwDialog::IdCancel);
    picker.Answer(Path("in.txt"));
    doc->ImportText();
    EXPECT_EQ(e.GetRecordCount(), 2);
}

TEST_F(ExchangeCommandsTest, TheImportDialogFollowsTheLineShownAndKeepsSkips)
{
    WriteText("rows.txt", "a,b\r\nA,B,C,D,E\r\n");
    FileHandle file = kInvalidFileHandle;
    PathSpec spec;
    EXPECT_EQ(MakePathSpec(Path("rows.txt").c_str(), &spec), 0);
    ASSERT_EQ(OpenFileFromSpec(&spec, 0, &file), 0);
    // The dialog is handed no file handle: the lines it shows come from this open reader, which
    // therefore has to stay open until the last ShowLine.
    ASSERT_TRUE(OpenDelimitedReader(file, 10000, 24));
    CDlgDBImport dialog;
    const int32 ids[] = {kFieldLastName, -kFieldFirstName, kFieldCity};
    dialog.SetData("rows.txt", "d.dbl", ids, 3, 1);
    // Fewer columns than fields: the missing ones are empty; the left-out field starts skipped.
    ASSERT_EQ(dialog.RowCount(), 3);
    EXPECT_STREQ(dialog.Left()[1].text, "b");
    EXPECT_STREQ(dialog.Left()[2].text, "");
    EXPECT_EQ(dialog.Left()[0].value, kFieldLastName);
    // A left value of 0 marks a column as skipped, while the right side keeps the negative id of
    // the field left out.
    EXPECT_EQ(dialog.Left()[1].value, 0);
    EXPECT_EQ(dialog.Right()[1].value, -kFieldFirstName);
    std::vector<int32> mapping;
    int32 delimiter = -1;
    dialog.GetMapping(mapping, &delimiter);
    // The mapping has a slot for each place in the field list, holding the column to read, counted
    // from 1, or 0 for none. City gets 3 although the line shown has just two columns; FirstName
    // stays 0 although column 2 holds "b".
    std::vector<int32> expected(28, 0);
    expected[size_t(GetFieldListPosition(kFieldLastName, 0) - 1)] = 1;
    expected[size_t(GetFieldListPosition(kFieldCity, 0) - 1)] = 3;
    EXPECT_EQ(mapping, expected);
    EXPECT_EQ(delimiter, 1);

    // More columns than fields: rows with empty right entries, never imported.
    dialog.LeftRows()[0].value = 0; // the user skips the first column
    // The second line has five columns against three fields, so the dialog grows to five rows. The
    // skip set by hand must survive this rebuild and the way back to the shorter line.
    dialog.ShowLine(2, 1);
    ASSERT_EQ(dialog.RowCount(), 5);
    EXPECT_STREQ(dialog.Left()[4].text, "E");
    EXPECT_EQ(dialog.Right()[4].value, 0);
    EXPECT_EQ(dialog.Left()[0].value, 0);
    dialog.ShowLine(1, 1);
    EXPECT_EQ(dialog.Left()[0].value, 0);
    dialog.GetMapping(mapping, &delimiter);
    // Skipping column 1 clears LastName alone; City keeps column 3, so the later columns do not
    // move up.
    expected[size_t(GetFieldListPosition(kFieldLastName, 0) - 1)] = 0;
    EXPECT_EQ(mapping, expected);
    CloseDelimitedReader();
    CloseFileHandle(file);
}

TEST_F(ExchangeCommandsTest, LdifImportKeepsFirstNameWithAnEmptySurname)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    WriteText("in.ldif", "version: 1\n\ndn: cn=Al Lee\ncn: Al Lee\nsn:\n\ndn: cn=Bo Day\ncn: Bo Day\nsn: Day\n");
    picker.Answer(Path("in.ldif"));
    doc->RouteCommand(kCmdImportLdif);
    EXPECT_EQ(doc->Engine()->CurrentOffset(), -1); // none was current before
    // With a surname, it is taken off the end of the common name: "Bo Day" less "Day" leaves "Bo".
    // With an empty one nothing can be taken off, and the whole "Al Lee" becomes the first name.
    EXPECT_EQ(ListField(*doc, kFieldFirstName), (std::vector<std::string>{"Al Lee", "Bo"}));
    EXPECT_EQ(ListField(*doc, kFieldLastName), (std::vector<std::string>{"", "Day"}));
    EXPECT_EQ(CountShown("not LDIF"), 0);

    // Without a version line the user is told, and the entries are still read.
    WriteText("bare.ldif", "dn: cn=Cy\ncn: Cy\nsn: Cy\n");
    picker.Answer(Path("bare.ldif"));
    doc->RouteCommand(kCmdImportLdif);
    EXPECT_EQ(CountShown("The file is not LDIF data file"), 1);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 3);
}

TEST_F(ExchangeCommandsTest, ImportStopsAtTheRecordLimitWithOneMessage)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    int32 n = 0;
    // The callback fills one record for each call and ends the run by returning false, here one
    // record short of the limit.
    doc->Engine()->AddRecords([&](DbRecordBuffer& r) {
        if (n >= kMaxLiveRecords - 1) return false;
        r.SetFieldText(kFieldLastName, "N" + std::to_string(n++));
        r.SetFlag(kRecordBlank, false);
        return true;
    });
    ASSERT_EQ(doc->Engine()->GetRecordCount(), kMaxLiveRecords - 1);
    // One place is free: Zed takes it, and Zoe and Zia are the 2 lines the message counts.
    WriteText("in.txt", "Zed\r\nZoe\r\nZia\r\n");
    SetOrder(doc->Header().importOrder, {kFieldLastName});
    dialogs.Answer(FwDialog::IdOk);
    picker.Answer(Path("in.txt"));
    // The check below wants exactly one alert, so those shown during the set-up are dropped first.
    alerts.recorder.shown.clear();
    doc->ImportText();
    EXPECT_EQ(doc->Engine()->GetRecordCount(), kMaxLiveRecords);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.shown[0].text,
              "Database can consist not more then 32000 records.\nThe last 2 lines of the file were not imported.");
}

TEST_F(ExchangeCommandsTest, StoppingAnImportKeepsWhatWasAdded)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    std::string text;
    for (int i = 0; i < 10; ++i) text += "Name" + std::to_string(i) + "\r\n";
    WriteText("in.txt", text);
    SetOrder(doc->Header().importOrder, {kFieldLastName});
    // Esc is posted at the third step of the progress window. The fixture sets the pump interval
    // to 0, so the import notices it at that step, and the record of the step is still kept: 3 of
    // 10.
    StoppingDbUi ui(3);
    dialogs.Answer(FwDialog::IdOk);
    picker.Answer(Path("in.txt"));
    doc->ImportText();
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 3);
    ASSERT_FALSE(ui.windows.empty());
    EXPECT_EQ(ui.windows[0].text, "Importing...");
    EXPECT_EQ(ui.windows[0].threshold, 1);
    // The records reached the file: they are there after a reopen.
    doc.reset();
    auto again = Open("d.dbl");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Engine()->GetRecordCount(), 3);
}

} // namespace
