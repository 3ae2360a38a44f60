// The label document's whole-document commands: Label Setup, the page commands and the label
// bar's page buttons, guides and rulers, Preferences, Return Address Info, Show Guides and Show
// Nonprinting Areas, Page Setup and the spelling check. Each fills its dialog from the document,
// runs it and hands an OK to the document; Cancel changes nothing.
#include "controls/AppServices.h"
#include "app/LabelsApp.h"
#include "app/LabelsDocCommandTable.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "dialogs/LabelTypeDialog.h"
#include "dialogs/PageDialogs.h"
#include "dialogs/PreferencesDialog.h"
#include "document/CurrPageMng.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "document/SheetGeometry.h"
#include "text/LTxtMng.h"

namespace {

// The shown page's number for a dialog: 0 when no page is shown.
int32 PageForDialog(int16 page) { return page == kNoPageNumber ? 0 : page; }

} // namespace

// Sorts the differences between two preference records into the follow-up work they cause. The
// three results are independent, so one OK can ask for several of them, and since only inequality
// is tested the order of the arguments does not matter.
PreferenceFollowUp ComparePreferences(const LabelDefaults& b, const LabelDefaults& a)
{
    PreferenceFollowUp f;
    f.reload = b.pasteboardWidthPercent != a.pasteboardWidthPercent ||
               b.pasteboardHeightPercent != a.pasteboardHeightPercent;
    // These settings affect the size, spacing or breaking of text lines, so the story has to be
    // laid out again.
    f.reflow = b.smallCapsPercent != a.smallCapsPercent || b.superscriptPercent != a.superscriptPercent ||
               b.subscriptPercent != a.subscriptPercent || b.tabWidth != a.tabWidth ||
               b.justification != a.justification || b.lineEnd != a.lineEnd || b.notLineEnd != a.notLineEnd;
    f.repaint = b.guideColor != a.guideColor || b.colorValue != a.colorValue || b.guidesInBack != a.guidesInBack;
    return f;
}

// The dialog edits a copy of the label type: the document's own label changes in ApplyLabelType,
// after OK.
void CLabelsDoc::LabelSetup()
{
    CDlgLabelType2 dialog(DocumentDialogParent(this));
    TLabel_2 label;
    CopyLabelType(label);
    plat::Size paper;
    plat::Rect printable;
    CLabelsApp::GetLabelPrintPage(label, &paper, &printable);
    dialog.SetPageMetrics(paper.cx, paper.cy, printable);
    dialog.label.Copy(label);
    dialog.mode = CDlgLabelType2::kModeFreeEdit;
    if (dialog.DoModal() != FwDialog::IdOk) return;
    ApplyLabelType(dialog.label);
    RefreshAfterLabelSetup();
}

void CLabelsDoc::GotoPageCommand()
{
    CDlgPageGoto dialog(DocumentDialogParent(this));
    dialog.page = PageForDialog(GetCurrentPageNumber());
    dialog.pageCount = GetPageCount();
    dialog.document = this;
    if (dialog.DoModal() != FwDialog::IdOk) return;
    pageFlag = 0;
    GoToPage(int16(dialog.page));
}

void CLabelsDoc::InsertPageCommand()
{
    CDlgPageInsert dialog(DocumentDialogParent(this));
    dialog.count = 1;
    dialog.page = PageForDialog(GetCurrentPageNumber());
    dialog.maximum = CDlgPageInsert::kMaxCount;
    dialog.position = CDlgPageInsert::kAfterPage;
    dialog.pageCount = GetPageCount();
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // An OK with a count of 0 or less inserts nothing.
    if (dialog.count < 1) return;
    const int32 after = InsertionPointFor(dialog.position, dialog.page, GetPageCount());
    // The count is held to kMaxCount before the cast, so the narrowing to int16 works on the
    // limited value.
    InsertPages(int16(after), int16(std::min(dialog.count, CDlgPageInsert::kMaxCount)), kPageKindNormal, 0);
}

void CLabelsDoc::DeletePageCommand()
{
    CDlgPageDelete dialog(DocumentDialogParent(this));
    // Both ends start at the shown page, so an immediate OK asks for that one page: with page 3
    // shown, 3 through 3.
    dialog.fromPage = dialog.throughPage = PageForDialog(GetCurrentPageNumber());
    dialog.pageCount = GetPageCount();
    if (dialog.DoModal() != FwDialog::IdOk) return;
    DeletePages(int16(dialog.fromPage), int16(dialog.throughPage));
}

void CLabelsDoc::GuideSettingsCommand()
{
    CDlgGuideSettings dialog(DocumentDialogParent(this));
    // Vertical guide lines stand every horizontal spacing, horizontal ones every vertical one.
    int32 vertical = 0, horizontal = 0;
    // Without a current page both spacings stay 0, and an OK below takes over just the two
    // switches.
    if (currPage_) currPage_->GetGuideSpacing(&vertical, &horizontal);
    dialog.horizontalSpacing = vertical;
    dialog.verticalSpacing = horizontal;
    dialog.showGuides = showGuides;
    dialog.snapToGuides = snapToGuides;
    dialog.unit = int16(kUnitInches);
    dialog.changed = 0;
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // The grid is made anew only when the dialog has set changed, which starts at 0. The
    // truncation drops fractions of a spacing, so 1440.7 becomes 1440.
    if (dialog.changed && currPage_)
        currPage_->MakeGuideGrid(plat::TruncToInt32(dialog.horizontalSpacing), plat::TruncToInt32(dialog.verticalSpacing));
    showGuides = dialog.showGuides ? 1 : 0;
    snapToGuides = dialog.snapToGuides ? 1 : 0;
    RepaintAll();
}

void CLabelsDoc::RulerSettingsCommand()
{
    CDlgRulerSettings dialog(DocumentDialogParent(this));
    dialog.horizontalUnit = defaults_.horizontalMeasure;
    dialog.verticalUnit = defaults_.verticalMeasure;
    if (dialog.DoModal() != FwDialog::IdOk) return;
    SetRulerUnits(int16(dialog.horizontalUnit), int16(dialog.verticalUnit));
}

void CLabelsDoc::Preferences()
{
    CDlgTextPreferences dialog(DocumentDialogParent(this));
    dialog.record = defaults_;
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // The comparison has to come before the assignment: afterwards both records are equal and no
    // follow-up would be found.
    const PreferenceFollowUp follow = ComparePreferences(defaults_, dialog.record);
    defaults_ = dialog.record;
    // The story is marked before ApplyPreferences and the page's redraw, so that both meet it with
    // the mark set.
    if (follow.reflow && frames_) frames_->MarkStoryForReflow(false, 0);
    ApplyPreferences(follow.reload);
    if (currPage_) {
        currPage_->SetRedrawState(2);
        if (follow.reflow) currPage_->Redraw(false, false, false);
    }
    // New text settings lay out every box again: the whole view shows them.
    if (follow.repaint || follow.reflow) RepaintAll();
    SetModifiedFlag(true);
}

void CLabelsDoc::ReturnAddressInfo()
{
    // The current database gives the user fields' names and the date order.
    auto* database = dynamic_cast<CDBDocument*>(GetCurrentDatabase());
    // Without a current database, or with one of another type, the dialog gets no field names and
    // 0 as the date order.
    RunReturnAddressInfo(database ? database->Header().fieldNames : nullptr, database ? database->VerificationMode() : 0);
    if (!currPage_) return;
    currPage_->SetRedrawState(1);
    currPage_->RefreshDataFrames();
    // The links are applied after the data frames are refreshed, and a true result has the whole
    // view repainted.
    if (currPage_->ApplyAlignLinks()) RepaintAll();
}

void CLabelsDoc::ToggleShowGuides()
{
    showGuides = showGuides ? 0 : 1;
    RepaintAll();
}

void CLabelsDoc::ToggleShowNonprinting()
{
    showNonprinting = showNonprinting ? 0 : 1;
    // The margins are brought up to date with the new flag before the view is painted.
    UpdatePrintableMargins();
    RepaintAll();
}

void CLabelsDoc::PageSetupCommand()
{
    // No result is looked at, so margins and view are refreshed even when no page setup service is
    // set.
    if (Services().pageSetup) Services().pageSetup();
    UpdatePrintableMargins();
    RepaintAll();
}

void CLabelsDoc::CheckSpelling(int32 mode)
{
    if (CLTxtMng* engine = DocumentTextEngine(this)) engine->CheckSpelling(mode);
}
