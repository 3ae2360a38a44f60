// Starting the program and beginning a label.
#include "app/ChildFrame.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/Ruler.h"
#include "document/LabelCatalogue.h"
#include "document/LabelsDoc.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QFile>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace journey {
namespace {

// A first start in a program folder that cannot be written (the file layer's read-only folder,
// which stops root too): the label catalogue cannot be made. The program's own box for it stands
// over the main window, which the window system keeps below it, and has the keyboard, so Return
// closes it; the program then goes on to the chooser.
TEST_F(Journey, AnAlertDuringStartUpHasTheKeyboardAndReturnClosesIt)
{
    const QString catalogue = plat::ProgramFolder() + QString::fromLatin1(kCatalogueFileName);
    ASSERT_TRUE(QFile::remove(catalogue));
    plat::ScopedReadOnlyFolder readOnly(plat::ToCp1252(plat::ProgramFolder()));
    ExpectRealAlert("Failed to create PMLabels.dat.", [&] {
        QWidget* box = QApplication::activeModalWidget();
        QWindow* window = box->windowHandle();
        // Above the chooser it interrupted, itself above the main window.
        bool overMain = false;
        for (QWindow* under = window->transientParent(); under && !overMain; under = under->transientParent())
            overMain = under == Main().windowHandle();
        EXPECT_TRUE(overMain) << "the box is not kept above the main window";
        EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window; }))
            << "the box has not got the keyboard";
        Key(Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return !box->isVisible(); })) << "Return did not close the box";
    });
    ExpectAlert(plat::kAnswerOk, "Error reading PMLabels.dat file.");
    ExpectStartingNewLabelCancelled();
    RunProgram([&] { EXPECT_FALSE(QFile::exists(catalogue)); });
}

// A start without a file shows the splash window over the main window, which runs New Label as it
// closes; the label type chosen in "Select a Label" with the keyboard opens a label window of
// that type.
TEST_F(Journey, StartWithoutAFileShowsTheSplashThenNewLabel)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        const std::vector<std::string>& shown = ShownWindows();
        const auto splash = std::find(shown.begin(), shown.end(), "CSplashWnd");
        const auto chooser = std::find(shown.begin(), shown.end(), "CDlgLabelList2");
        EXPECT_NE(splash, shown.end()) << "no splash window among " << ::testing::PrintToString(shown);
        EXPECT_LT(splash, chooser) << "the chooser came before the splash window";
        // The main window shows after the splash window opened: the splash comes over it again,
        // so that it is not hidden under it until the chooser opens.
        const std::vector<std::string>& tops = TopWindows();
        const auto mainOnTop = std::find(tops.begin(), tops.end(), "CMainFrame");
        const auto chooserOnTop = std::find(mainOnTop, tops.end(), "CDlgLabelList2");
        EXPECT_NE(std::find(mainOnTop, chooserOnTop, "CSplashWnd"), chooserOnTop)
            << "the splash window stayed under the main window; on top in turn: " << ::testing::PrintToString(tops);

        CLabelsDoc* doc = ActiveLabelDoc();
        ASSERT_TRUE(doc);
        EXPECT_EQ(std::strncmp(doc->LabelType().itemNumber, "2110", 4), 0) << doc->LabelType().itemNumber;
        CLabelsView* view = ActiveLabelView();
        const QImage screen = ScreenImage(view);
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "label-window"));

        // Both rulers show their scale.
        for (CRuler* ruler : {view->HorizontalRuler(), view->VerticalRuler()}) {
            ASSERT_TRUE(ruler && ruler->isVisible());
            const QImage r = ScreenImage(ruler);
            EXPECT_GT(InkPixels(r, r.rect(), r.pixel(r.width() - 1, 0)), 50) << "a ruler shows no scale";
        }
        // The label's outline: 4 x 1 inches at 100 %, dark along its sides (the right one lies
        // under the printer's margin, shown grey).
        const QPoint tl = LabelPoint(0, 0), br = LabelPoint(288, 72);
        EXPECT_EQ(br - tl, QPoint(288, 72));
        auto along = [&](QPoint a, QPoint b, int darkest) {
            int n = 0, count = 0;
            for (int i = 0; i <= 20; ++i) {
                const QPoint p = a + (b - a) * i / 20;
                bool hit = false;
                for (int d = -1; d <= 1 && !hit; ++d)
                    for (int e = -1; e <= 1 && !hit; ++e) hit = qGray(screen.pixel(p + QPoint(d, e))) < darkest;
                n += hit;
                ++count;
            }
            return n == count;
        };
        EXPECT_TRUE(along(tl, QPoint(br.x() - 8, tl.y()), 100) && along(QPoint(tl.x(), br.y()), br - QPoint(8, 0), 100) &&
                    along(tl, QPoint(tl.x(), br.y()), 100) && along(QPoint(br.x(), tl.y()), br, 230))
            << "the label's outline is not on the screen; see " << SaveArtifact(screen, "view").toStdString();
    });
}

} // namespace
} // namespace journey
