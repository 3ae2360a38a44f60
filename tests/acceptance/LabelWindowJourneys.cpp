// The label window as a user meets it.
#include "app/ChildFrame.h"
#include "app/LabelBar.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "platform/framework/FwControlBars.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

namespace journey {
namespace {

int FramesShown(CLabelsDoc* doc) { return doc && doc->CurrPageMng() ? doc->CurrPageMng()->FrameCountOnDisplay() : -1; }

TEST_F(Journey, ProbeCopyFocusStates)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        auto focusName = [] {
            QWidget* f = QApplication::focusWidget();
            QWindow* w = QGuiApplication::focusWindow();
            QWidget* a = QApplication::activeWindow();
            return (f ? std::string(f->metaObject()->className()) : std::string("none")) + " win " +
                   (w ? w->objectName().toStdString() + "/" + (w->isVisible() ? "vis" : "hidden") : std::string("none")) + " active " +
                   (a ? a->metaObject()->className() : "none");
        };
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        fprintf(stderr, "after draw: focus %s frames %d\n", focusName().c_str(), FramesShown(ActiveLabelDoc()));
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        fprintf(stderr, "after ^C^V: frames %d\n", FramesShown(ActiveLabelDoc()));
        ChooseTool(QStringLiteral("Pointer"));
        fprintf(stderr, "after pointer click: focus %s\n", focusName().c_str());
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        fprintf(stderr, "after ^C^V: frames %d\n", FramesShown(ActiveLabelDoc()));
        ExpectDialog("", [](QDialog& d) { fprintf(stderr, "dialog %s\n", d.metaObject()->className()); Key(Qt::Key_Escape); });
        Key(Qt::Key_Y, Qt::ControlModifier);
        fprintf(stderr, "after dialog: focus %s\n", focusName().c_str());
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        fprintf(stderr, "after ^C^V: frames %d\n", FramesShown(ActiveLabelDoc()));
        FwToolBar* palette = Main().ToolPalette();
        fprintf(stderr, "palette geom %d %d %d %d\n", palette->x(), palette->y(), palette->width(), palette->height());
        Drag(palette, QPoint(palette->width() / 2, 4), QPoint(700, 400));
        fprintf(stderr, "floating %d window %s\n", int(palette->isFloating()), palette->window()->metaObject()->className());
        ChooseTool(QStringLiteral("Pointer"));
        fprintf(stderr, "after floating pointer click: focus %s\n", focusName().c_str());
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        fprintf(stderr, "after ^C^V: frames %d\n", FramesShown(ActiveLabelDoc()));
    });
}

} // namespace
} // namespace journey
