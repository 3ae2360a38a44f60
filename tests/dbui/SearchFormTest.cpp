/*
 * Runs searching and field renaming through the started program's own window, with real key
 * presses and menu commands instead of direct calls on a document. Each test opens a database
 * prepared on disk, acts on the form, then compares the engine's current record, the form's
 * controls and the recorded bar calls.
 */
#include "app/LabelsApp.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgUserFields.h"
#include "controls/FieldEdits.h"
#include "dbui/ViewBrowser.h"
#include "platform/SlotText.h"
#include "tests/dbui/DatabaseAppTestKit.h"
#include "tests/dbui/SearchTestKit.h"
#include "tests/dbui/WidgetInput.h"

#include <QApplication>
#include <QLabel>

#include <optional>

namespace {

using namespace dbuitest;

// The started program with a database in its window.
class SearchFormTest : public DatabaseAppTest {
protected:
    void SetUp() override
    {
        DatabaseAppTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the frame would be used after a failed start.
        if (HasFatalFailure()) return;
        Frame()->resize(1400, 1000);
        Frame()->show();
        bars.emplace(); // after start-up filled the services
    }
    CDBDocument* OpenWith(const std::vector<std::string>& names)
    {
        {
            // This first document only writes the records; it is destroyed at the end of the
            // block, before the program opens the same file.
            picker.Answer(dir.FileStd("w.dbl"));
            auto doc = std::make_unique<CDBDocument>();
            if (!doc->OnNewDocument()) return nullptr;
            for (const std::string& n : names) AddFields(*doc, {{kFieldLastName, n}});
        }
        auto* doc = dynamic_cast<CDBDocument*>(app->OpenDocumentFile(dir.FileStd("w.dbl")));
        apptest::Settle();
        return doc;
    }
    ScriptedDialogs dialogs;
    // Optional because constructing it replaces the service callbacks, which has to wait until
    // SetUp.
    std::optional<RecordedBars> bars;
};

TEST_F(SearchFormTest, CtrlBracketsOnAFieldStepThroughFindOneMatches)
{
    CDBDocument* doc = OpenWith({"Adams", "Brown", "Evans", "Hanson"});
    ASSERT_NE(doc, nullptr);
    plat::SetSlotText(doc->Header().findOneTexts[kFieldLastName - 1], kDbFindTextSize, "an");
    ASSERT_TRUE(doc->GotoRecordNumber(0, true, false));
    CFilteredEdit* city = doc->Controls().fieldEdits[kFieldCity - 1];
    ASSERT_NE(city, nullptr);
    city->setFocus();
    // From record 0, "an" skips Brown and stops at Evans, number 2; the next press reaches Hanson,
    // number 3.
    Key(city, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2);
    EXPECT_EQ(doc->Controls().fieldEdits[kFieldLastName - 1]->Text(), "Evans");
    Key(city, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 3);
    Key(city, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2);
    EXPECT_EQ(doc->ListView()->GetSelection(), 2);
}

TEST_F(SearchFormTest, RenamedUserFieldsChangeTheFormsCaptions)
{
    CDBDocument* doc = OpenWith({"Adams"});
    ASSERT_NE(doc, nullptr);
    auto* caption = qobject_cast<QLabel*>(doc->Controls().fieldCaptions[kFieldUserField3 - 1]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "UserField3");
    dialogs.Answer([](QDialog& d) {
        // Offset 2 is the third name's edit, matching the UserField3 caption.
        SetEdit(d, CDlgUserFields::IdFirstName + 2, "Spouse");
        return FwDialog::IdOk;
    });
    Frame()->SendCommand(kCmdUserFields);
    EXPECT_EQ(caption->text(), "Spouse");
    // Recording starts in SetUp, so these counts would include calls made while the database
    // opened.
    EXPECT_EQ(bars->menuRenames, 1);
    EXPECT_EQ(bars->fieldListFills, 1);
    ApplyUserFieldNames(nullptr);
}

} // namespace
