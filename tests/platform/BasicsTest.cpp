/*
 * Checks small value helpers with fixed inputs: byte order, rectangles, colour words, Windows-1252
 * text and appending to a string. The tests share no state and can run in any order. Several round
 * trips are backed by literal bytes or values, because matching errors in both directions would
 * otherwise cancel out.
 */
#include "platform/ByteCodec.h"
#include "platform/ColorRef.h"
#include "platform/Cp1252.h"
#include "platform/Rect.h"
#include "platform/StringAppender.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(ByteCodec, BothByteOrdersRoundTrip)
{
    ByteWriter w;
    w.U16LE(0x1234);
    w.U16BE(0x1234);
    w.U32LE(0xA1B2C3D4);
    w.U32BE(0xA1B2C3D4);
    w.F64LE(-2.5);
    w.F32BE(1.25f);
    const std::vector<uint8> expectHead = {0x34, 0x12, 0x12, 0x34, 0xD4, 0xC3, 0xB2, 0xA1,
                                           0xA1, 0xB2, 0xC3, 0xD4};
    // The integers take 2 + 2 + 4 + 4 = 12 bytes. The double and the float behind them are checked
    // through the reader alone.
    ASSERT_EQ(std::vector<uint8>(w.Buffer().begin(), w.Buffer().begin() + 12), expectHead);

    // Nothing in the buffer marks types, so reads must repeat the order and widths of the writes.
    ByteReader r(w.Buffer().data(), w.Size());
    EXPECT_EQ(r.U16LE(), 0x1234);
    EXPECT_EQ(r.U16BE(), 0x1234);
    EXPECT_EQ(r.U32LE(), 0xA1B2C3D4u);
    EXPECT_EQ(r.I32BE(), int32(0xA1B2C3D4u));
    EXPECT_EQ(r.F64LE(), -2.5);
    EXPECT_EQ(r.F32BE(), 1.25f);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteCodec, ReadPastEndFailsAndSticks)
{
    const uint8 bytes[3] = {1, 2, 3};
    ByteReader r(bytes, 3);
    EXPECT_EQ(r.U16LE(), 0x0201);
    EXPECT_EQ(r.U32LE(), 0u); // only one byte left
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.U8(), 0); // the failure sticks
    // One byte was never read, yet a failed reader reports nothing left, which ends a loop that
    // runs while bytes remain.
    EXPECT_EQ(r.Remaining(), 0u);

    ByteReader s(bytes, 3);
    uint8 out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(s.Bytes(out, 4));
    // Three bytes were there to copy, but a short read clears the output instead of delivering a
    // part.
    EXPECT_EQ(out[0], 0);
    // Position 3, just behind the last byte, is a valid place to seek to; 4 is not.
    EXPECT_FALSE(ByteReader(bytes, 3).Seek(4));
    EXPECT_TRUE(ByteReader(bytes, 3).Seek(3));
}

TEST(Rect, GdiSemantics)
{
    Rect r{10, 20, 30, 25};
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({30, 20})); // right edge is outside
    EXPECT_FALSE(r.Contains({10, 25})); // bottom edge is outside
    EXPECT_TRUE((Rect{5, 5, 5, 9}).IsEmpty());
    // r ends at x = 30 where the other begins, and sharing an edge is no overlap.
    EXPECT_EQ(Rect::Intersect(r, {30, 0, 40, 40}), Rect{});
    EXPECT_EQ(Rect::Intersect(r, {0, 0, 15, 22}), (Rect{10, 20, 15, 22}));
    // An empty rectangle adds nothing; taken as a point it would pull the left and top to 0.
    EXPECT_EQ(Rect::Union(r, Rect{}), r);
    QRect q = r.ToQRect();
    EXPECT_EQ(q.right(), 29); // Qt counts the last pixel inside
    EXPECT_EQ(Rect::FromQRect(q), r);

    // Coordinates from a damaged file: sides and moves saturate instead of wrapping.
    const Rect wide{INT32_MIN, INT32_MIN, INT32_MAX, 0};
    // The true width is 2^32 - 1, which would wrap to -1.
    EXPECT_EQ(wide.Width(), INT32_MAX);
    EXPECT_EQ(wide.Height(), INT32_MAX);
    EXPECT_EQ((Rect{INT32_MAX, 0, INT32_MIN, 0}).Width(), INT32_MIN);
    Rect moved = wide;
    moved.Offset(-5, 5);
    // The left edge is already at the limit while the right one moves, so such a move changes the
    // width and cannot be undone by the opposite offset.
    EXPECT_EQ(moved, (Rect{INT32_MIN, INT32_MIN + 5, INT32_MAX - 5, 5}));
    moved.Inflate(10, 10);
    EXPECT_EQ(moved, (Rect{INT32_MIN, INT32_MIN, INT32_MAX, 15}));
    EXPECT_EQ((Point{INT32_MAX, INT32_MIN} + Point{1, -1}), (Point{INT32_MAX, INT32_MIN}));
    EXPECT_EQ((Point{0, 0} - Point{INT32_MIN, 1}), (Point{INT32_MAX, -1}));
}

TEST(Rect, AWindowIsKeptInsideItsClientArea)
{
    const Rect client{0, 0, 400, 300};
    struct Case {
        Rect stored, expected;
    };
    // The axes are handled apart. In the last case the width of 600 is cut to 400, while y stays
    // at 10 to 110.
    const Case cases[] = {
        {{10, 20, 110, 120}, {10, 20, 110, 120}},     // inside: unchanged
        {{350, 250, 450, 350}, {300, 200, 400, 300}}, // off the right and bottom: moved back
        {{-50, -40, 50, 60}, {0, 0, 100, 100}},       // off the left and top
        {{100, 50, 700, 650}, {0, 0, 400, 300}},      // larger than the client: cut to it
        {{390, 10, 990, 110}, {0, 10, 400, 110}},
    };
    for (const Case& c : cases) {
        const Rect r = KeepInside(c.stored, client);
        EXPECT_EQ(r, c.expected) << c.stored.left << "," << c.stored.top;
    }
    EXPECT_EQ(KeepInside({10, 10, 60, 60}, {100, 100, 150, 150}), (Rect{100, 100, 150, 150}));
}

TEST(ColorRef, Layout)
{
    // Red sits in the low byte, the reverse of Qt's order, and the top byte is 0 where Qt keeps
    // alpha.
    EXPECT_EQ(Rgb(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(RedOf(0x00332211u), 0x11);
    EXPECT_EQ(BlueOf(0x00332211u), 0x33);
    EXPECT_EQ(FromQRgb(0xFF112233u), Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(ToQRgb(Rgb(0x11, 0x22, 0x33)), 0xFF112233u);
}

TEST(Cp1252, TableAndUtf8)
{
    // 0x81 has no character in Windows-1252; it maps to the code point of the same number, so it
    // survives the way back.
    struct Case {
        uint8 byte;
        char16_t cp;
    } cases[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0xE9, 0x00E9},
                 {0x41, 0x0041}, {0x81, 0x0081}, {0x96, 0x2013}};
    for (auto c : cases) {
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
        uint8 back = 0;
        EXPECT_TRUE(UnicodeToCp1252(c.cp, back));
        EXPECT_EQ(back, c.byte);
    }
    uint8 b;
    EXPECT_FALSE(UnicodeToCp1252(0x4E2D, b));

    const std::string text = "Caf\xE9 \x80 \x93q\x94";
    const std::string utf8 = Cp1252ToUtf8(text);
    EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_FALSE(IsValidUtf8(text));
    EXPECT_EQ(Utf8ToCp1252(utf8), text);
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD!"), "?!");
    EXPECT_FALSE(IsValidUtf8("\xC0\x80")); // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_EQ(ToCp1252(FromCp1252(text)), text);
}

TEST(Cp1252, CaseTables)
{
    EXPECT_EQ(ToLower1252('A'), 'a');
    EXPECT_EQ(ToLower1252(0xC9), 0xE9);  // E acute
    // The usual distance of 0x20 would give 0xDF here, the sharp s.
    EXPECT_EQ(ToUpper1252(0xFF), 0x9F);  // y diaeresis
    EXPECT_EQ(ToUpper1252(0x9A), 0x8A);  // s caron
    EXPECT_EQ(ToLower1252(0xD7), 0xD7);  // multiplication sign is no letter
    EXPECT_EQ(ToUpper1252(0xF7), 0xF7);  // nor is division
    EXPECT_EQ(ToUpper1252(0xDF), 0xDF);  // sharp s has no single upper case
    EXPECT_EQ(CompareNoCase1252("M\xDCLLER", "m\xFCller"), 0);
    EXPECT_LT(CompareNoCase1252("abc", "ABD"), 0);
    EXPECT_LT(CompareNoCase1252("ab", "abc"), 0);
}

TEST(StringAppender, PiecesPastTheRoomMadeAheadKeepEveryByteAndTheStringTakesTheirLength)
{
    std::string text = "head:";
    std::string expected = text;
    {
        // Room for 4 bytes is soon outgrown, so the appender must enlarge the string while text is
        // being added.
        plat::StringAppender out(text, 4);
        for (int i = 0; i < 300; ++i) {
            std::string piece; // every length from 0 to 22: each way a short piece is copied
            for (int k = 0; k < i % 23; ++k) piece += char('a' + (i + k) % 26);
            out += piece;
            out += ';';
            expected += piece + ';';
        }
        for (const size_t n : {40, 256, 300}) { // longer pieces, in chunks and whole
            std::string piece;
            for (size_t k = 0; k < n; ++k) piece += char('A' + k % 50);
            out += piece;
            expected += piece;
        }
        // Written through the room: three bytes, of which two are kept.
        char* to = out.Room(3);
        to[0] = 'x';
        to[1] = 'y';
        to[2] = 'z';
        // Advance takes the new end as a pointer, not a count.
        out.Advance(to + 2);
        expected += "xy";
        EXPECT_EQ(out.size(), expected.size());
        EXPECT_EQ(out.Since(5), std::string_view(expected).substr(5));
        // Cut back, then on.
        out.Cut(7);
        // The seven bytes kept are "head:;b": the first piece is empty and the second is "b". The
        // text ends as "head:;b!".
        out += "!";
        out.Cut(100000); // never longer than what is there
        expected.resize(7);
        expected += '!';
    }
    // Compared after the appender's scope has closed, when the string has its final length.
    EXPECT_EQ(text, expected);
}
