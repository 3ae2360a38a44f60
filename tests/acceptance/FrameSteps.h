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

// What a frame is made with and where (label points).
struct Making {
    const char* name;
    int16 kind;
    const char* tool;   // a palette tool dragged from (x0, y0) to (x1, y1)...
    const char* place;  // ...or an Objects menu command, its dialog's OK, and a click at (x0, y0);
    const char* dialog; // a picture (neither) is imported into the rectangle
    double x0, y0, x1, y1;
};

class FrameJourney : public PictureJourney {
protected:
    // The frame `m` makes (a text box gets `text` typed into it): the page's new last frame, or
    // null after a failure when none was made.
    CFUndef* MakeFrame(const Making& m, const QString& text)
    {
        CCurrPageMng* page = ActiveLabelDoc()->CurrPageMng();
        const int32 before = page->FrameCountOnDisplay();
        if (m.tool) {
            ChooseTool(QString::fromLatin1(m.tool));
            DragOnLabel(LabelPoint(m.x0, m.y0), LabelPoint(m.x1, m.y1));
            if (m.kind == kFrameKindText) Type(text);
        } else if (m.place) {
            ExpectDialog(m.dialog, [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
            ChooseMenu(&Main(), {QStringLiteral("Objects"), QString::fromLatin1(m.place)});
            Click(ActiveLabelView(), LabelPoint(m.x0, m.y0));
        } else {
            ImportRedSquare(LabelPoint(m.x0, m.y0), LabelPoint(m.x1, m.y1));
        }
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
