// "Quick Address Settings" and its sample pane: the 23 flags through the boxes, the "New
// Line" enabling rule, Cancel; and the pane's pixels (the POSTNET sample bar by bar, the text
// moving up without it, the gap an excluded field leaves or closes).
#include "dialogs/QuickAddressDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <functional>
#include <vector>

namespace {

using D = CDlgQuickAdress;

// qRgb fills in an alpha of 255, so these compare equal to QImage::pixel only where the pixel is
// opaque.
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr int kCity = 6, kState = 7, kZip = 8;

// Bit i of the number becomes flag i, so 0x400001 sets flags 0 and 22 and clears the rest.
QuickAddressOptions FromBits(uint32 bits)
{
    QuickAddressOptions o = CQAPane::Zeroed();
    for (int i = 0; i < kQuickAddressFlagCount; ++i) QuickAddressFlag(o, i) = int32((bits >> i) & 1);
    return o;
}

QCheckBox* Box(D& d, int id)
{
    auto* box = FwControl<QCheckBox>(&d, id);
    EXPECT_NE(box, nullptr) << id;
    return box;
}

TEST(QuickAddressDialog, TheFlagsGoThroughTheBoxesAndComeBack)
{
    // Flags 20 and 21 have no box to carry them, so the tests mask them out of every pattern and
    // expect both reserved fields to come back 0.
    const uint32 reserved = (1u << 20) | (1u << 21);
    // All clear, all set, then the even and the odd flags, so that two neighbouring flags swapped
    // on the way would show; the last pattern sets just the first and last flag.
    for (uint32 bits : {0u, 0x7FFFFFu & ~reserved, 0x555555u & ~reserved, 0x2AAAAAu & ~reserved, 0x400001u}) {
        QuickAddressOptions options = FromBits(bits);
        FwScopedModalScript script;
        script.runner.AnswerDialog([&](QDialog& dialog) {
            auto& d = static_cast<D&>(dialog);
            for (int flag = 0; flag < 20; ++flag)
                EXPECT_EQ(Box(d, D::kFlagBoxIds[size_t(flag)])->isChecked(), ((bits >> flag) & 1) != 0) << flag;
            EXPECT_EQ(Box(d, D::IdPrintBarcode)->isChecked(), ((bits >> 22) & 1) != 0);
            return FwDialog::IdOk;
        });
        EXPECT_EQ(RunQuickAddressDialog(options), FwDialog::IdOk);
        EXPECT_EQ(options, FromBits(bits)) << std::hex << bits;
        EXPECT_EQ(options.reserved80, 0);
        EXPECT_EQ(options.reserved84, 0);
    }
    // Each box is its own flag: clicking one changes that flag only.
    for (int flag = 0; flag < kQuickAddressFlagCount; ++flag) {
        if (flag == 20 || flag == 21) continue;
        QuickAddressOptions options = FromBits(0x7FFFFFu & ~reserved);
        FwScopedModalScript script;
        script.runner.AnswerDialog([&](QDialog& dialog) {
            auto& d = static_cast<D&>(dialog);
            // Starting from 0x4FFFFF, one click clears one bit: flag 3 must leave 0x4FFFF7.
            // Clicking a field's box also disables its "New Line" box, so the comparison shows too
            // that a disabled box keeps its flag.
            Box(d, flag == 22 ? int(D::IdPrintBarcode) : D::kFlagBoxIds[size_t(flag)])->click();
            return FwDialog::IdOk;
        });
        RunQuickAddressDialog(options);
        EXPECT_EQ(options, FromBits(0x7FFFFFu & ~reserved & ~(1u << flag))) << flag;
    }
}

TEST(QuickAddressDialog, ANewLineBoxIsOnlyOfferedWithItsField)
{
    D d;
    d.values = FromBits(0x7FFFFFu);
    FwScopedModalScript script;
    script.runner.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<D&>(dialog);
        // Flags 11 to 19 are the "New Line" flags, in field order.
        for (int i = 0; i < kAddressFieldCount; ++i) EXPECT_TRUE(Box(d, D::kFlagBoxIds[size_t(11 + i)])->isEnabled());
        Box(d, 1106)->click(); // City
        // A field's "New Line" box has the field's id plus 10. City's goes grey while 1117, its
        // neighbour's, stays enabled.
        EXPECT_FALSE(Box(d, 1116)->isEnabled());
        EXPECT_TRUE(Box(d, 1117)->isEnabled());
        // The pane follows the click at once, while the dialog is still open.
        EXPECT_EQ(d.Pane()->Options().include[kCity], 0);
        Box(d, 1106)->click();
        EXPECT_TRUE(Box(d, 1116)->isEnabled());
        return FwDialog::IdCancel;
    });
    d.DoModal();
}

TEST(QuickAddressDialog, CancelReturnsTheCallersRecordUnchanged)
{
    QuickAddressOptions options; // the defaults
    const QuickAddressOptions before = options;
    FwScopedModalScript script;
    script.runner.AnswerDialog([](QDialog& dialog) {
        auto& d = static_cast<D&>(dialog);
        // Each box is clicked once, so the dialog's state really differs from the caller's record
        // when Cancel is pressed.
        for (int id : {1096, 1097, 1106, 1118}) Box(d, id)->click();
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(RunQuickAddressDialog(options), FwDialog::IdCancel);
    EXPECT_EQ(options, before);
}

// ---- the pane

QImage Paint(CQAPane& pane, const QuickAddressOptions& o)
{
    // The pixel limits in the tests below, such as 126 - 3 - 5, depend on this size.
    pane.resize(356, 126);
    pane.SetOptions(o);
    pane.Refresh();
    return pane.Image();
}

// Left edges of the blue runs along rows [top, bottom): the columns where blue starts.
std::vector<int> BlueColumns(const QImage& image, int top, int bottom)
{
    // A column counts as blue if any row of the band is blue there, and only the first column of a
    // run is kept. Blue in columns 10, 11 and 13 gives {10, 13}.
    std::vector<int> columns;
    bool previous = false;
    for (int x = 0; x < image.width(); ++x) {
        bool blue = false;
        for (int y = top; y < bottom && !blue; ++y) blue = image.pixel(x, y) == kBlue;
        if (blue && !previous) columns.push_back(x);
        previous = blue;
    }
    return columns;
}

TEST(QuickAddressPane, ThePostnetSampleIsDrawnBarByBar)
{
    QuickAddressOptions o = CQAPane::Zeroed(); // no field: only the symbol
    o.printBarcode = 1;
    CQAPane pane;
    const QImage image = Paint(pane, o);
    const int top = 10; // the text area's top
    const std::vector<int> bars = BlueColumns(image, top, top + 5);
    // 62 is an opening bar, 12 digits of 5 bars (11 and the check digit) and a closing bar. Digit
    // n, from 0, starts at index 1 + 5n, so the check digit starts at 56. This must be an ASSERT
    // because the indexes below run up to 61.
    ASSERT_EQ(bars.size(), 62u);
    EXPECT_EQ(bars.front(), 10);
    EXPECT_EQ(bars[1], 13);
    // Digits are 11 pixels apart; the closing bar 1 pixel past the last digit's room.
    EXPECT_EQ(bars[6], 24);
    EXPECT_EQ(bars[56], 13 + 11 * 11);
    EXPECT_EQ(bars[61], 13 + 12 * 11);
    auto tall = [&](int x) { return image.pixel(x, top) == kBlue; };
    // A tall bar fills all five rows from the top; a short one only the last two.
    auto shortBar = [&](int x) {
        return image.pixel(x, top + 2) != kBlue && image.pixel(x, top + 3) == kBlue && image.pixel(x, top + 4) == kBlue;
    };
    // Digit 1 is short, short, short, tall, tall; the check digit of "12345678912" is 2:
    // short, short, tall, short, tall.
    const char* one = "00011";
    // The eleven digits add up to 48, and 2 brings the sum to 50, a multiple of ten.
    const char* two = "00101";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tall(bars[size_t(1 + i)]), one[i] == '1') << i;
        EXPECT_EQ(shortBar(bars[size_t(1 + i)]), one[i] == '0') << i;
        EXPECT_EQ(tall(bars[size_t(56 + i)]), two[i] == '1') << i;
        EXPECT_EQ(shortBar(bars[size_t(56 + i)]), two[i] == '0') << i;
    }
    EXPECT_TRUE(tall(bars.front()));
    EXPECT_TRUE(tall(bars.back()));
    EXPECT_EQ(image.pixel(bars.front(), top + 5), kWhite);
}

TEST(QuickAddressPane, WithoutTheBarcodeTheTextMovesFivePixelsUp)
{
    QuickAddressOptions o; // the defaults: every field, the symbol printed
    CQAPane with;
    const QImage a = Paint(with, o);
    o.printBarcode = 0;
    CQAPane without;
    const QImage b = Paint(without, o);
    EXPECT_EQ(with.TextTop() - without.TextTop(), 5);
    // The text is the same, 5 rows higher (inside the clipped area).
    int ink = 0;
    // Rows 15 to 117 are compared with rows 10 to 112 of the other image. Starting at 15 skips the
    // bars in rows 10 to 14, which only the first image has.
    for (int y = 15; y < 126 - 3 - 5; ++y)
        for (int x = 0; x < a.width(); ++x) {
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y - 5)) << x << "," << y;
            ink += a.pixel(x, y) != kWhite;
        }
    // Two blank images would match as well, so some text must have been seen.
    EXPECT_GT(ink, 100);
}

TEST(QuickAddressPane, AnExcludedFieldLeavesItsGapUnlessBlankSpaceIsEliminated)
{
    // City, State and Zip Code on one line.
    QuickAddressOptions o = FromBits(0);
    for (int i = 0; i < kAddressFieldCount; ++i) o.include[size_t(i)] = 1;
    // City (index 6) starts a line and State and Zip Code do not, so the three share it.
    o.newLine = {0, 1, 0, 1, 1, 1, 1, 0, 0};
    CQAPane checked;
    const QImage a = Paint(checked, o);
    const int line = checked.Layout().line[kState];
    ASSERT_EQ(checked.Layout().line[kCity], line);
    const int stateX = int(checked.Layout().x[kState]);
    ASSERT_GT(stateX, 0);
    const int top = checked.TextTop() + line * checked.LineHeight();
    const int bottom = top + checked.LineHeight();
    const int left = checked.TextLeft();

    // City's own "New Line" flag stays 1. The rows compared below are the same for all three
    // panes, so the line must still break there without City.
    o.include[kCity] = 0;
    CQAPane kept;
    const QImage b = Paint(kept, o);
    EXPECT_EQ(kept.Layout().x[kState], stateX);
    o.closeUpSpace = 1;
    CQAPane closed;
    const QImage c = Paint(closed, o);
    EXPECT_EQ(closed.Layout().x[kState], 0);
    EXPECT_EQ(closed.Layout().x[kZip], checked.Layout().x[kZip] - stateX);
    // The separating space belongs to City's text, so it goes when City is closed up and State
    // begins at exactly 0.
    EXPECT_EQ(checked.Texts()[kCity], "[City] ");

    int ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < left + stateX; ++x) EXPECT_EQ(b.pixel(x, y), kWhite) << "gap " << x << "," << y;
        // Layout positions count from TextLeft, hence left + stateX. The last 3 columns are left
        // out, and the closed-up image is read stateX columns further left.
        for (int x = left + stateX; x < a.width() - 3; ++x) {
            ASSERT_EQ(b.pixel(x, y), a.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(c.pixel(x - stateX, y), a.pixel(x, y)) << x << "," << y;
            ink += a.pixel(x, y) != kWhite;
        }
    }
    // Guards against the comparison passing on an empty line.
    EXPECT_GT(ink, 50);
}

} // namespace
