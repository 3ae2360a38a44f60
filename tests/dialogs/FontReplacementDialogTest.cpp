// The Font Replacment dialog on a document whose font table names faces that are not installed:
// what it lists and selects, Make Permanent, OK writing the working copy back, Cancel keeping the
// font check's choice.
#include "dialogs/FontReplacementDialog.h"

#include "document/FontArray.h"
#include "dialogs/FontComboBox.h"
#include "document/LogFontArray.h"
#include "document/LabelsDoc.h"
#include "platform/ByteCodec.h"
#include "platform/SlotText.h"
#include "tests/dialogs/InstalledFontsOnce.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace {

using pmltest::Installed;

// Builds small font tables from face names, lets the font check choose replacements for those not
// installed, and runs the dialog on them. Table encodes the faces and decodes them again, so a
// table is made from the stored block format. Run queues a callback and starts the modal call; the
// callback then works the controls and returns the button id that closes the dialog. The dialog
// edits a working copy, so the tests use Face to compare the caller's table before, during and
// after the run.
FontRecord Rec(const char* face)
{
    FontRecord r;
    r.fontType = kFontTypeTrueType;
    r.pitchAndFamily = 0x22;
    plat::SetSlotText(r.faceName, sizeof r.faceName, face);
    return r;
}

// A table of these faces under ids 1, 2, ..., checked against the installed faces.
CLogFontArray Table(const std::vector<const char*>& faces)
{
    plat::ByteWriter w;
    // The block is an int32 count, then an id and a record per font. Two faces A and B become 2,
    // 1, A, 2, B.
    w.I32LE(int32(faces.size()));
    int32 id = 1;
    for (const char* face : faces) {
        w.I32LE(id++);
        WriteFontRecord(w, Rec(face));
    }
    CLogFontArray t;
    EXPECT_EQ(t.DecodeBlock(w.Buffer()), 0);
    t.CheckFonts();
    return t;
}

// Without `own` this is the face in effect, with it the face the entry itself stores. For a
// missing font they differ: the first test's id 2 gives the replacement without `own` and "Pml
// Missing Face" with it. An id that is not found gives "(none)".
std::string Face(const CLogFontArray& t, int32 id, bool own = false)
{
    FontRecord r;
    const bool found = own ? t.GetEntryRecord(id, r, true) : t.GetFontRecord(id, r);
    return found ? std::string(plat::SlotText(r.faceName)) : std::string("(none)");
}

class FontReplacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test switches to a face other than the current one, so two must exist. The call also
        // builds the installed list before a test body makes its table.
        ASSERT_GT(Installed().GetSize(), 1);
        dialog.SetDocument(&doc);
    }
    // Runs the dialog on the table; `answer` works on it and gives its answer.
    int Run(CLogFontArray& table, const std::function<int(CDlgFontReplacment&)>& answer)
    {
        dialog.SetFontTable(&table);
        FwScopedModalScript script;
        // The answer must be queued before DoModal, which calls it. The cast holds because this
        // dialog is the one shown, as the name check below confirms.
        script.runner.AnswerDialog([&](QDialog& d) { return answer(static_cast<CDlgFontReplacment&>(d)); });
        const int result = dialog.DoModal();
        EXPECT_EQ(script.runner.shownDialogs, std::vector<std::string>{"CDlgFontReplacment"});
        return result;
    }
    QWidget* Control(int id) const { return FwFindControl(&dialog, id); }
    // Declared before the dialog, which is given its address, so it is destroyed after it.
    CLabelsDoc doc;
    CDlgFontReplacment dialog;
};

TEST_F(FontReplacement, MakePermanentThenOkNamesTheReplacementFace)
{
    CLogFontArray table = Table({"DejaVu Sans", "Pml Missing Face"});
    const std::string replacement = Face(table, 2);
    ASSERT_NE(replacement, "Pml Missing Face");
    ASSERT_EQ(table.Replacements().size(), 1u);

    const int result = Run(table, [&](CDlgFontReplacment& d) {
        EXPECT_EQ(d.windowTitle(), "Font Replacment");
        EXPECT_EQ(d.ListedIds(), std::vector<int32>{2});
        EXPECT_EQ(d.ReplacedBox()->count(), 1);
        EXPECT_EQ(d.ReplacedBox()->currentText(), "Pml Missing Face");
        EXPECT_EQ(d.ReplacingBox()->currentText().toStdString(), replacement);
        EXPECT_EQ(d.ReplacingBox()->currentIndex(), Installed().FindFace(replacement, kFontTypeTrueType));
        EXPECT_TRUE(Control(CDlgFontReplacment::IdMakePermanent)->isEnabled());

        // click() does nothing on a disabled button, so this path also depends on the enabled
        // state checked above.
        qobject_cast<QPushButton*>(Control(CDlgFontReplacment::IdMakePermanent))->click();
        EXPECT_EQ(d.ReplacedBox()->count(), 0);
        EXPECT_TRUE(d.ListedIds().empty());
        for (int id : {CDlgFontReplacment::IdReplacedFonts, CDlgFontReplacment::IdReplacingFonts,
                       CDlgFontReplacment::IdMakePermanent})
            EXPECT_FALSE(Control(id)->isEnabled()) << id;
        EXPECT_EQ(Face(table, 2, true), "Pml Missing Face") << "the document's table waits for OK";
        return FwDialog::IdOk;
    });
    EXPECT_EQ(result, FwDialog::IdOk);
    // OK has written the replacement into the entry itself, so nothing is left marked as replaced.
    EXPECT_EQ(Face(table, 2, true), replacement);
    EXPECT_EQ(table.Fonts().at(2).replaced, 0);
    EXPECT_TRUE(table.Replacements().empty());
    EXPECT_EQ(Face(table, 1, true), "DejaVu Sans");
}

TEST_F(FontReplacement, AnotherFaceThenCancelKeepsTheCheckChoice)
{
    CLogFontArray table = Table({"Pml Missing Face"});
    const std::string checked = Face(table, 1);
    const int result = Run(table, [&](CDlgFontReplacment& d) {
        CFontComboBox* replacing = d.ReplacingBox();
        const int other = replacing->currentIndex() == 0 ? 1 : 0;
        replacing->setCurrentIndex(other);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends
        // it.
        emit replacing->activated(other);
        std::string name;
        Installed().GetFaceName(other, name);
        // The choice reaches the working copy at once; the caller's table is checked after Cancel.
        EXPECT_EQ(Face(d.WorkingCopy(), 1), name);
        EXPECT_NE(name, checked);
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(result, FwDialog::IdCancel);
    EXPECT_EQ(Face(table, 1), checked);
    EXPECT_EQ(Face(table, 1, true), "Pml Missing Face");
    EXPECT_EQ(table.Fonts().at(1).replaced, 1);
}

TEST_F(FontReplacement, MakingOnePermanentKeepsThePositionOrTakesTheLast)
{
    CLogFontArray table = Table({"Pml Missing A", "Pml Missing B", "Pml Missing C"});
    Run(table, [&](CDlgFontReplacment& d) {
        CFontComboBox* replaced = d.ReplacedBox();
        EXPECT_EQ(d.ListedIds(), (std::vector<int32>{1, 2, 3}));
        EXPECT_EQ(replaced->currentIndex(), 0);
        replaced->setCurrentIndex(1);
        emit replaced->activated(1);
        // Removing id 2 at index 1 moves id 3 into that index, so the selection stays there.
        d.OnMakePermanent();
        EXPECT_EQ(d.ListedIds(), (std::vector<int32>{1, 3}));
        EXPECT_EQ(replaced->currentIndex(), 1) << "position 2 of two";
        EXPECT_EQ(replaced->currentText(), "Pml Missing C");
        // Index 1 is now past the end of a one-entry list, so the selection drops to 0.
        d.OnMakePermanent(); // the last one
        EXPECT_EQ(d.ListedIds(), std::vector<int32>{1});
        EXPECT_EQ(replaced->currentIndex(), 0) << "the new last";
        EXPECT_FALSE(d.ReplacingBox()->currentText().isEmpty());
        return FwDialog::IdOk;
    });
    EXPECT_EQ(table.Replacements().size(), 1u);
    EXPECT_EQ(Face(table, 1, true), "Pml Missing A");
    // Ids 2 and 3 were made permanent and store installed faces; id 1 keeps its missing name and
    // its replacement.
    EXPECT_NE(Face(table, 3, true), "Pml Missing C");
}

TEST(FontReplacementPrecondition, NoDocumentAnswersCancelWithoutShowing)
{
    CLogFontArray table;
    CDlgFontReplacment dialog(nullptr);
    dialog.SetFontTable(&table);
    FwScopedModalScript script;
    // No answer is queued: the call has to return before it reaches the modal runner.
    EXPECT_EQ(dialog.DoModal(), FwDialog::IdCancel);
    EXPECT_TRUE(script.runner.shownDialogs.empty());
}

} // namespace
