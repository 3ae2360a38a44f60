// The windows' answers to what the label document asks of them (document/LabelDocWindows.h):
// the tools and commands, the text tool, the resize tasks, the clipboard store, the application's
// printer and path, the toolbars, and the Zoom, Font Replacement and print dialogs; and the
// text engine's spelling dialog (CLTxtMng::SetSpellingDialog). The build
// compiles this file into every program that links the windows (pml_labels), so the entries are
// filled in before main runs.
#include "controls/AppServices.h"
#include "app/ClipboardAccess.h"
#include "app/LabelsApp.h"
#include "app/MainFrame.h"
#include "app/tools/SelectTasks.h"
#include "app/tools/TextTool.h"
#include "dialogs/DlgSpellCheck.h"
#include "dialogs/FontReplacementDialog.h"
#include "dialogs/PageDialogs.h"
#include "dialogs/PrintRun.h"
#include "document/FUndef.h"
#include "document/LabelDocWindows.h"
#include "document/LabelsDoc.h"
#include "text/LTxtMng.h"

namespace {

// Every FrameResize value needs its own case, because the lines after the switch use the new task
// without testing it for null. The task comes back as a raw pointer that already knows its frame
// and handle.
CUndefTask* NewResizeTask(CUndefTool* tool, CFUndef& frame, int16 handle, FrameResize kind)
{
    CUndefTask* task = nullptr;
    switch (kind) {
    case FrameResize::LineEnd: task = new CResizeLineTask(tool, kTaskResize, true); break;
    case FrameResize::Picture: task = new CResizePictTask(tool, kTaskResize, true); break;
    case FrameResize::Box: task = new CResizeRectTask(tool, kTaskResize, true); break;
    }
    task->resultFrame = &frame;
    task->handle = handle;
    // Pictures and boxes give feedback in the shape of the frame's own kind; a line end keeps
    // whatever shape its task was constructed with.
    if (kind != FrameResize::LineEnd) task->feedbackShape = frame.GetKind();
    return task;
}

void InstallLabelDocWindows(LabelDocWindows& w)
{
    w.attach = [](CLabelsDoc& doc) { doc.AttachWindowParts(); };
    w.detach = [](CLabelsDoc& doc) { doc.DetachWindowParts(); };
    w.releaseToolsPage = [](CLabelsDoc& doc) { doc.ReleaseToolsPage(); };
    w.refreshToolsPage = [](CLabelsDoc& doc) { doc.RefreshToolsPage(); };
    w.selectTool = [](CLabelsDoc& doc, int16 number, int32 argument) { doc.SelectTool(number, argument); };
    // The cast gives null when the text slot is empty or holds a tool of another class, so callers
    // must test the result.
    w.textTool = [](const CLabelsDoc& doc) -> TextToolLink* { return dynamic_cast<CTextTool*>(doc.Tool(kToolText)); };
    w.newResizeTask = NewResizeTask;
    w.clipboardTextStore = []() -> CLTxtMng* {
        ClipboardAccess* clipboard = TheClipboard();
        return clipboard ? clipboard->TextStore() : nullptr;
    };
    w.printerDC = [](std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile) {
        return CLabelsApp::GetPrinterDC(dc, pdfFile);
    };
    w.printerPage = [](plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes) {
        return CLabelsApp::GetPrinterPage(paper, printable, xRes, yRes);
    };
    w.programPathSpec = [](PathSpec* spec) {
        CLabelsApp* app = CLabelsApp::Get();
        // An empty name means the path was not made yet or MakeProgramPathSpec cleared it after a
        // failure. In both cases *spec stays untouched and the answer is false.
        if (!app || app->ProgramPathSpec.name[0] == 0) return false;
        *spec = app->ProgramPathSpec;
        return true;
    };
    w.pendingLabelType = []() -> const TLabel_2* {
        CLabelsApp* app = CLabelsApp::Get();
        // The pointer leads into the application object itself, so it sees later choices of New
        // Label and must not be kept beyond that object's life.
        return app ? &app->PendingLabelType : nullptr;
    };
    w.commandFlagChanged = [](int32 index, bool on) {
        CLabelsApp* app = CLabelsApp::Get();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        if (!frame) return;
        AppServices& s = Services();
        // Only three flags reach the toolbars: 130 switches the insert-field control, 131 and 132
        // both switch the font controls. Other indexes, or a change before the main frame exists,
        // do nothing here.
        if (index == 130 && s.enableInsertField) s.enableInsertField(*frame, on);
        if ((index == 131 || index == 132) && s.enableFontControls) s.enableFontControls(*frame, on);
    };
    w.askZoomPercent = [](int32* percent) {
        CDlgZoom dialog(nullptr);
        dialog.zoomPercentage = *percent;
        if (dialog.DoModal() != FwDialog::IdOk) return false;
        *percent = dialog.zoomPercentage;
        return true;
    };
    w.offerFontReplacements = [](CLabelsDoc& doc) {
        CDlgFontReplacment dlg(nullptr);
        dlg.SetDocument(&doc);
        dlg.DoModal();
    };
    w.printLabels = [](CPrintDoc& print) { return PrintLabels(print); };
}

// The initialiser is run for its side effects; the constant itself is never read, hence
// maybe_unused.
[[maybe_unused]] const bool installed = [] {
    InstallLabelDocWindows(DocWindows());
    CLTxtMng::SetSpellingDialog([](CLTxtMng& engine, std::string_view word, int32 mode) {
        DlgSpellCheck dialog;
        dialog.SetUp(&engine, word, mode);
        dialog.DoModal();
    });
    return true;
}();

} // namespace
