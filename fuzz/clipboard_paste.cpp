// Arbitrary clipboard contents pasted into a scratch label window: the input's first byte picks
// the current tool (the selection tool, a stand-in text tool, the rectangle tool) and whether the
// store first holds copied frames or text; the second byte picks the MIME types the rest of the
// input goes out under (plain text, BMP, PNG, a metafile, the two markers, a file list), and
// markers may be this run's own with the input's bytes in place of part of them. The clipboard
// is judged, the paste table asked, the viewer drawn and the paste made; the page is emptied
// again after every input.
//
// Checked: the store never takes a marker it did not put out for its content, a paste makes at
// most the frames a clipboard can give, and the window keeps drawing.
#include "app/Clipboard.h"
#include "app/ChildFrame.h"
#include "app/LabelsView.h"
#include "app/tools/SelectTool.h"
#include "app/tools/UndefTool.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/TFileMng.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <memory>

using pmlfuzz::Check;

namespace {

class StandInTextTool : public CUndefTool {
public:
    using CUndefTool::CUndefTool;
    int16 GetToolNumber() const override { return kToolText; }
};

struct Window {
    FwMdiFrame main;
    std::unique_ptr<FwDocTemplate> docTemplate;
    CLabelsDoc* doc = nullptr;
    CChildFrame* child = nullptr;
    CLabelsView* view = nullptr;
    CTFileMng swap;
    std::unique_ptr<CClipboard> clipboard;

    Window()
    {
        FwDocTemplate::Factories f;
        f.document = [] { return new CLabelsDoc; };
        f.frame = [] { return new CChildFrame; };
        f.view = [] { return new CLabelsView; };
        docTemplate = std::make_unique<FwDocTemplate>(129, "Label\nLabel\nLabel\nLabel (*.lbl)\n.lbl\nFuzz.Label\nLabel", f);
        doc = new CLabelsDoc;
        Check(doc->OnNewDocument());
        child = new CChildFrame;
        Check(child->Create(docTemplate.get(), doc, &main));
        main.resize(700, 500);
        main.show();
        child->show();
        view = child->LabelView();
        view->OnInitialUpdate();
        QApplication::processEvents();
        doc->SetZoomLevel(kZoom100, false);
        // The engine's own paste path, without a box made active first.
        doc->RemoveTool(kToolText);
        doc->InstallTool(kToolText, new StandInTextTool(doc));
        PathSpec folder;
        Check(MakePathSpec(pmlfuzz::ScratchProgramFolder().c_str(), &folder) == 0);
        Check(swap.CreateSwapFile(&folder) == 0);
        clipboard = std::make_unique<CClipboard>(&swap, nullptr);
        SetTheClipboard(clipboard.get());
        CClipboard::SetCursorSource([] { return QPoint(-10000, -10000); });
    }
};

Window& TheWindow()
{
    pmlfuzz::ScratchProgramFolder();
    pmlfuzz::EnsureWidgetApp("fuzz_clipboard_paste");
    static Window* window = new Window;
    return *window;
}

void EmptyPage(CLabelsDoc& doc)
{
    if (auto* tool = dynamic_cast<CFrameTool*>(doc.Tool(kToolSelect))) tool->ClearSelection(false);
    CCurrPageMng* pages = doc.CurrPageMng();
    while (pages->FrameCountOnDisplay() > 0) doc.DeleteFrame(pages->FrameAt(pages->FrameCountOnDisplay() - 1));
    while (pages->GroupFrameCount() > 0) doc.DeleteFrame(pages->GroupFrameAt(pages->GroupFrameCount() - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 64 * 1024) return 0;
    Window& w = TheWindow();
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps().beeps.clear();
    CLabelsDoc& doc = *w.doc;
    CClipboard& clip = *w.clipboard;
    const uint8 how = data[0];
    const uint8 formats = data[1];
    const QByteArray payload(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    // What the store holds before the foreign data arrives.
    EmptyPage(doc);
    doc.SelectTool(kToolSelect, 0);
    if (how & 0x10) {
        CFUndef* frames[2] = {doc.CreateFrame(kFrameKindRect), doc.CreateFrame(kFrameKindOval)};
        Check(frames[0] && frames[1]);
        frames[0]->SetBounds({10, 10, 60, 40});
        frames[1]->SetBounds({30, 20, 90, 70});
        Check(clip.CopyFrames(frames, 2) == 0);
        EmptyPage(doc);
    }
    const int16 tools[] = {kToolSelect, kToolText, kToolRect, kToolSelect};
    doc.SelectTool(tools[how & 3], 0);

    // The foreign clipboard.
    auto* mime = new QMimeData;
    if (formats & 0x01) mime->setData(QStringLiteral("text/plain"), payload);
    if (formats & 0x02) mime->setData(QStringLiteral("image/bmp"), payload);
    if (formats & 0x04) mime->setData(QStringLiteral("image/png"), payload);
    if (formats & 0x08) mime->setData(QString::fromLatin1(kClipboardEmfMime), payload);
    if (formats & 0x40) mime->setData(QStringLiteral("text/uri-list"), payload);
    for (int16 kind : {CClipboard::kContentText, CClipboard::kContentFrames}) {
        const uint8 bit = kind == CClipboard::kContentText ? 0x10 : 0x20;
        if (!(formats & bit)) continue;
        QByteArray marker = payload;
        if (how & 0x20) {
            // This run's own marker with its tail replaced by the input.
            marker = clip.MarkerBytes(kind);
            const qsizetype keep = std::min<qsizetype>(marker.size(), qsizetype(how >> 6) * 14); // 42: the whole marker
            marker = marker.left(keep) + payload.left(kClipboardMarkerSize - keep);
        }
        mime->setData(QString::fromLatin1(kind == CClipboard::kContentText ? kClipboardTextMarkerMime : kClipboardFrameMarkerMime),
                      marker);
    }
    const bool ownFrames = mime->data(QString::fromLatin1(kClipboardFrameMarkerMime)) == clip.MarkerBytes(CClipboard::kContentFrames);
    const bool ownText = mime->data(QString::fromLatin1(kClipboardTextMarkerMime)) == clip.MarkerBytes(CClipboard::kContentText);
    QGuiApplication::clipboard()->setMimeData(mime);

    clip.ReadClipboardState();
    if (clip.ContentKind() == CClipboard::kContentFrames) Check(ownFrames && clip.StoredFrameCount() == 2);
    if (clip.ContentKind() == CClipboard::kContentText) Check(ownText);
    for (int16 context = 0; context < 3; ++context) (void)clip.CanPaste(context);
    (void)clip.grab();

    clip.Paste(doc);
    CCurrPageMng* pages = doc.CurrPageMng();
    Check(pages->FrameCountOnDisplay() <= 2);
    if (pages->FrameCountOnDisplay() == 2) Check(clip.ContentKind() == CClipboard::kContentFrames);
    EmptyPage(doc);
    QGuiApplication::clipboard()->clear();
    return 0;
}
