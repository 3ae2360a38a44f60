#pragma once
// A picture placed on a label the way a user places one: File > Import Graphics..., the picture
// browser showing the home folder, the picture double-clicked, a rectangle dragged for it.
#include "app/MainFrame.h"
#include "tests/acceptance/JourneyKit.h"

#include <QDialog>

namespace journey {

// Journeys that place pictures.
class PictureJourney : public Journey {
protected:
    // File > Import Graphics... of the red square, placed in the rectangle dragged from `from` to
    // `to` (view positions).
    void ImportRedSquare(QPoint from, QPoint to)
    {
        ExpectDialog("CPictBrowserDlg", PickRedSquare());
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Import Graphics...")});
        DragOnLabel(from, to);
    }
};

} // namespace journey
