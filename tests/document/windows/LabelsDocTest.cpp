// The label document: a new document, the undo holder, ruler units, command updates, the path,
// and the timed autosave.
#include "app/LabelsView.h"
#include "document/LabelsDoc.h"

#include "document/Autosave.h"
#include "document/CurrPageMng.h"
#include "document/Pages.h"
#include "document/UndoHolder.h"
#include "platform/Alerts.h"
#include "platform/framework/FwTimers.h"
#include "support/TFileMng.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts ClearUndo calls, so a test can tell which holder the document told to drop its record and
// how often.
struct CountingHolder : UndoHolder {
    void ClearUndo() override { ++clears; }
    int clears = 0;
};

// A document whose saves are counted instead of written.
class CountingDoc : public CLabelsDoc {
public:
    // Reports success without touching the disk, so a save started by the autosave timer shows up
    // as a count and leaves no file behind.
    bool OnSaveDocument(const std::string&) override
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

TEST(LabelsDocTest, NewDocumentHasOnePageAndNoShownPage)
{
    auto doc = std::make_unique<CLabelsDoc>();
    EXPECT_EQ(doc->State(), CLabelsDoc::kStateConstructed);
    EXPECT_EQ(doc->ViewState().notFound, 1);
    EXPECT_EQ(doc->LabelFile(), kInvalidFileHandle);
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->State(), CLabelsDoc::kStateNew);
    EXPECT_EQ(doc->Version(), 12);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_FALSE(doc->HasShownPage());
    EXPECT_EQ(doc->GetCurrentPageNumber(), kNoPageNumber);
    EXPECT_EQ(doc->GetShownSide(1), -1);
    EXPECT_TRUE(doc->SwapFile()->IsReady());
    EXPECT_EQ(doc->Settings().pasteboardWidth, 432) << "the built-in 2.0 x 3.5 inch label";
    EXPECT_EQ(doc->Settings().nonprintRight, 0);
    PageRecord r;
    doc->Pages()->GetPageRecord(0, &r);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.id, 1);

    // The view-less first update shows the first page.
    doc->InitialUpdate();
    // Ready is added to the state the document already had, so a new document still reads as new
    // after its first update.
    EXPECT_EQ(doc->State(), CLabelsDoc::kStateNew + CLabelsDoc::kStateReady);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
}

TEST(LabelsDocTest, UndoHolderRulerUnitsUpdatesAndPath)
{
    CLabelsDoc doc;
    CountingHolder a, b;
    EXPECT_TRUE(doc.SetUndoTool(&a));
    EXPECT_TRUE(doc.SetUndoTool(&b));
    // Setting the first holder clears nothing, because there was none before it. Replacing a by b
    // clears a once, and setting null clears b in the same way.
    EXPECT_EQ(a.clears, 1) << "the old holder drops its record";
    EXPECT_TRUE(doc.SetUndoTool(nullptr));
    EXPECT_EQ(b.clears, 1);
    EXPECT_EQ(doc.UndoTool(), nullptr);

    doc.SetRulerUnits(3, 1);
    EXPECT_EQ(doc.Settings().horizontalRulerUnit, 3);
    EXPECT_EQ(doc.Defaults().horizontalMeasure, 3);
    EXPECT_EQ(doc.Defaults().verticalMeasure, 1);
    EXPECT_EQ(doc.GetRulerOriginX(), 0);

    FwCmdUI save(CLabelsDoc::IdFileSave);
    doc.OnCmdMsg(CLabelsDoc::IdFileSave, FwCmdCode::Update, &save);
    EXPECT_FALSE(save.enabled);
    doc.SetModifiedFlag(true);
    // A fresh FwCmdUI is used for the second query, so the enabled flag seen there comes from this
    // update and not from the first one.
    FwCmdUI save2(CLabelsDoc::IdFileSave);
    doc.OnCmdMsg(CLabelsDoc::IdFileSave, FwCmdCode::Update, &save2);
    EXPECT_TRUE(save2.enabled);

    TLabel_2 label;
    SetLabelText(label.itemNumber, kLabelItemNumberSize, "8160");
    SetLabelText(label.name, kLabelNameSize, "Address");
    doc.ApplyLabelType(label);
    FwCmdUI pane(CLabelsDoc::IdLabelTypePane);
    doc.OnCmdMsg(CLabelsDoc::IdLabelTypePane, FwCmdCode::Update, &pane);
    EXPECT_EQ(pane.text, "8160  Address");

    doc.SetPathName("/labels/Sheet.lbl", false);
    // The directory keeps its closing slash and the extension its dot, so the three parts joined
    // give the path again: "/labels/" + "Sheet" + ".lbl".
    EXPECT_STREQ(doc.GetPathSpec().directory, "/labels/");
    EXPECT_STREQ(doc.GetPathSpec().name, "Sheet");
    EXPECT_STREQ(doc.GetPathSpec().extension, ".lbl");
    EXPECT_EQ(doc.PathName(), "/labels/Sheet.lbl");
}

TEST(LabelsDocTest, ASaveWhereNoFileCanBeMadeFailsAndKeepsTheDocumentModified)
{
    plat::ScopedAlertRecorder alerts;
    CLabelsDoc doc;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument("/proc/self/never.lbl"));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    // rfind with position 0 matches at the start alone, so this tests how the alert begins and
    // leaves the rest of its text open.
    EXPECT_EQ(alerts.recorder.Last().text.rfind("Drive is locked.", 0), 0u);
    EXPECT_EQ(doc.LabelFile(), kInvalidFileHandle);
}

class AutosaveTest : public ::testing::Test {
protected:
    // The timer scale outlives a single test, so it goes back to 1.0 here and a scaled run does
    // not speed up the timers of the next one.
    void TearDown() override { FwSetTimerScale(1.0); }
    static void RunFor(int ms)
    {
        // Timers fire while events are processed, so a plain sleep would let none of them through.
        // The loop pumps events in slices of up to 5 ms until the time has passed.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(AutosaveTest, TableTimersAndSaves)
{
    std::vector<std::unique_ptr<CountingDoc>> docs;
    for (int i = 0; i < kAutosaveSlots + 1; ++i) docs.push_back(std::make_unique<CountingDoc>());
    // Timers are counted against this starting value, so timers already running on the thread do
    // not disturb the checks.
    const int before = FwThreadTimerCount();
    for (int i = 0; i < kAutosaveSlots; ++i) {
        StartAutosave(docs[size_t(i)].get(), 10);
        EXPECT_NE(FindAutosaveTimer(docs[size_t(i)].get()), 0u);
    }
    // The 21st slot is refused and its timer not kept.
    StartAutosave(docs.back().get(), 10);
    EXPECT_EQ(FindAutosaveTimer(docs.back().get()), 0u);
    EXPECT_EQ(FwThreadTimerCount(), before + kAutosaveSlots);

    // A restart replaces the timer.
    const uint32 old = FindAutosaveTimer(docs[0].get());
    StartAutosave(docs[0].get(), 5);
    const uint32 renewed = FindAutosaveTimer(docs[0].get());
    EXPECT_NE(renewed, 0u);
    EXPECT_NE(renewed, old);
    // The old timer id must stop leading to the document, or a late tick of it would still save.
    EXPECT_EQ(FindAutosaveDocument(old), nullptr);
    EXPECT_EQ(FindAutosaveDocument(renewed), docs[0].get());
    EXPECT_EQ(FwThreadTimerCount(), before + kAutosaveSlots);

    // 0 minutes stops it; a destroyed document takes its timer with it.
    StartAutosave(docs[0].get(), 0);
    EXPECT_EQ(FindAutosaveTimer(docs[0].get()), 0u);
    docs.resize(3);
    // Documents 0 to 2 are left after the resize. Document 0 was stopped above, so two timers
    // remain.
    EXPECT_EQ(FwThreadTimerCount(), before + 2);
    docs.clear();
    EXPECT_EQ(FwThreadTimerCount(), before);

    EXPECT_EQ(AutosavePeriod(1), 60000u);
    EXPECT_EQ(AutosavePeriod(-5), 0u);
    // INT32_MAX minutes times 60000 does not fit 32 bits, so the period is held at the maximum. A
    // negative number of minutes gives 0, which means no timer.
    EXPECT_EQ(AutosavePeriod(INT32_MAX), uint32(kMaxAutosavePeriodMs));
}

TEST_F(AutosaveTest, ScaledTimerSavesDocumentsWithAFileOnly)
{
    FwSetTimerScale(0.0005); // a minute in 30 ms
    CountingDoc named, untitled;
    named.SetPathName("/labels/auto.lbl", false);
    StartAutosave(&named, 1);
    StartAutosave(&untitled, 1);
    // 200 ms covers about six scaled minutes of 30 ms. The check below asks for one save at least,
    // so a slow machine does not fail it.
    RunFor(200);
    EXPECT_GE(named.saves, 1);
    EXPECT_EQ(untitled.saves, 0) << "no Save As from a timer";
    StopAutosave(&named);
    StopAutosave(&untitled);
    EXPECT_EQ(FindAutosaveTimer(&named), 0u);
}

} // namespace

namespace {

// New pasteboard percentages take effect at once; with reload the page comes back on screen.
TEST(LabelsDocPreferences, ApplyingThemResizesThePasteboardAndKeepsThePage)
{
    auto doc = std::make_unique<CLabelsDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    doc->InitialUpdate();
    const int32 before = doc->Settings().pasteboardWidth;
    doc->Defaults().pasteboardWidthPercent = 200;
    doc->ApplyPreferences(true);
    EXPECT_GT(doc->Settings().pasteboardWidth, before);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
    EXPECT_TRUE(doc->HasShownPage());

    // The view scrolls by the preferred step.
    CLabelsView view;
    doc->SetView(&view);
    doc->Defaults().scrollSpeed = 48;
    doc->ApplyPreferences(false);
    EXPECT_EQ(view.scrollLine, 48);
    // The view is declared after the document and is destroyed first, so the document must let go
    // of it here or it would hold a dangling pointer.
    doc->SetView(nullptr);
}

} // namespace
