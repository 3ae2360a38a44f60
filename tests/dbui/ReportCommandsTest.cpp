/*
 * Runs the report, bulk mail, merge and split commands on real database files and checks what they
 * leave behind. A test first queues the answers for the dialogs, the file picker and the alerts,
 * because a command asks for them while it runs; then it routes the command and reads the written
 * file, the alerts or the records. The printing tests skip the command and call RunPrintReport
 * with a recording device and a logged job, then compare the printer's trace with the job's log.
 */
#include "database/RecordFileIo.h"
#include "dbui/DlgBulkMailSort.h"
#include "dbui/DlgDBReport.h"
#include "dbui/DlgFindOne.h"
#include "dbui/ReportPrinter.h"
#include "platform/DcDevice.h"
#include "platform/FileIo.h"
#include "platform/PrintDevice.h"
#include "platform/SlotText.h"
#include "tests/dbui/ExchangeTestKit.h"

#include <QFile>
#include <QPageLayout>
#include <QRadioButton>

#include <algorithm>

namespace {

using namespace dbuitest;

// The job calls of a report, logged; the recording device itself has no job.
class RecordingJob : public ReportJob {
public:
    int32 StartDoc(const std::string& name) override { return Log("StartDoc " + name); }
    int32 StartPage() override { return Log("StartPage"); }
    int32 EndPage() override { return Log("EndPage"); }
    int32 EndDoc() override { return Log("EndDoc"); }
    int32 AbortDoc() override { return Log("AbortDoc"); }
    int32 LastError() const override { return 0; }
    std::vector<std::string> log;

private:
    // Every call is answered with 1, under which a report runs through to EndDoc. The aborts in
    // the tests below therefore come from an answer or a stop, not from the job.
    int32 Log(std::string call)
    {
        log.push_back(std::move(call));
        return 1;
    }
};

class ReportCommandsTest : public CommandTest {
protected:
    // The report dialog answered with a kind and a length.
    void AnswerReport(int32 kind, int32 maxLength)
    {
        // The values are captured by copy because the lambda runs later, when the command opens
        // its dialog and this method has already returned.
        dialogs.Answer([=](QDialog& d) {
            SetCombo(d, CDlgDBReport::IdKind, kind);
            SetEdit(d, CDlgDBReport::IdMaxLength, std::to_string(maxLength));
            return FwDialog::IdOk;
        });
    }
    // Both answers are queued before the command is routed: the dialog's kind and length, then the
    // target file. The return value is the whole content of that file, so a second call in the
    // same test gives the second report alone.
    std::string Report(CDBDocument& doc, int32 kind, int32 maxLength)
    {
        AnswerReport(kind, maxLength);
        picker.Answer(Path("r.txt"));
        doc.RouteCommand(kCmdTextReport);
        return Text("r.txt");
    }
    // Picks the page texts out of the trace in printing order, so the size of the result is the
    // number of pages that carry one. The trace has to be switched on before the run.
    static std::vector<std::string> Pages(const ReportPrinter& p)
    {
        std::vector<std::string> out;
        for (const auto& t : p.Trace())
            if (t.text.rfind("Page ", 0) == 0) out.push_back(t.text);
        return out;
    }

};

TEST_F(ReportCommandsTest, TabularReportPadsEveryColumnAndEndsItWithATab)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    AddFields(*doc, {{kFieldLastName, "Lee"}, {kFieldFirstName, "Al"}, {kFieldStreet, "1 Main St"}});
    AddFields(*doc, {{kFieldLastName, "Day"}, {kFieldFirstName, "Bo"}});
    doc->RefreshRecordList(2);
    // A negative id keeps the field's place in the order but leaves it out of the report.
    SetOrder(doc->Header().reportOrder, {kFieldLastName, kFieldFirstName, -kFieldCity, kFieldStreet});
    // A column is as wide as its longest value plus two blanks: "Lee" gives 5 and "1 Main St"
    // gives 11, so Day's missing street is written as eleven blanks. City has no column at all.
    // The records come in list order, Day before Lee, not in the order they were added.
    EXPECT_EQ(Report(*doc, 0, 100), "Day  \tBo  \t           \t\r\n"
                                    "Lee  \tAl  \t1 Main St  \t\r\n");
    EXPECT_EQ(picker.requests.back().fileName, "d_tab_rep");
    EXPECT_EQ(picker.requests.back().title, "Save tabular report file as:");
    // The header's array is indexed by field id less one and holds the field's place, so the
    // hidden City, third in the order, is stored as -3.
    EXPECT_EQ(doc->Header().reportOrder[kFieldCity - 1], -3);
}

TEST_F(ReportCommandsTest, RosterBreaksLongValuesAtTheLineLengthAndZeroWritesThemWhole)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    const std::string street = "abcdefghijklmnopqrstABCDEFGHIJKLMNOPQRST0123456789";
    ASSERT_EQ(street.size(), 50u);
    AddFields(*doc, {{kFieldLastName, "Lee"}, {kFieldStreet, street}});
    doc->RefreshRecordList(2);
    SetOrder(doc->Header().reportOrder, {kFieldLastName, kFieldStreet});
    // "Lee" with its two blanks takes 5, and the street's 50 do not fit in the rest of a line of
    // 20, so the street starts a new line and is broken into 20, 20 and 10. The two blanks follow
    // only the last piece, and an empty line closes the record.
    EXPECT_EQ(Report(*doc, 1, 20), "Lee  \r\n" + street.substr(0, 20) + "\r\n" + street.substr(20, 20) + "\r\n" +
                                       street.substr(40) + "  \r\n\r\n");
    EXPECT_EQ(picker.requests.back().fileName, "d_rost_rep");
    EXPECT_EQ(picker.requests.back().title, "Save roster report file as:");
    // With length 0 each value gets its own unbroken line. With 100, further down, both share one
    // line, as 5 + 50 + 2 = 57.
    EXPECT_EQ(Report(*doc, 1, 0), "Lee  \r\n" + street + "  \r\n\r\n");
    // Both fit on a line of 100.
    EXPECT_EQ(Report(*doc, 1, 100), "Lee  " + street + "  \r\n\r\n");
}

TEST_F(ReportCommandsTest, TheReportDialogTakesALengthOnlyForARosterAndWithinItsRange)
{
    const int32 ids[] = {kFieldLastName, -kFieldCity};
    CDlgDBReport dialog;
    // Two ids, kind 0 for a tabular report and length 100. The kind decides whether the length can
    // be edited.
    dialog.SetData(ids, 2, 0, 100);
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* length = Ctl<QLineEdit>(dialog, CDlgDBReport::IdMaxLength);
    EXPECT_FALSE(length->isEnabled());
    SetCombo(dialog, CDlgDBReport::IdKind, 1);
    EXPECT_TRUE(length->isEnabled());
    // One above the upper limit, and no number at all. Each must bring exactly one alert, so the
    // recorder is emptied in every round.
    for (const char* refused : {"32001", ""}) {
        SCOPED_TRACE(refused);
        alerts.recorder.shown.clear();
        length->setText(QString::fromLatin1(refused));
        dialog.OnOK();
        EXPECT_EQ(alerts.recorder.shown.size(), 1u); // refused: the dialog stays open
    }
    length->setText(QStringLiteral("32000"));
    dialog.OnOK();
    // GetData fills one entry for each id given to SetData, so the array needs room for two.
    int32 back[2] = {};
    int32 kind = -1, maxLength = -1;
    dialog.GetData(back, &kind, &maxLength);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(maxLength, 32000);
    // The sign survives the way through the dialog, so a hidden field stays hidden.
    EXPECT_EQ(back[1], -kFieldCity);
}

TEST_F(ReportCommandsTest, AnEmptyListHasNoReport)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    // No dialog or file answer is queued: with an empty list both commands have to end at the
    // alert.
    doc->RouteCommand(kCmdTextReport);
    doc->RouteCommand(kCmdPrintReport);
    ASSERT_EQ(alerts.recorder.shown.size(), 2u);
    EXPECT_EQ(alerts.recorder.shown[0].text, "No Records in Database for print report.");
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(ReportCommandsTest, TheBulkMailVariantsNameTheirFiles)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    int32 n = 0;
    // The callback is called once for each new record until it returns false, here after 200.
    doc->Engine()->AddRecords([&](DbRecordBuffer& r) {
        if (n >= 200) return false;
        r.SetFieldText(kFieldLastName, "N" + std::to_string(n));
        // n is raised here, after the name has used it. Seven zip codes take turns, 10000 to
        // 10006, so N0 and N7 share 10000.
        r.SetFieldText(kFieldZipCode, std::to_string(10000 + n++ % 7));
        // A record added this way counts as blank until the flag is cleared, even when its fields
        // are filled.
        r.SetFlag(kRecordBlank, false);
        return true;
    });
    doc->RefreshRecordList(2);
    SetOrder(doc->Header().reportOrder, {kFieldLastName});
    for (int32 kind : {0, 1}) {
        // The presort dialog comes before the report dialog, so its answer is queued first.
        dialogs.Answer([](QDialog& d) {
            Ctl<QRadioButton>(d, CDlgBulkMailSort::IdStandard)->setChecked(true);
            return FwDialog::IdOk;
        });
        AnswerReport(kind, 100);
        // The picker is cancelled, so no file is written; the name it suggested is still in the
        // recorded request.
        picker.Answer(std::nullopt);
        doc->RouteCommand(kCmdBulkMailReport);
        EXPECT_EQ(picker.requests.back().fileName, kind == 0 ? "d_bulk_tab" : "d_bulk_rost");
    }
    EXPECT_TRUE(doc->IsBulkMailMode());
    // Cancelling the presort ends the command.
    dialogs.Answer(FwDialog::IdCancel);
    // An unchanged count shows that the command never got as far as asking for a file.
    const size_t asked = picker.requests.size();
    doc->RouteCommand(kCmdBulkMailReport);
    EXPECT_EQ(picker.requests.size(), asked);
    EXPECT_TRUE(dialogs.AllAnswered());
}

// Prints thirty short records on a page only 200 high, so a report needs several pages. The
// database is filled once here, and each test chooses the fields and the kind of report.
class PrintedReportTest : public ReportCommandsTest {
protected:
    static constexpr int32 kWidth = 800;
    static constexpr int32 kHeight = 200;
    void SetUp() override
    {
        ReportCommandsTest::SetUp();
        doc = Db();
        ASSERT_TRUE(doc);
        for (int i = 0; i < 30; ++i)
            AddFields(*doc, {{kFieldLastName, "Name" + std::to_string(10 + i)}, {kFieldCity, "Town"}});
        doc->RefreshRecordList(2);
    }
    // Returns 0 when the report was printed and 1 when it was given up. The line length is fixed
    // at 100.
    int32 Run(int32 kind, std::vector<int32> ids, ReportPrinter& printer)
    {
        return doc->RunPrintReport(dc, job, kind, 100, ids, &printer);
    }
    // The order of these members matters: dc holds a pointer to device, so device is made before
    // it and destroyed after it.
    plat::RecordingDevice device{kWidth, kHeight, true, 96};
    plat::Dc dc{&device};
    RecordingJob job;
    std::unique_ptr<CDBDocument> doc;
};

TEST_F(PrintedReportTest, ThePageTextStandsAtTheRightEdgeAndPagesFollowTheRecords)
{
    ReportPrinter printer(dc, job);
    printer.SetTrace(true);
    ASSERT_EQ(Run(0, {kFieldLastName, kFieldCity}, printer), 0);
    const auto pages = Pages(printer);
    ASSERT_GE(pages.size(), 2u); // thirty records do not fit on a page this short
    EXPECT_EQ(pages[0], "Page 1  ");
    EXPECT_EQ(pages[1], "Page 2  ");
    for (const auto& t : printer.Trace())
        if (t.text.rfind("Page ", 0) == 0) {
            // The two blanks at the end belong to the text, so its measured width, blanks
            // included, ends exactly at the page's right edge.
            EXPECT_EQ(t.x + t.width, kWidth) << t.text;
        }
    EXPECT_EQ(job.log.front(), "StartDoc d.dbl");
    EXPECT_EQ(job.log.back(), "EndDoc");
    // Starts and ends are both compared with the number of page texts, so a page left open or
    // printed without its text would show.
    EXPECT_EQ(std::count(job.log.begin(), job.log.end(), "StartPage"), int(pages.size()));
    EXPECT_EQ(std::count(job.log.begin(), job.log.end(), "EndPage"), int(pages.size()));
    // Every record is printed once, in list order.
    std::vector<std::string> names;
    for (const auto& t : printer.Trace())
        if (t.text.rfind("Name", 0) == 0) names.push_back(t.text);
    // The city is "Town" in these records, so texts that begin with "Name" are last names only.
    // Comparing with the list catches a record lost or printed twice at a page break.
    EXPECT_EQ(names, ListField(*doc, kFieldLastName));
}

TEST_F(PrintedReportTest, AWideReportIsSlicedOrCutOrAborted)
{
    // Long values in many fields make the line wider than the page.
    AddFields(*doc, {{kFieldLastName, "NameWide"}, {kFieldCompany, std::string(60, 'c')}, {kFieldStreet, std::string(60, 's')},
                     {kFieldCity, std::string(40, 't')}});
    doc->RefreshRecordList(2);
    const std::vector<int32> ids = {kFieldLastName, kFieldCompany, kFieldStreet, kFieldCity};

    // The answer to the question about splitting is queued before the run, which asks it while
    // printing.
    alerts.recorder.Answer(plat::kAnswerYes);
    ReportPrinter sliced(dc, job);
    sliced.SetTrace(true);
    ASSERT_EQ(Run(0, ids, sliced), 0);
    ASSERT_GT(sliced.PagesAcross(), 1);
    const auto pages = Pages(sliced);
    // The first number is the row of pages and the second the slice across, so the second sheet is
    // still page 1.
    EXPECT_EQ(pages[0], "Page 1-1  ");
    EXPECT_EQ(pages[1], "Page 1-2  ");
    // The band is printed again with the origin moved by the page width less two blanks.
    const int32 shift = kWidth - sliced.TwoBlanks();
    std::vector<std::pair<int32, int32>> first;  // page 1: (x, y) of the first record's texts
    std::vector<std::pair<int32, int32>> second; // page 2
    for (const auto& t : sliced.Trace()) {
        if (t.text.rfind("Name", 0) != 0) continue;
        if (t.page == 1) first.push_back({t.x, t.y});
        if (t.page == 2) second.push_back({t.x + shift, t.y});
    }
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(alerts.recorder.shown.back().text,
              "Resulting string lengths exseed the page width. \nSplit into several pages?");

    // The job is shared by all three runs, so its log is emptied before each new one.
    job.log.clear();
    alerts.recorder.Answer(plat::kAnswerNo);
    ReportPrinter cut(dc, job);
    cut.SetTrace(true);
    ASSERT_EQ(Run(0, ids, cut), 0);
    EXPECT_EQ(Pages(cut)[0], "Page 1  ");
    // One page text for each finished page, numbered without a slice: the part beyond the right
    // edge is not printed on further sheets.
    EXPECT_EQ(Pages(cut).size(), size_t(std::count(job.log.begin(), job.log.end(), "EndPage")));

    job.log.clear();
    alerts.recorder.Answer(plat::kAnswerCancel);
    ReportPrinter cancelled(dc, job);
    cancelled.SetTrace(true);
    EXPECT_EQ(Run(0, ids, cancelled), 1);
    // The question comes after the first page has been started, so Cancel aborts a job with an
    // open page: neither EndPage nor EndDoc may follow.
    EXPECT_EQ(job.log, (std::vector<std::string>{"StartDoc d.dbl", "StartPage", "AbortDoc"}));
    EXPECT_TRUE(cancelled.Trace().empty());
}

TEST_F(PrintedReportTest, StoppingWhileMeasuringAbortsTheJob)
{
    // Nothing is handed this object; it works by being alive, so it has to outlast the run.
    StoppingDbUi ui(1);
    ReportPrinter printer(dc, job);
    printer.SetTrace(true);
    EXPECT_EQ(Run(1, {kFieldLastName}, printer), 1);
    EXPECT_EQ(job.log.back(), "AbortDoc");
    EXPECT_EQ(std::count(job.log.begin(), job.log.end(), "EndDoc"), 0);
    // An empty trace shows that the stop came in the measuring pass, before any text was printed.
    EXPECT_TRUE(printer.Trace().empty());
    ASSERT_FALSE(ui.windows.empty());
    EXPECT_EQ(ui.windows[0].text, "Testing...");
}

TEST_F(PrintedReportTest, ThePdfPrinterGetsTheReport)
{
    const std::string target = Path("report.pdf");
    // The device moves into pdfDc below, so this plain pointer is kept to ask for its pages. It is
    // valid only as long as pdfDc lives.
    plat::PdfPrintDevice* pdf = nullptr;
    auto owned = std::make_unique<plat::PdfPrintDevice>(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()), target);
    pdf = owned.get();
    plat::Dc pdfDc(std::move(owned));
    DcReportJob pdfJob(pdfDc);
    // No printer is passed here, so the call makes do without one, and the job draws on the same
    // Dc as the report.
    EXPECT_EQ(doc->RunPrintReport(pdfDc, pdfJob, 1, 100, {kFieldLastName, kFieldCity}), 0);
    EXPECT_GE(pdf->PagesDone(), 1);
    QFile file(QString::fromStdString(target));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

// ---- Merge and split ----

TEST_F(ReportCommandsTest, MergeCopiesLiveRecordsWithBothMemosAndRefusesOpenDatabases)
{
    {
        // The source lives only in this block, so it is closed before the merge opens its file; a
        // database still open is refused, as the end of the test shows.
        auto source = Db("src.dbl");
        ASSERT_TRUE(source);
        DatabaseEngine& e = *source->Engine();
        AddWithNotes(*source, {{kFieldLastName, "Ann"}}, "a note");
        // Lets go of Ann's record, so that the fields filled next are saved as a new one, which
        // kSaveAdded confirms.
        e.ForgetCurrentRecord();
        e.Current().SetFieldText(kFieldLastName, "Pic");
        const char picture[] = "\xFF\xD8 not really a jpeg";
        // The size leaves out the literal's terminator, so the picture is stored as its bare
        // bytes.
        MemoryHandle h = NewHandleFromBytes(picture, sizeof picture - 1);
        ASSERT_TRUE(e.Current().WriteMemo(kFieldImage, h, kMemoKindPicture, int32(plat::FourCC("JPEG"))));
        // WriteMemo does not take the handle over; it is still the test's to dispose.
        DisposeHandle(&h);
        ASSERT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
        AddFields(*source, {{kFieldLastName, "Gone"}});
        ASSERT_EQ(e.DeleteCurrentRecord(false), 1);
        // A blank record (added and never edited).
        e.AddRecords([n = 0](DbRecordBuffer&) mutable { return n++ == 0; });
    }
    auto doc = Db();
    ASSERT_TRUE(doc);
    // The offset identifies the record even when its number in the list changes.
    const int32 own = AddFields(*doc, {{kFieldLastName, "Own"}});
    doc->RefreshRecordList(2);
    ASSERT_TRUE(doc->Engine()->GotoRecord(0, true, true));
    picker.Answer(Path("src.dbl"));
    doc->RouteCommand(kCmdMergeDatabase);
    // The record that was current stays current, with its place in the grown list.
    EXPECT_EQ(doc->Engine()->CurrentOffset(), own);
    // Numbers start at 0: Own was 0 in a list of one and is 1 between Ann and Pic. The deleted
    // record and the blank one were not copied.
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 1);
    EXPECT_EQ(FieldOfCurrent(*doc, kFieldLastName), "Own");
    EXPECT_EQ(LastNames(*doc), (std::vector<std::string>{"Ann", "Own", "Pic"}));
    DatabaseEngine& e = *doc->Engine();
    ASSERT_TRUE(e.GotoRecord(0, false, true));
    // Seven bytes for six letters: the note is stored with its terminating zero, which the longer
    // length takes from the literal. The picture below has none.
    EXPECT_EQ(e.Current().GetFieldValueBytes(kFieldNotes, false, nullptr, nullptr), std::string("a note", 7));
    ASSERT_TRUE(e.GotoRecord(2, false, true));
    int32 kind = 0, extra = 0;
    EXPECT_EQ(e.Current().GetFieldValueBytes(kFieldImage, false, &kind, &extra), "\xFF\xD8 not really a jpeg");
    EXPECT_EQ(kind, kMemoKindPicture);
    EXPECT_EQ(uint32(extra), plat::FourCC("JPEG"));

    // The database itself and another open one are held unshared: refused, nothing changes.
    auto open = Open("src.dbl");
    ASSERT_TRUE(open);
    // The first name is the merging database itself, the second the one just opened.
    for (const char* name : {"d.dbl", "src.dbl"}) {
        SCOPED_TRACE(name);
        alerts.recorder.shown.clear();
        picker.Answer(Path(name));
        doc->RouteCommand(kCmdMergeDatabase);
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        EXPECT_NE(alerts.recorder.shown[0].text.find("32"), std::string::npos) << alerts.recorder.shown[0].text;
        EXPECT_EQ(doc->Engine()->GetRecordCount(), 3);
    }
}

// Merge and split on a full disk say the disk is full, with the code the failed write gave: the
// merging database's memo file, and the split's new record file and new memo file.
TEST_F(ReportCommandsTest, MergeAndSplitOnAFullDiskSayTheDiskIsFull)
{
    {
        auto source = Db("src.dbl");
        ASSERT_TRUE(source);
        AddWithNotes(*source, {{kFieldLastName, "Ann"}}, "a note");
    }
    auto doc = Db();
    ASSERT_TRUE(doc);
    AddWithNotes(*doc, {{kFieldLastName, "Own"}}, "own note");
    doc->RefreshRecordList(2);
    const struct {
        const char* what;
        const char* full; // the file that cannot grow (made empty first when missing)
        uint32 command;
        const char* chosen;
        const char* after; // what the alert says after the disk is full
    } cases[] = {
        {"a merge into a full memo file", "d.mbl", kCmdMergeDatabase, "src.dbl", "\nNo record was added."},
        {"a split into a full record file", "part.dbl", kCmdSplitDatabase, "part.dbl", ""},
        {"a split into a full memo file", "part.mbl", kCmdSplitDatabase, "part.dbl", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file that is already there, such as the memo file holding the own note, must keep its
        // content, so only a missing one is created.
        if (!QFile::exists(QString::fromStdString(Path(c.full)))) {
            QFile made(QString::fromStdString(Path(c.full)));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        alerts.recorder.shown.clear();
        {
            // The full disk lasts only for this block, so the checks below read the database under
            // normal conditions.
            plat::ScopedFullDisk full(Path(c.full));
            picker.Answer(Path(c.chosen));
            doc->RouteCommand(c.command);
        }
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        EXPECT_EQ(alerts.recorder.shown[0].text, std::string("I/O File error. [39]  \nThe disk is full.") + c.after);
        // In all three cases the open database keeps its single record: a failed merge adds
        // nothing, and a failed split does not touch its source.
        EXPECT_EQ(LastNames(*doc), (std::vector<std::string>{"Own"}));
    }
}

TEST_F(ReportCommandsTest, SplitWritesTheListWithTheSourcesSettings)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    AddWithNotes(*doc, {{kFieldLastName, "Smith"}}, "smith's note");
    AddFields(*doc, {{kFieldLastName, "Jones"}});
    AddFields(*doc, {{kFieldLastName, "Smythe"}});
    // Field names are indexed by field id less one, like the orders. The renamed field and the
    // export order are the settings looked for in the new file.
    plat::SetSlotText(doc->Header().fieldNames[kFieldUserField1 - 1], kDbNameSize, "Member");
    SetOrder(doc->Header().exportOrder, {kFieldCity, kFieldLastName});
    doc->RefreshRecordList(2);
    dialogs.Answer([](QDialog& d) {
        // "Sm" matches the beginning of Smith and Smythe but not Jones, so the search leaves two
        // of three records in the list.
        SetEdit(d, CDlgFindOne::EditIdOf(kFieldLastName), "Sm");
        return FwDialog::IdOk;
    });
    doc->RouteCommand(kCmdFindAll);
    picker.Answer(Path("part.dbl"));
    doc->RouteCommand(kCmdSplitDatabase);
    EXPECT_EQ(picker.requests.back().fileName, "d_spl");
    EXPECT_EQ(LastNames(*doc), (std::vector<std::string>{"Smith", "Smythe"}));
    // The list holds two records and the file still three: the split writes what is listed and
    // removes nothing from the source.
    EXPECT_EQ(doc->Engine()->GetRecordsInFile(), 3); // the source is unchanged

    auto part = Open("part.dbl");
    ASSERT_TRUE(part);
    EXPECT_EQ(LastNames(*part), (std::vector<std::string>{"Smith", "Smythe"}));
    EXPECT_EQ(part->Engine()->GetRecordsInFile(), 2);
    EXPECT_EQ(plat::SlotText(part->Header().fieldNames[kFieldUserField1 - 1]), "Member");
    EXPECT_TRUE(std::equal(std::begin(part->Header().exportOrder), std::end(part->Header().exportOrder),
                           std::begin(doc->Header().exportOrder)));
    EXPECT_EQ(part->Header().activeSearches, doc->Header().activeSearches);
    // Smith comes first in the new list. The 13 bytes expected are the note's twelve and its
    // terminating zero.
    ASSERT_TRUE(part->Engine()->GotoRecord(0, false, true));
    EXPECT_EQ(part->Engine()->Current().GetFieldValueBytes(kFieldNotes, false, nullptr, nullptr),
              std::string("smith's note", 13));
    EXPECT_FALSE(part->Engine()->IsDamaged());

    // A database without records has an empty list, so the split ends with an alert; no file
    // answer is queued for it.
    auto empty = Db("e.dbl");
    ASSERT_TRUE(empty);
    empty->RouteCommand(kCmdSplitDatabase);
    EXPECT_EQ(alerts.recorder.shown.back().text, "No Records for split...");
}

TEST_F(ReportCommandsTest, ASplitStopsAtTheFirstFailedAppendAndKeepsWhatWasWritten)
{
    auto doc = Db();
    ASSERT_TRUE(doc);
    for (const char* name : {"Ann", "Bea", "Cid", "Dee", "Eve"}) AddFields(*doc, {{kFieldLastName, name}});
    doc->RefreshRecordList(2);
    // Writes to the source's own record file are told apart by this handle and passed through
    // uncounted.
    const FileHandle own = doc->Engine()->RecordFile();
    int32 writes = 0;
    // The third record written into the new file meets a full disk.
    const RecordWriteFunction previous = SetRecordWriteFunction(
        [&](FileHandle file, int32 offset, const void* data, int32 size) -> int32 {
            // The counter moves only for files other than the source, because && skips it for the
            // source's handle. Only the third such write fails and later ones would succeed, so a
            // split that carried on after Cid would leave Dee and Eve in the new file.
            if (file != own && ++writes == 3) return plat::kErrHandleDiskFull;
            return WriteFileAt(file, offset, data, size);
        });
    alerts.recorder.shown.clear();
    picker.Answer(Path("part.dbl"));
    doc->RouteCommand(kCmdSplitDatabase);
    // The replacement refers to locals of this test, so the previous function is put back before
    // the new file is opened and read.
    SetRecordWriteFunction(previous);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u); // the first failure, once
    EXPECT_EQ(alerts.recorder.shown[0].icon, plat::AlertIcon::Error);
    auto part = Open("part.dbl");
    ASSERT_TRUE(part);
    EXPECT_EQ(LastNames(*part), (std::vector<std::string>{"Ann", "Bea"}));
    // The failed append must leave the new file sound, with a record count that matches the two
    // records written.
    EXPECT_FALSE(part->Engine()->IsDamaged());
}

} // namespace
