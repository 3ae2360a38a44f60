/*
 * Builds a complete label window with a filled page, keeps it open while the registered benchmarks
 * run, and turns their figures into an exit code. RunInLabelWindow sets up the environment,
 * creates the application, and only then opens a LabelWindow. The benchmarks reach that window
 * through the caller's pointer, which is set just for the length of the run. The window has to go
 * before the application object, because closing it still processes events.
 */
#pragma once
// The label window the view benchmarks work in: offscreen, a 1280 x 1024 view, a page of 100
// filled frames at 200 %.
#include "app/ChildFrame.h"
#include "bench/BenchTarget.h"
#include "bench/LabelBench.h"
#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwMdiFrame.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace pmlbench {

// Ten rows of ten; Open fails if fewer than this are on display.
constexpr int kFrames = 100;

// The three raw pointers are not deleted here. The destructor's body runs before main and
// docTemplate are destroyed, so the document closes while both still exist.
struct LabelWindow {
    FwMdiFrame main;
    std::unique_ptr<FwDocTemplate> docTemplate;
    CLabelsDoc* doc = nullptr;
    CChildFrame* child = nullptr;
    CLabelsView* view = nullptr;

    bool Open()
    {
        FwDocTemplate::Factories f;
        f.document = [] { return new CLabelsDoc; };
        f.frame = [] { return new CChildFrame; };
        f.view = [] { return new CLabelsView; };
        docTemplate = std::make_unique<FwDocTemplate>(129, "Label\nLabel\nLabel\nLabel (*.lbl)\n.lbl\nBench.Label\nLabel", f);
        // Stored before the first step that can fail, so the destructor closes the document after
        // a failed Open as well.
        doc = new CLabelsDoc;
        if (!doc->OnNewDocument()) return false;
        child = new CChildFrame;
        if (!child->Create(docTemplate.get(), doc, &main)) return false;
        main.resize(1600, 1300);
        main.show();
        child->show();
        view = child->LabelView();
        view->OnInitialUpdate();
        // The client area that leaves the view 1280 x 1024 with both bars shown.
        const QSize extra = child->size() - child->Client()->size();
        // The height of whatever lies below the view is measured: a client area 700 high with a
        // ruler of 20 and a view of 660 leaves 20. The frame's own border, in extra, is added
        // last.
        child->resize(QSize(1280 + CChildFrame::kRulerWidth + CChildFrame::ScrollBarWidth(),
                            1024 + CChildFrame::kRulerHeight + (child->Client()->height() - view->height() - CChildFrame::kRulerHeight)) +
                      extra);
        // Lets the new size take effect before the zoom is set and the frames are made.
        QApplication::processEvents();
        doc->SetZoomLevel(kZoom200, false);
        const plat::Rect cell = doc->Settings().cellRect[0];
        for (int i = 0; i < kFrames; ++i) {
            CFUndef* frame = doc->CreateFrame(kFrameKindUndef);
            if (!frame) return false;
            FrameGeometry& g = frame->Attributes().geometry;
            // Frame 37 lands 84 right of and 18 below the cell's corner. Steps of 12 and 6 around
            // frames of 10 x 5 keep neighbours from overlapping.
            g.x = cell.left + (i % 10) * 12;
            g.y = cell.top + (i / 10) * 6;
            g.width = 10;
            g.height = 5;
            frame->Attributes().fillColor = uint8(i % 16);
            frame->Attributes().backgroundColor = uint8((i * 3) % 16);
            frame->Recompute(true);
        }
        view->ScrollTo(0, 0, true);
        view->Redraw();
        view->SurfaceDc();
        // With frames out of sight the benchmarks would time less drawing than intended, so that
        // counts as a failure.
        return doc->CurrPageMng()->FrameCountOnDisplay() >= kFrames;
    }
    ~LabelWindow()
    {
        if (doc) doc->OnCloseDocument();
        QApplication::processEvents();
    }
};

// A benchmark program's main: a scratch program folder, the offscreen platform, alerts that
// only record, the window (published through `current` while the benchmarks run) and the
// targets.
inline int RunInLabelWindow(int argc, char** argv, const char* name, LabelWindow*& current,
                            const std::map<std::string, double>& targets)
{
    QTemporaryDir scratch;
    // Must come before the QApplication, which reads the platform name when it is constructed.
    UseScratchProgramFolder(scratch);
    QApplication app(argc, argv);
    plat::RecordingAlertService alerts;
    plat::SetAlertService(&alerts);
    auto window = std::make_unique<LabelWindow>();
    if (!window->Open()) {
        std::printf("TARGET FAILED: %s: the window could not be made\n", name);
        return kExitFailed;
    }
    std::printf("view %d x %d\n", window->view->width(), window->view->height());
    current = window.get();
    const int result = RunWithTargets(argc, argv, targets);
    // Cleared before the window is destroyed, so the caller is never left with a dangling pointer.
    current = nullptr;
    window.reset();
    return result;
}

} // namespace pmlbench
