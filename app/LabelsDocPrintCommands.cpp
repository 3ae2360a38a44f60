// The label document's print commands: the four print runs with their print flags, the
// framework's print verbs, Print Preview (33441, also 57609), and the Find/Replace dialog
// (57636) with the engine it works through.
#include "app/LabelsDocCommandTable.h"
#include "app/LabelsView.h"
#include "app/tools/UndefTool.h"
#include "database/OpenDatabaseList.h"
#include "dialogs/DlgFindReplace.h"
#include "dialogs/PrintPreview.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "document/StoryTable.h"
#include "platform/framework/FwIds.h"
#include "text/LTxtMng.h"
#include "text/TextEngineHost.h"

#include <QScreen>
#include <QWidget>

void CLabelsDoc::AddPreviewAndFindCommands()
{
    // Find/Replace (57636) and 57609 are rows of the command table.
    OnCommand(IdPrintPreview, [this] { PrintPreview(); });
}

namespace {

// The print flags of one print call; all three are clear again when it ends, however it ends.
class PrintFlagScope {
public:
    PrintFlagScope(bool withoutDatabase, bool bulkMail, bool returnAddress)
    {
        PrintWithoutDatabase = withoutDatabase;
        PrintingBulkMailLabels = bulkMail;
        UseReturnAddress = returnAddress;
    }
    ~PrintFlagScope() { PrintWithoutDatabase = PrintingBulkMailLabels = UseReturnAddress = false; }
    PrintFlagScope(const PrintFlagScope&) = delete;
    PrintFlagScope& operator=(const PrintFlagScope&) = delete;
};

} // namespace

int32 CLabelsDoc::PrintCommand(uint32 id)
{
    bool withoutDatabase = false;
    bool bulkMail = false;
    bool returnAddress = false;
    switch (id) {
    case 32839: // Bulk Mail Labels
        bulkMail = true;
        break;
    case 33391: // Return Address Labels
        withoutDatabase = returnAddress = true;
        break;
    case 32838: // Sheet of Active Labels: without a database the fields show the return address
        returnAddress = GetCurrentDatabase() == nullptr;
        withoutDatabase = true;
        break;
    default: // Label From Database and the print verbs: the current database's records
        break;
    }
    PrintFlagScope flags(withoutDatabase, bulkMail, returnAddress);
    return Print();
}

void CLabelsDoc::PrintPreview()
{
    const bool database = GetCurrentDatabase() != nullptr;
    const int16 shown = GetCurrentPageNumber();
    ClosePage();
    previewing = 1;
    sheetDrawing = 0;
    int result = 0;
    {
        CDlgPrintPreview dialog(DocumentDialogParent(this));
        dialog.SetDocument(database, this);
        result = dialog.DoModal();
    }
    if (result == CDlgPrintPreview::IdOk) {
        sheetDrawing = 255;
        previewing = 0;
        Print();
    }
    sheetDrawing = 255;
    previewing = 0;
    if (shown != kNoPageNumber) ShowPage(shown, true);
    if (currPage_) {
        currPage_->MarkAllChanged();
        currPage_->SetRedrawState(2);
        currPage_->RecomputeAll();
        currPage_->ApplyAlignLinks();
        currPage_->RefreshDataFrames();
        currPage_->Redraw(false, true, false);
    }
    RepaintAll();
}

CDlgFindReplace* CLabelsDoc::FindDialog() const
{
    return findDialog_ && !findDialog_->IsClosed() ? findDialog_.data() : nullptr;
}

void CLabelsDoc::DestroyFindDialog()
{
    delete findDialog_.data();
    findDialog_ = nullptr;
}

void CLabelsDoc::OpenFindReplace()
{
    if (CDlgFindReplace* open = FindDialog()) {
        open->showNormal();
        open->Reactivate();
        return;
    }
    // A dialog closed a moment ago may still wait for its deletion: it is let go now.
    DestroyFindDialog();
    FindReplaceRecord search;
    search.wholeWord = 0;
    search.ignoreCase = 1;
    // A search replaces text the text tool's undo step knows nothing of.
    if (CUndefTool* text = Tool(kToolText)) text->ClearUndo();
    if (TextEngineHost* host = DocumentTextHost(this)) host->ClearUndo();
    auto* dialog = new CDlgFindReplace(DocumentDialogParent(this));
    dialog->SetSearch(search, this);
    findDialog_ = dialog;
    dialog->adjustSize();
    if (const QWidget* parent = dialog->parentWidget()) {
        const QRect area = parent->frameGeometry();
        dialog->move(area.center() - dialog->rect().center());
    }
    dialog->show();
}
