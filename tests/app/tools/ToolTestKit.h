#pragma once
// A label window on a full-sheet label at 100 % (offscreen) for the drawing tools' tests: presses
// on the view, drags played through a scripted pointer, the Undo item's text and the view's
// surface.
#include "app/ChildFrame.h"
#include "app/LabelDocTemplate.h"
#include "app/LabelsView.h"
#include "app/tools/SelectTool.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/KeyState.h"
#include "platform/framework/FwCmdTarget.h"
#include "platform/framework/FwTrackSession.h"
#include "support/SystemServices.h"
#include "tests/app/AppTestKit.h"

#include <QApplication>
#include <QMouseEvent>
#include <initializer_list>
#include <string>
#include <vector>

namespace tooltest {

using apptest::AppTest;
using apptest::Settle;

inline TLabel_2 FullSheet()
{
    TLabel_2 l;
    SetLabelText(l.itemNumber, kLabelItemNumberSize, "8-11");
    SetLabelText(l.name, kLabelNameSize, "Full Sheet");
    l.width = 8.5;
    l.height = 11.0;
    l.across = 1;
    l.down = 1;
    return l;
}

struct Step {
    int32 dx = 0;
    int32 dy = 0;
    Qt::KeyboardModifiers mods = {};
};

class ToolWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        plat::KeyStates().Clear();
        Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
        ASSERT_TRUE(Start({}, false));
        Frame()->resize(800, 600);
        Services().runLabelChooser = [](CLabelsApp& a) {
            a.PendingLabelType.Copy(FullSheet());
            return true;
        };
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        doc = dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CChildFrame*>(Frame()->ActiveChild())->LabelView();
        ASSERT_NE(view, nullptr);
        pages = doc->CurrPageMng();
        doc->SetZoomLevel(kZoom100, false);
        Settle();
        // A press point in the middle of what the view shows.
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        press = {client.left + client.Width() / 2, client.top + client.Height() / 2};
    }
    void TearDown() override
    {
        plat::KeyStates().Clear();
        AppTest::TearDown();
    }

    QPoint Screen(plat::Point p) const
    {
        view->PointToDevice(&p);
        return view->mapToGlobal(QPoint(p.x, p.y));
    }
    QPoint Local(plat::Point p) const
    {
        view->PointToDevice(&p);
        return QPoint(p.x, p.y);
    }
    // A left press on the view with its own time, so that presses are double clicks only when
    // a test asks.
    void Press(plat::Point p, Qt::KeyboardModifiers mods = {}, quint64 time = 0)
    {
        clock_ = time ? time : clock_ + 10000;
        const QPoint local = Local(p);
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(local), QPointF(view->mapToGlobal(local)), Qt::LeftButton,
                      Qt::LeftButton, mods);
        e.setTimestamp(clock_);
        QApplication::sendEvent(view, &e);
    }
    void SendMouse(QEvent::Type type, plat::Point p, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
    {
        const QPoint local = Local(p);
        QMouseEvent e(type, QPointF(local), QPointF(view->mapToGlobal(local)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
        QApplication::sendEvent(view, &e);
    }
    // Presses at `press` with the current tool, moves through the steps and releases at the
    // last one; the frames on display afterwards.
    int32 Drag(const std::vector<Step>& moves, Step release)
    {
        FwScriptedTrackInput input;
        for (const Step& s : moves) input.Move(Screen({press.x + s.dx, press.y + s.dy}), s.mods);
        input.steps.push_back({{Screen({press.x + release.dx, press.y + release.dy}), false, release.mods},
                               FwTrackEnd::Released});
        FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
        Press(press);
        FwTrackSession::SetDefaultInput(old);
        return pages->FrameCountOnDisplay();
    }
    CFUndef* TopFrame() const { return pages->FrameAt(pages->FrameCountOnDisplay() - 1); }
    std::string UndoText(bool* enabled = nullptr)
    {
        FwCmdUI ui(57643);
        doc->OnUpdateEditUndo(ui);
        if (enabled) *enabled = ui.enabled;
        return ui.text;
    }
    QImage Picture() { return view->Surface().Image().copy(); }
    // The whole sheet drawn again from nothing.
    QImage FreshPicture()
    {
        pages->SetRedrawState(1);
        view->Redraw();
        view->repaint();
        return Picture();
    }

    CLabelsDoc* doc = nullptr;
    CLabelsView* view = nullptr;
    CCurrPageMng* pages = nullptr;
    plat::Point press;
    quint64 clock_ = 100000;
};

// The label window with the selection tool current, and its first label cell.
class SelectionWindowTest : public ToolWindowTest {
protected:
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        doc->SelectTool(kToolSelect, 0);
        tool = dynamic_cast<CFrameTool*>(doc->CurrentTool());
        ASSERT_NE(tool, nullptr);
        cell = pages->CellRect(0);
    }
    void Select(std::initializer_list<CFUndef*> frames)
    {
        tool->ClearSelection(false);
        for (CFUndef* f : frames) tool->SelectFrameOrGroup(f, false);
    }

    CFrameTool* tool = nullptr;
    plat::Rect cell;
};

} // namespace tooltest
