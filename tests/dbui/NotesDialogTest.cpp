// The child layout manager and the Notes dialog that uses it.
#include "dbui/ChildLayoutMng.h"
#include "dbui/DlgMemo.h"
#include "dbui/MemoText.h"
#include "platform/framework/FwModal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

namespace {

// Right and bottom are x plus width and y plus height, one past the last pixel, unlike
// QRect::right(). The positions are relative to the parent widget.
plat::Rect RectOf(const QWidget* w) { return plat::Rect{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()}; }

std::string Text(MemoryHandle h)
{
    return h ? std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h))) : std::string();
}

// Handling one event can post another, such as a layout request after a resize, so the queue is
// run several times before positions are read.
void Settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

} // namespace

TEST(ChildLayoutMngTest, AnchorFlagsPlaceEachEdge)
{
    // The parent grows from 200 x 100 to 300 x 200 (scales 1.5 and 2); the reference keeps its
    // distances to every edge, so its right and bottom move by 100 and its left and top stay.
    constexpr uint32 kStayAll = kLayoutLeftStay | kLayoutRightWidth | kLayoutTopStay | kLayoutBottomHeight;
    // Edges traced for the child at left 20, top 50, right 40, bottom 60. Scaled: 20 x 1.5 = 30
    // and 50 x 2 = 100. Tied to the reference's right edge: 20 lies 40 left of 60, so it goes to
    // 160 - 40 = 120. Centred: the reference's new middle is (10 + 160) / 2 = 85, less half the
    // width gives 75, whatever the old offset was. Kept at a distance: 160 from the parent's right
    // gives 300 - 160 = 140.
    struct Case {
        uint32 flags;
        plat::Rect expect;
    } cases[] = {
        {kStayAll, {20, 50, 40, 60}},
        {0, {20, 50, 40, 60}}, // no flag: every edge as recorded
        {kLayoutLeftScale | kLayoutRightScale | kLayoutTopScale | kLayoutBottomScale, {30, 100, 60, 120}},
        {kLayoutLeftRefRight | kLayoutRightWidth | kLayoutTopRefBottom | kLayoutBottomHeight, {120, 150, 140, 160}},
        {kLayoutLeftRefLeft | kLayoutRightWidth | kLayoutTopRefTop | kLayoutBottomHeight, {20, 50, 40, 60}},
        {kLayoutLeftRefCentre | kLayoutRightWidth | kLayoutTopRefCentre | kLayoutBottomHeight, {75, 70, 95, 80}},
        {kLayoutRightDistance | kLayoutBottomDistance, {20, 50, 140, 160}},
        {kLayoutLeftStay | kLayoutLeftScale | kLayoutRightWidth | kLayoutRightScale, {20, 50, 40, 60}}, // first flag wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QWidget parent;
        parent.resize(200, 100);
        QWidget ref(&parent), child(&parent);
        // setGeometry takes a width and a height, so as edges the reference is 10, 10, 60, 40.
        ref.setGeometry(10, 10, 50, 30);
        child.setGeometry(20, 50, 20, 10);
        CChildLayoutMng m;
        ASSERT_EQ(m.SetParent(&parent), 0);
        ASSERT_EQ(m.AddChild(&ref, kLayoutLeftStay | kLayoutRightDistance | kLayoutTopStay | kLayoutBottomDistance), 0);
        ASSERT_EQ(m.AddChild(&child, c.flags, &ref), 0);
        // Capture records the places that Layout later works from, so it has to run after all
        // entries are added and before the parent is resized.
        ASSERT_EQ(m.Capture(), 0);
        parent.resize(300, 200);
        ASSERT_EQ(m.Layout(), 0);
        EXPECT_EQ(RectOf(&ref), (plat::Rect{10, 10, 160, 140}));
        EXPECT_EQ(RectOf(&child), c.expect);
    }
}

TEST(ChildLayoutMngTest, RefusesWhatItCannotLayOut)
{
    QWidget parent, stranger;
    parent.resize(100, 100);
    QWidget a(&parent), b(&parent);
    CChildLayoutMng m;
    EXPECT_EQ(m.SetParent(nullptr), 1);
    EXPECT_EQ(m.Layout(), 1);
    ASSERT_EQ(m.SetParent(&parent), 0);
    EXPECT_EQ(m.Capture(), 1); // no entries
    EXPECT_EQ(m.AddChild(&stranger, kLayoutLeftStay), 1);
    // A reference without an entry of its own is accepted here and by Capture; only Layout refuses
    // it, at the end of the test.
    EXPECT_EQ(m.AddChild(&a, kLayoutLeftRefLeft, &b), 0);
    EXPECT_EQ(m.AddChild(&a, kLayoutLeftRefLeft, &b), 0); // replaces its entry
    EXPECT_EQ(m.FindChild(&a), 0);
    EXPECT_EQ(m.FindChild(&b), -1);
    EXPECT_EQ(m.Layout(), 1); // before Capture
    ASSERT_EQ(m.Capture(), 0);
    EXPECT_EQ(m.Layout(), 1); // the reference has no entry
}

// The remembered rectangle is static, shared by all CDlgMemo objects, so it is forgotten before
// and after each test. Otherwise one test's size would become the next one's opening size.
class NotesDialogTest : public ::testing::Test {
protected:
    void SetUp() override { CDlgMemo::ForgetRememberedRect(); }
    void TearDown() override { CDlgMemo::ForgetRememberedRect(); }
    FwScopedModalScript script;
};

TEST_F(NotesDialogTest, GrowingAndShrinkingKeepsTheControlsInPlace)
{
    CDlgMemo d;
    // The dialog is shown directly here and not through DoModal, so its initialisation is run by
    // hand first.
    d.RunInitOnce();
    d.show();
    Settle();
    QWidget* edit = d.Edit();
    QWidget* box = d.GroupBox();
    auto* ok = FwControl<QPushButton>(&d, FwDialog::IdOk);
    auto* cancel = FwControl<QPushButton>(&d, FwDialog::IdCancel);
    ASSERT_TRUE(ok && cancel);
    // The box is never seen, yet its place is checked below, because the buttons are positioned
    // relative to it.
    EXPECT_FALSE(box->isVisible());
    const plat::Rect e0 = RectOf(edit), b0 = RectOf(box), o0 = RectOf(ok), c0 = RectOf(cancel);
    const QSize size0 = d.size();

    d.resize(size0 + QSize(100, 100));
    Settle();
    const plat::Rect e1 = RectOf(edit);
    EXPECT_EQ(e1, (plat::Rect{e0.left, e0.top, e0.right + 100, e0.bottom + 100}));
    EXPECT_EQ(RectOf(ok).top, o0.top + 100);
    EXPECT_EQ(RectOf(cancel).top, c0.top + 100);
    EXPECT_EQ(RectOf(ok).Width(), o0.Width());
    // The box stays centred under the field, the buttons keep their places on it.
    EXPECT_EQ(RectOf(box).left, (e1.left + e1.right - b0.Width()) / 2);
    EXPECT_EQ(RectOf(ok).left - RectOf(box).left, o0.left - b0.left);

    // Going back to the first size must give exactly the first rectangles, so no rounding may pile
    // up from one resize to the next.
    d.resize(size0);
    Settle();
    EXPECT_EQ(RectOf(edit), e0);
    EXPECT_EQ(RectOf(box), b0);
    EXPECT_EQ(RectOf(ok), o0);
    EXPECT_EQ(RectOf(cancel), c0);

    d.resize(100, 60);
    Settle();
    EXPECT_GE(d.width(), kMemoDialogMinSize);
    EXPECT_GE(d.height(), kMemoDialogMinSize);
}

TEST_F(NotesDialogTest, TheRectangleIsRememberedAcrossOpenings)
{
    // The queued answers are used in order, one for each DoModal: the first resizes its dialog,
    // the second only reads the size it opened with.
    script.runner.AnswerDialog([](QDialog& dialog) {
        dialog.show();
        dialog.resize(420, 310);
        Settle();
        // Even Cancel keeps the rectangle, unlike the text.
        return FwDialog::IdCancel;
    });
    QSize second;
    script.runner.AnswerDialog([&second](QDialog& dialog) {
        second = dialog.size();
        return FwDialog::IdCancel;
    });
    // Each round makes a new dialog, so the size can only pass from one to the other through the
    // remembered rectangle.
    for (int i = 0; i < 2; ++i) {
        CDlgMemo d;
        d.DoModal();
    }
    EXPECT_EQ(second, QSize(420, 310));
    EXPECT_EQ(CDlgMemo::RememberedRect().size(), QSize(420, 310));
}

TEST_F(NotesDialogTest, OkTakesTheChangedTextAndCancelNeverDoes)
{
    // The length is 3 + 2 + 3 = 8 bytes, without a terminator. The handle stays the test's own
    // through all three blocks and is disposed after them.
    MemoryHandle given = NewHandleFromBytes("one\r\ntwo", 8);
    {
        // The dialog keeps its own copy; untouched, OK changes nothing.
        CDlgMemo d;
        d.SetText(given);
        script.runner.AnswerDialog([](QDialog& dialog) {
            EXPECT_EQ(static_cast<CDlgMemo&>(dialog).Edit()->Text(), "one\r\ntwo");
            return FwDialog::IdOk;
        });
        d.DoModal();
        EXPECT_FALSE(d.IsChanged());
        MemoryHandle back = d.GetText();
        EXPECT_EQ(Text(back), "one\r\ntwo");
        // GetText gives a handle of its own, which the caller disposes; if it were the given one,
        // it would be disposed twice.
        EXPECT_NE(back, given);
        DisposeHandle(&back);
    }
    {
        // Deleting the whole text gives no text, changed.
        CDlgMemo d;
        d.SetText(given);
        script.runner.AnswerDialog([](QDialog& dialog) {
            static_cast<CDlgMemo&>(dialog).Edit()->clear();
            return FwDialog::IdOk;
        });
        d.DoModal();
        EXPECT_TRUE(d.IsChanged());
        // The pointer is compared because Text() would return an empty string for an empty handle
        // as well.
        EXPECT_EQ(d.GetText(), nullptr);
    }
    {
        CDlgMemo d;
        d.SetText(given);
        script.runner.AnswerDialog([](QDialog& dialog) {
            // The edit really changes before Cancel, so the old text below shows that the dialog
            // took nothing over.
            static_cast<CDlgMemo&>(dialog).Edit()->setPlainText(QStringLiteral("new"));
            return FwDialog::IdCancel;
        });
        d.DoModal();
        EXPECT_FALSE(d.IsChanged());
        MemoryHandle back = d.GetText();
        EXPECT_EQ(Text(back), "one\r\ntwo");
        DisposeHandle(&back);
    }
    DisposeHandle(&given);

    // The form's runner: a changed text comes back.
    std::string text = "a";
    script.runner.AnswerDialog([](QDialog& dialog) {
        static_cast<CDlgMemo&>(dialog).Edit()->setPlainText(QStringLiteral("b\nc"));
        return FwDialog::IdOk;
    });
    // The text is passed in and out by the same string; the LF typed in the edit comes back as CR
    // LF.
    EXPECT_TRUE(RunNotesDialogOn(nullptr, text));
    EXPECT_EQ(text, "b\r\nc");
}
