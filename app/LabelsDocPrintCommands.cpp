// The label document's Print Preview command (33441) and its Find/Replace command (57636) with
// the engine the find dialog works through.
#include "app/LabelsView.h"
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

namespace {

CLTxtMng* TextEngineOf(CLabelsDoc* document)
{
    CGTxtMng* stories = document ? document->Stories() : nullptr;
    return stories ? stories->TextEngine() : nullptr;
}

TextEngineHost* TextHostOf(CLabelsDoc* document)
{
    CLTxtMng* engine = TextEngineOf(document);
    return engine ? engine->Host() : nullptr;
}

QWidget* DialogParent(const CLabelsDoc* document)
{
    CLabelsView* view = document->View();
    return view ? view->window() : nullptr;
}

} // namespace

std::unique_ptr<FindReplaceEngine> MakeDocumentFindEngine(CLabelsDoc* document)
{
    return MakeTextEngineFinder([document] { return TextEngineOf(document); });
}

void CLabelsDoc::AddPreviewAndFindCommands()
{
    OnCommand(IdPrintPreview, [this] { PrintPreview(); });
    OnCommand(FwId::EditFind, [this] { OpenFindReplace(); });
    // Enabled while the text tool has an active text box.
    OnUpdate(FwId::EditFind, [this](FwCmdUI& ui) {
        const TextEngineHost* host = TextHostOf(this);
        ui.Enable(host && host->IsTextToolCurrent() && host->ActiveTextBox() != nullptr);
    });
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
        CDlgPrintPreview dialog(DialogParent(this));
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
    if (TextEngineHost* host = TextHostOf(this)) host->ClearUndo();
    auto* dialog = new CDlgFindReplace(DialogParent(this));
    dialog->SetSearch(search, this);
    findDialog_ = dialog;
    dialog->adjustSize();
    if (const QWidget* parent = dialog->parentWidget()) {
        const QRect area = parent->frameGeometry();
        dialog->move(area.center() - dialog->rect().center());
    }
    dialog->show();
}
