// Print Preview and Find/Replace from a label window of the started program: the preview draws
// through the label view's pushed context and the window shows its page again afterwards; the
// find command waits for the text tool.
#include "app/ChildFrame.h"
#include "app/LabelDocTemplate.h"
#include "app/LabelsView.h"
#include "dialogs/PrintPreview.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwModal.h"
#include "tests/app/AppTestKit.h"
#include "tests/dialogs/MergeTestKit.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using apptest::AppTest;
using apptest::Settle;

// Fixture whose tests begin with one label document already open in a frame of known size.
class PrintPreviewApp : public AppTest {
protected:
    // Starts the program without a file and sends New Label with a chooser that answers by itself.
    // Returns null when the start fails or the active document is not a CLabelsDoc, so a test must
    // assert the result before using it.
    CLabelsDoc* NewLabel()
    {
        Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
        if (!Start({}, false)) return nullptr;
        Frame()->resize(640, 480);
        Services().runLabelChooser = [](CLabelsApp& a) {
            // The sizes fill a sheet exactly: 2 x 0.1875 + 3 x 2.625 + 2 x 0.125 = 8.5 inches
            // across, and 2 x 0.5 + 10 x 1.0 = 11 inches down.
            TLabel_2 l;
            l.width = 2.625;
            l.height = 1.0;
            l.topMargin = 0.5;
            l.leftMargin = 0.1875;
            l.horizontalSpacing = 0.125;
            l.across = 3;
            l.down = 10;
            l.unit = 1; // inches
            a.PendingLabelType.Copy(l);
            return true;
        };
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        return dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
    }
};

} // namespace

TEST_F(PrintPreviewApp, ThePreviewDrawsThroughTheViewAndTheWindowGetsItsPageBack)
{
    CLabelsDoc* doc = NewLabel();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->View(), nullptr);
    ASSERT_NE(mergetest::AddBlackBox(*doc, kFrameKindRect, 12), nullptr);
    // Page, context depth and zoom are read before the preview, so the checks compare with the
    // window's own state and not with fixed numbers.
    const int16 page = doc->GetCurrentPageNumber();
    const int16 depth = doc->View()->DcDepth();
    const int32 zoom = doc->GetZoomPercent();

    EXPECT_TRUE(Frame()->IsCommandEnabled(CLabelsDoc::IdPrintPreview));
    EXPECT_FALSE(Frame()->IsCommandEnabled(FwId::EditFind)) << "no text box is active";

    FwScopedModalScript script;
    int black = 0;
    // The answer runs while the dialog is open, the only time its image can be read. The result
    // goes into a captured local, because the dialog is finished when SendCommand returns.
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& preview = static_cast<CDlgPrintPreview&>(d);
        const QImage& image = preview.Sample()->Image();
        // The last cell's box: 10 + 60 and 12 + 6 points into the label at the preview's scale.
        plat::Rect r = doc->GetCellRectAt(2, 9);
        // An empty rectangle serves as a point, so the conversion yields one position to sample.
        // Cell indices count from 0, which makes (2, 9) the last of 3 across and 10 down.
        plat::Rect box{r.left + 70, r.top + 18, r.left + 70, r.top + 18};
        doc->DocToScreenRect(&box);
        // The converted point is relative to the sheet, so the sheet's corner is added to reach
        // the image pixel. The mask drops the alpha byte, which would otherwise keep black from
        // comparing equal to 0.
        black = int(image.pixel(box.left + preview.SheetRect().left, box.top + preview.SheetRect().top) & 0xFFFFFF) == 0;
        EXPECT_EQ(doc->View()->DcDepth(), depth) << "the pushed context is popped after drawing";
        return FwDialog::IdCancel;
    });
    Frame()->SendCommand(CLabelsDoc::IdPrintPreview);
    EXPECT_TRUE(script.runner.dialogs.empty());
    // The value starts at 0, so 1 also proves that the answer ran.
    EXPECT_EQ(black, 1);
    EXPECT_EQ(doc->GetCurrentPageNumber(), page);
    EXPECT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 1);
    EXPECT_EQ(doc->sheetDrawing, 255);
    EXPECT_EQ(doc->previewing, 0);
    EXPECT_EQ(doc->GetZoomPercent(), zoom) << "the window's zoom is back";
}
