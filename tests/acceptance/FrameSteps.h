#pragma once
// Frames made as a user makes them: a palette tool dragged across the label, an Objects menu
// Place command with its dialog's OK and a click, or a picture imported into a dragged rectangle.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/PictureSteps.h"

#include <QDialog>

namespace journey {

// What a frame is made with and where (label points): a palette tool (`Tool`) dragged from
// (x0, y0) to (x1, y1), or a menu command (`Menu`) followed by a click at (x0, y0), a drag when x1
// is given; the command's dialog, where it has one, answered by `steps` (OK when none are given).
struct Making {
    const char* name;
    int16 kind;
    QStringList command;
    double x0, y0, x1, y1;
    const char* dialog = nullptr;
    DialogSteps steps = {};
};

inline QStringList Tool(const char* name) { return {QStringLiteral("tool"), QString::fromLatin1(name)}; }
inline QStringList Menu(std::initializer_list<const char*> path)
{
    QStringList out;
    for (const char* p : path) out << QString::fromLatin1(p);
    return out;
}

class FrameJourney : public PictureJourney {
protected:
    // The frame `m` makes (a text box gets `text` typed into it): the page's new last frame, or
    // null after a failure when none was made.
    CFUndef* MakeFrame(const Making& m, const QString& text)
    {
        CCurrPageMng* page = ActiveLabelDoc()->CurrPageMng();
        const int32 before = page->FrameCountOnDisplay();
        const bool tool = m.command.value(0) == QStringLiteral("tool");
        if (m.dialog) {
            if (m.steps) ExpectDialog(m.dialog, m.steps);
            else ExpectDialog(m.dialog, [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
        }
        if (tool) ChooseTool(m.command.value(1));
        else ChooseMenu(&Main(), m.command);
        if (tool || m.x1 != 0) DragOnLabel(LabelPoint(m.x0, m.y0), LabelPoint(m.x1, m.y1));
        else Click(ActiveLabelView(), LabelPoint(m.x0, m.y0));
        if (m.kind == kFrameKindText) Type(text);
        if (page->FrameCountOnDisplay() != before + 1) {
            ADD_FAILURE() << "no " << m.name << " was made";
            return nullptr;
        }
        CFUndef* frame = page->FrameAt(before);
        EXPECT_EQ(frame->GetKind(), m.kind) << "the " << m.name << " is of another kind";
        return frame;
    }
};

} // namespace journey
