#pragma once
// What the label document asks of the program around it that is no part of the model: its tools
// and their commands, the text tool, the clipboard store, the application's printer and program
// folder, the toolbars, and the dialogs and print run a few document steps open. The program's
// windows (app/LabelDocWindows.cpp) fill every entry in before main runs, in any program that
// links them. Without them (the model alone) an entry is empty and the document goes on as
// without a window: no tools, no printer, no dialog (a question is answered Cancel).
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/Rect.h"
#include "support/FileLayer.h"

#include <functional>
#include <memory>
#include <string>

class CFText;
class CFUndef;
class CLabelsDoc;
class CLTxtMng;
class CPrintDoc;
class CUndefTask;
class CUndefTool;
struct TextStyle;

// What the text engine's host (document/FrameTextHost.h) asks of the document's text tool: the
// box it edits, its caret, its style and its undo step. The text tool implements it.
class TextToolLink {
public:
    virtual ~TextToolLink() = default;
    virtual CFText* ActiveBox() const = 0;
    virtual void ActivateBox(CFText* box, int32 flag) = 0;
    virtual void DeactivateBox(int32 flag) = 0;
    virtual void HideCaret() = 0;
    virtual void ShowCaret() = 0;
    // Drawing the story covered the caret's line; the caret is drawn again where it stands.
    virtual void CaretCovered() = 0;
    virtual void RefreshCaret() = 0;
    virtual void RebindAfterEngineEdit() = 0;
    virtual TextStyle& Style() = 0;
    virtual void SetStyleRecord(const TextStyle& style) = 0;
    virtual void SendToolTextAttributes() = 0;
    virtual void UpdateLinkedBoxes(CFText* box, bool select, bool redraw) = 0;
    virtual void RedrawToolPage() = 0;
    virtual int16 ClickKind() const = 0;
    virtual void SetFieldPosition(int32 entry) = 0;
    virtual bool PrepareUndo(int16 kind) = 0;
    virtual void ClearUndo() = 0;
};

// The resize a frame's handle starts (LabelDocWindows::newResizeTask).
enum class FrameResize { Box, Picture, LineEnd };

struct LabelDocWindows {
    // A new document's tools, its command table and its preview and find commands; a document
    // going gives its tools and find dialog back.
    std::function<void(CLabelsDoc&)> attach;
    std::function<void(CLabelsDoc&)> detach;
    // Every tool hears that the shown page goes or came.
    std::function<void(CLabelsDoc&)> releaseToolsPage;
    std::function<void(CLabelsDoc&)> refreshToolsPage;
    // CLabelsDoc::SelectTool.
    std::function<void(CLabelsDoc&, int16 number, int32 argument)> selectTool;
    // The document's text tool; null when it has none.
    std::function<TextToolLink*(const CLabelsDoc&)> textTool;
    // The tool task that resizes the frame by the handle (owned by the caller).
    std::function<CUndefTask*(CUndefTool* tool, CFUndef& frame, int16 handle, FrameResize kind)> newResizeTask;
    // The clipboard store's text engine; null without a clipboard.
    std::function<CLTxtMng*()> clipboardTextStore;

    // The application's printer (CLabelsApp::GetPrinterDC and GetPrinterPage).
    std::function<bool(std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile)> printerDC;
    std::function<bool(plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes)> printerPage;
    // The program's path as the application keeps it; false when it keeps none.
    std::function<bool(PathSpec* spec)> programPathSpec;
    // The label type New Label chose; null when there is none.
    std::function<const TLabel_2*()> pendingLabelType;
    // The toolbars follow the command flags 130, 131 and 132.
    std::function<void(int32 index, bool on)> commandFlagChanged;

    // The Zoom dialog, starting from the percentage; false on Cancel.
    std::function<bool(int32* percent)> askZoomPercent;
    // The Font Replacement dialog over the document's missing fonts.
    std::function<void(CLabelsDoc&)> offerFontReplacements;
    // The print run (its dialog, then the pages): its result.
    std::function<int32(CPrintDoc&)> printLabels;
};

// The program's one set.
LabelDocWindows& DocWindows();
