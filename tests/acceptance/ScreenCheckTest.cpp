// The screen check itself: it must see both ways in which the screen and the document part.
#include "app/LabelsView.h"
#include "platform/GdiObjects.h"

#include <string>
#include "tests/acceptance/JourneyKit.h"

namespace journey {
namespace {

TEST_F(Journey, TheScreenCheckSeesDrawnButNotShownAndShownButStale)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        ASSERT_TRUE(ScreenMatchesFullRepaint(view, "at-start"));
        const plat::Rect box{40, 40, 60, 60}; // device pixels of the view
        auto drawBox = [&] {
            plat::Dc& dc = view->SurfaceDc();
            plat::Rect logical = box;
            view->RectToLogical(&logical);
            const plat::HBrush black = plat::CreateSolidBrush(0);
            dc.FillRect(logical, black);
            plat::DeleteObject(black);
        };
        // Drawn on the retained surface and never invalidated: the screen lacks what a repaint
        // brings.
        drawBox();
        const ::testing::AssertionResult notShown = ScreenMatchesFullRepaint(view, "box");
        EXPECT_FALSE(notShown);
        EXPECT_NE(std::string(notShown.message()).find("box-drawn-not-shown"), std::string::npos) << notShown.message();
        // Drawn and shown, but the document has no such box: a repaint from the document takes it
        // away, so the screen was stale.
        drawBox();
        view->ShowChanged(box);
        Settle();
        EXPECT_EQ(InkPixels(ScreenImage(view), QRect(40, 40, 20, 20)), 400);
        const ::testing::AssertionResult stale = ScreenMatchesFullRepaint(view, "box");
        EXPECT_FALSE(stale);
        EXPECT_NE(std::string(stale.message()).find("box-shown-but-stale"), std::string::npos) << stale.message();
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "after-repaint"));
    });
}

} // namespace
} // namespace journey
