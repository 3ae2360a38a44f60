#pragma once
// A picture placed on a label the way a user places one: File > Import Graphics..., the picture
// browser showing the home folder, the picture double-clicked, a rectangle dragged for it.
#include "app/MainFrame.h"
#include "dialogs/PictureBrowser.h"
#include "tests/acceptance/JourneyKit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

namespace journey {

// The picture browser's steps: `first`, then the red square it finds in the home folder,
// double-clicked.
inline DialogSteps PickRedSquare(std::function<void()> first = {})
{
    const QString picture = QDir::homePath() + QStringLiteral("/square.bmp");
    if (!QFile::exists(picture)) {
        QImage red(48, 48, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        EXPECT_TRUE(red.save(picture));
    }
    return [first](QDialog& d) {
        if (first) first();
        auto* browser = static_cast<CPictBrowserDlg*>(&d);
        CDirTreeCtrl& tree = browser->Tree();
        Click(tree.viewport(), tree.visualItemRect(tree.DesktopItem()).center());
        CPictWnd& grid = browser->PictureWindow();
        ASSERT_TRUE(WaitUntil([&] { return grid.Count() == 1; })) << "the browser does not list the picture";
        DoubleClick(grid.viewport(), QPoint(kThumbMarginX + kThumbWidth / 2, kThumbMarginY + kThumbHeight / 2));
    };
}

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
