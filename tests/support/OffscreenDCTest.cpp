// Off-screen rendering: the bitmap's size and placement, the byte cap, and the hand-over.
#include "support/OffscreenDC.h"

#include "platform/Dc.h"
#include "platform/Dib.h"
#include "tests/support/PictureTestKit.h"

#include <gtest/gtest.h>

using namespace plat;
using pmltest::Pict;

namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kNearWhite = 0xFEFFFF;

void ExpectSize(PictureHandle p, int32 w, int32 h)
{
    int32 pw = 0, ph = 0;
    int16 bits = 0;
    ASSERT_TRUE(GetPictureSize(p, &pw, &ph, &bits));
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    EXPECT_EQ(bits, 24);
}

} // namespace

// Drawing at the rectangle's own coordinates lands on the bitmap, which is handed over as a
// 24-bit picture of the rectangle's size on the background colour.
TEST(Offscreen, RendersTheRectangleIntoAPicture)
{
    QImage screen(10, 10, QImage::Format_RGB32);
    Dc target(&screen);
    target.SetTextColor(kRed);
    target.SetTextAlign(TA_BASELINE);
    const int32 liveBefore = LiveGdiObjectCount();
    for (const Rect asked : {Rect{0, 0, 99, 49}, Rect{-30, 200, 69, 249}}) {
        SCOPED_TRACE(asked.left);
        COffscreenDC off(&target);
        Rect area{};
        ASSERT_EQ(off.Begin(asked.left, asked.top, asked.right, asked.bottom, kNearWhite, &area, true), 0);
        EXPECT_EQ(area, asked);
        ASSERT_NE(off.MemoryDc(), nullptr);
        EXPECT_EQ(off.MemoryDc()->GetTextColor(), kRed);
        EXPECT_EQ(off.MemoryDc()->GetTextAlign(), uint32(TA_BASELINE));
        EXPECT_EQ(off.MemoryDc()->SetPixel(asked.left, asked.top, kRed), kRed);
        off.MemoryDc()->SetPixel(asked.right, asked.bottom, kRed);
        off.MemoryDc()->SetPixel(asked.right + 1, asked.bottom, kRed); // outside the bitmap
        Pict picture;
        ASSERT_EQ(off.End(picture), 0);
        EXPECT_FALSE(off.IsActive());
        EXPECT_EQ(off.MemoryDc(), nullptr);
        ExpectSize(picture, 100, 50);
        EXPECT_EQ(GetPicturePixel(picture, 0, 0), kRed);
        EXPECT_EQ(GetPicturePixel(picture, 99, 49), kRed);
        EXPECT_EQ(GetPicturePixel(picture, 1, 0), kNearWhite);
        EXPECT_EQ(GetPicturePixel(picture, 98, 49), kNearWhite);
        // Begin again after End.
        ASSERT_EQ(off.Begin(0, 0, 0, 0, kRed, nullptr, false), 0);
        ASSERT_EQ(off.End(picture), 0);
        ExpectSize(picture, 1, 1);
        EXPECT_EQ(GetPicturePixel(picture, 0, 0), kRed);
    }
    EXPECT_EQ(LiveGdiObjectCount(), liveBefore);
}

// With shrinking, 4000 x 3000 (36,000,000 bytes) becomes about 1490 x 1118 within the cap and
// reports that area; without it the full bitmap is made, or Begin fails cleanly beyond what a
// picture can hold.
TEST(Offscreen, LargeRendersShrinkToTheCapOrFailCleanly)
{
    COffscreenDC off(nullptr);
    Rect area{};
    ASSERT_EQ(off.Begin(0, 0, 3999, 2999, kNearWhite, &area, true), 0);
    EXPECT_EQ(area, (Rect{0, 0, 1489, 1117}));
    Pict picture;
    ASSERT_EQ(off.End(picture), 0);
    ExpectSize(picture, 1490, 1118);
    EXPECT_LE(DibRowBytes(1490, 24) * 1118, kOffscreenByteCap);

    // Thin renders shrink along their long side as well.
    ASSERT_EQ(off.Begin(0, 0, 0, 9999999, kNearWhite, &area, true), 0);
    EXPECT_EQ(area.right, 0);
    EXPECT_LE(DibRowBytes(1, 24) * (area.bottom + 1), kOffscreenByteCap);
    EXPECT_EQ(off.End(nullptr), 0);

    ASSERT_EQ(off.Begin(10, 10, 4009, 3009, kNearWhite, &area, false), 0);
    EXPECT_EQ(area, (Rect{10, 10, 4009, 3009}));
    ASSERT_EQ(off.End(picture), 0);
    ExpectSize(picture, 4000, 3000);

    EXPECT_EQ(off.Begin(0, 0, 99999, 99999, kNearWhite, &area, false), 1);
    EXPECT_FALSE(off.IsActive());
    EXPECT_EQ(off.Begin(INT32_MIN, 0, INT32_MAX, 0, kNearWhite, &area, false), 1);
    EXPECT_EQ(off.Begin(5, 5, 4, 9, kNearWhite, &area, true), 1);
    EXPECT_EQ(off.End(picture), 1);
    ExpectSize(picture, 4000, 3000);
}

// End without a picture leaves the caller's pictures alone; a renderer abandoned between Begin
// and End releases everything.
TEST(Offscreen, DiscardingAndAbandoning)
{
    Pict mine;
    ASSERT_EQ(AllocatePicture(mine, 3, 3, 8), 0);
    const PictureFields before = *GetPictureFields(mine);
    const int32 liveBefore = LiveGdiObjectCount();
    {
        COffscreenDC off(nullptr);
        ASSERT_EQ(off.Begin(0, 0, 9, 9, kRed, nullptr, true), 0);
        EXPECT_EQ(off.End(nullptr), 0);
        ASSERT_EQ(off.Begin(0, 0, 9, 9, kRed, nullptr, true), 0);
    }
    EXPECT_EQ(LiveGdiObjectCount(), liveBefore);
    EXPECT_EQ(GetPictureFields(mine)->block, before.block);
    EXPECT_EQ(GetPictureFields(mine)->size, before.size);
}
