// View Size "Other": the label document asks the Zoom dialog for the percentage, starting from
// the current one; OK applies it, Cancel changes nothing.
#include "app/ChildFrame.h"
#include "app/LabelDocTemplate.h"
#include "app/Ruler.h"
#include "dialogs/PageDialogs.h"
#include "document/LabelsDoc.h"
#include "tests/app/AppTestKit.h"

#include <QLabel>
#include <QLineEdit>

#include <string>
#include <vector>

namespace {

using apptest::AppTest;
using apptest::Settle;

// Drives the label document's custom zoom through a scripted modal dialog in a real frame window.
// The fixture opens a new label with the chooser answered in code, and the test then compares the
// document's percentage with the text in the child frame's zoom field after each dialog.
class ZoomOther : public AppTest {
protected:
    // Returns null if startup fails or the active document is not a label, so callers must check
    // before using it.
    CLabelsDoc* NewLabel()
    {
        Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
        if (!Start({}, false)) return nullptr;
        Frame()->resize(640, 480);
        // Stands in for the label chooser: it fills the pending type with a default record and
        // accepts, so this must be set before the command is sent.
        Services().runLabelChooser = [](CLabelsApp& a) {
            a.PendingLabelType.Copy(TLabel_2{});
            return true;
        };
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        return dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
    }
    // A missing child frame or label yields "(none)", which fails the comparison instead of
    // dereferencing null.
    std::string ZoomField() const
    {
        auto* child = dynamic_cast<CChildFrame*>(Frame()->ActiveChild());
        auto* label = child ? qobject_cast<QLabel*>(child->LabelBarControl(CChildFrame::IdZoomField)) : nullptr;
        return label ? label->text().toStdString() : std::string("(none)");
    }
};

TEST_F(ZoomOther, TheZoomDialogSetsThePercentageAndCancelKeepsIt)
{
    CLabelsDoc* doc = NewLabel();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetZoomPercent(), 100);
    {
        FwScopedModalScript script;
        std::string shown;
        script.runner.AnswerDialog([&](QDialog& d) {
            auto* edit = FwControl<QLineEdit>(&d, CDlgZoom::IdZoom);
            // Read before the text is overwritten, so it holds the dialog's starting value, 100.
            shown = edit ? edit->text().toStdString() : std::string();
            if (edit) edit->setText(QStringLiteral("150"));
            return FwDialog::IdOk;
        });
        doc->SetZoomLevel(kZoomOther, false);
        EXPECT_EQ(script.runner.shownDialogs, std::vector<std::string>{"CDlgZoom"});
        EXPECT_EQ(shown, "100");
    }
    EXPECT_EQ(doc->GetZoomPercent(), 150);
    EXPECT_EQ(ZoomField(), "150%");
    {
        FwScopedModalScript script;
        script.runner.AnswerDialog([](QDialog& d) {
            // Typing 300 before cancelling makes a wrongly applied value visible: the zoom must
            // stay at 150 from the first dialog.
            if (auto* edit = FwControl<QLineEdit>(&d, CDlgZoom::IdZoom)) edit->setText(QStringLiteral("300"));
            return FwDialog::IdCancel;
        });
        doc->SetZoomLevel(kZoomOther, false);
    }
    EXPECT_EQ(doc->GetZoomPercent(), 150);
    EXPECT_EQ(ZoomField(), "150%");
}

} // namespace
