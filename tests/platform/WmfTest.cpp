// The Windows-metafile translation: hand-built metafiles and a drawing program's, translated and
// played into small images.
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/Wmf.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace plat;

namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

ColorRef At(const QImage& img, int x, int y) { return FromQRgb(img.pixel(x, y)); }

// Builds a Windows metafile: records of 16-bit parameter words.
class WmfBuilder {
public:
    explicit WmfBuilder(uint16 objects) : objects_(objects) { bytes_.resize(kWmfHeaderSize); }
    WmfBuilder& Rec(uint16 function, std::initializer_list<int32> words)
    {
        const size_t at = bytes_.size();
        Put32(uint32(3 + words.size()));
        Put16(function);
        for (int32 w : words) Put16(uint16(w));
        maxWords_ = std::max(maxWords_, uint32((bytes_.size() - at) / 2));
        return *this;
    }
    // A colour as the two words records carry it.
    static int32 Lo(ColorRef c) { return int32(c & 0xFFFF); }
    static int32 Hi(ColorRef c) { return int32(c >> 16); }
    // Raw bytes appended to the last record (its size grows with them).
    WmfBuilder& Append(const std::vector<uint8>& more)
    {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        if (bytes_.size() % 2) bytes_.push_back(0);
        const size_t last = lastAt_;
        StoreU32LE(bytes_.data() + last, uint32((bytes_.size() - last) / 2));
        return *this;
    }
    WmfBuilder& Mark()
    {
        lastAt_ = bytes_.size();
        return *this;
    }
    std::vector<uint8> Finish(bool eof = true)
    {
        if (eof) Rec(0, {});
        WmfHeader h;
        h.type = 1;
        h.headerWords = 9;
        h.version = 0x0300;
        h.sizeWords = uint32(bytes_.size() / 2);
        h.objects = objects_;
        h.maxRecordWords = maxWords_;
        WriteWmfHeader(h, bytes_.data());
        return bytes_;
    }

private:
    void Put16(uint16 v)
    {
        bytes_.push_back(uint8(v));
        bytes_.push_back(uint8(v >> 8));
    }
    void Put32(uint32 v)
    {
        Put16(uint16(v));
        Put16(uint16(v >> 16));
    }
    std::vector<uint8> bytes_;
    uint16 objects_;
    uint32 maxWords_ = 0;
    size_t lastAt_ = 0;
};

// Record functions used here.
enum : uint16 {
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kOffsetWindowOrg = 0x020F,
    kSaveDc = 0x001E,
    kRestoreDc = 0x0127,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kCreateFont = 0x02FB,
    kCreateRegion = 0x06FF,
    kSelectObject = 0x012D,
    kSelectClipRegion = 0x012C,
    kDeleteObject = 0x01F0,
    kRectangle = 0x041B,
    kEllipse = 0x0418,
    kPolygon = 0x0324,
    kPolyPolygon = 0x0538,
    kTextOut = 0x0521,
    kSetTextColor = 0x0209,
    kSetBkMode = 0x0102,
    kSetPixel = 0x041F,
    kFillRegion = 0x0228,
    kStretchDib = 0x0F43,
    kDibBitBlt = 0x0940,
};

// Played into a 200 x 100 image; the frame is 2 x 1 inches.
QImage Translate(const std::vector<uint8>& wmf, std::optional<Rect> window = {}, bool* played = nullptr)
{
    MetaFilePict picture;
    picture.xExt = 5080;
    picture.yExt = 2540;
    picture.window = window;
    const std::vector<uint8> emf = ConvertWmfToEmf(wmf.data(), wmf.size(), picture);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    const int32 live = LiveGdiObjectCount();
    const bool ok = PlayEnhMetaFileBits(dc, emf.data(), emf.size(), Rect{0, 0, 200, 100});
    if (played) *played = ok;
    EXPECT_EQ(LiveGdiObjectCount(), live);
    return img;
}

// A window of 200 x 100 units: one unit per pixel.
WmfBuilder& Window(WmfBuilder& b) { return b.Rec(kSetWindowOrg, {0, 0}).Rec(kSetWindowExt, {100, 200}); }

} // namespace

TEST(WmfTranslation, ShapesTextAndPixelsLandInTheWindow)
{
    WmfBuilder b(4);
    Window(b)
        .Rec(kCreatePen, {0, 0, 0, WmfBuilder::Lo(kRed), WmfBuilder::Hi(kRed)})   // slot 0
        .Rec(kCreateBrush, {0, WmfBuilder::Lo(kBlue), WmfBuilder::Hi(kBlue), 0})  // slot 1
        .Rec(kSelectObject, {0})
        .Rec(kSelectObject, {1})
        .Rec(kRectangle, {30, 50, 10, 10}) // bottom, right, top, left
        .Rec(kEllipse, {90, 190, 50, 110})
        .Rec(kPolygon, {3, 10, 60, 50, 60, 30, 95})
        .Rec(kPolyPolygon, {2, 4, 4, 60, 0, 100, 0, 100, 40, 60, 40, 70, 10, 90, 10, 90, 30, 70, 30})
        .Rec(kSetPixel, {WmfBuilder::Lo(kGreen), WmfBuilder::Hi(kGreen), 5, 195})
        .Rec(kSetTextColor, {WmfBuilder::Lo(kGreen), WmfBuilder::Hi(kGreen)})
        .Rec(kSetBkMode, {1});
    // A font 20 units high, then text at (120, 5).
    b.Rec(kCreateFont, {-20, 0, 0, 0, 400, 0, 0, 0, 0, 'D' | ('e' << 8), 'j' | ('a' << 8), 'V' | ('u' << 8), ' ' | ('S' << 8),
                        'a' | ('n' << 8), 's'})
        .Rec(kSelectObject, {2})
        .Rec(kTextOut, {2, 'H' | ('H' << 8), 5, 120});
    bool played = false;
    const QImage img = Translate(b.Finish(), {}, &played);
    EXPECT_TRUE(played);
    EXPECT_EQ(At(img, 10, 10), kRed);  // rectangle outline
    EXPECT_EQ(At(img, 30, 20), kBlue); // inside
    EXPECT_EQ(At(img, 50, 20), kWhite);
    EXPECT_EQ(At(img, 150, 70), kBlue); // ellipse
    EXPECT_EQ(At(img, 112, 52), kWhite);
    EXPECT_EQ(At(img, 30, 75), kBlue); // triangle
    EXPECT_EQ(At(img, 65, 5), kBlue);  // square with a hole
    EXPECT_EQ(At(img, 80, 20), kWhite);
    EXPECT_EQ(At(img, 195, 5), kGreen);
    int inked = 0;
    for (int y = 5; y < 28; ++y)
        for (int x = 120; x < 150; ++x) inked += At(img, x, y) == kGreen;
    EXPECT_GT(inked, 20);
}

TEST(WmfTranslation, ObjectsTakeTheLowestFreeEntry)
{
    WmfBuilder b(3);
    Window(b)
        .Rec(kCreatePen, {5, 0, 0, 0, 0})                                          // slot 0: null pen
        .Rec(kCreateBrush, {0, WmfBuilder::Lo(kBlue), WmfBuilder::Hi(kBlue), 0})  // slot 1
        .Rec(kSelectObject, {0})
        .Rec(kSelectObject, {1})
        .Rec(kCreatePen, {0, 0, 0, 0, 0})       // slot 2
        .Rec(kDeleteObject, {2})
        .Rec(kCreateBrush, {0, WmfBuilder::Lo(kGreen), WmfBuilder::Hi(kGreen), 0}) // slot 2 again
        .Rec(kCreateBrush, {0, 0, 0, 0})        // the table is full: not made
        .Rec(kSelectObject, {2})
        .Rec(kRectangle, {30, 30, 0, 0});
    const QImage img = Translate(b.Finish());
    EXPECT_EQ(At(img, 15, 15), kGreen);
}

TEST(WmfTranslation, SavedStatesBringTheWindowBack)
{
    WmfBuilder b(1);
    Window(b)
        .Rec(kCreateBrush, {0, 0, 0, 0})
        .Rec(kSelectObject, {0})
        .Rec(kSaveDc, {})
        .Rec(kSetWindowOrg, {0, 50})
        .Rec(kRestoreDc, {-1})
        .Rec(kOffsetWindowOrg, {0, -10}) // from (0, 0), not from (50, 0)
        .Rec(kRectangle, {10, 10, 0, 0});
    const QImage img = Translate(b.Finish());
    EXPECT_EQ(At(img, 15, 5), kBlack);
    EXPECT_EQ(At(img, 5, 5), kWhite);
}

TEST(WmfTranslation, RegionsFillAndClip)
{
    WmfBuilder b(3);
    // One scan from y 10 to 30 with two spans: 10-20 and 40-50.
    Window(b)
        .Rec(kCreateBrush, {0, WmfBuilder::Lo(kRed), WmfBuilder::Hi(kRed), 0}) // slot 0
        .Rec(kCreateRegion, {0, 6, 0, 0, 0, 1, 4, 10, 10, 50, 30, 4, 10, 30, 10, 20, 40, 50, 4}) // slot 1
        .Rec(kFillRegion, {1, 0})
        .Rec(kSelectClipRegion, {1})
        .Rec(kSelectObject, {0})
        .Rec(kRectangle, {100, 200, 0, 0});
    const QImage img = Translate(b.Finish());
    EXPECT_EQ(At(img, 15, 20), kRed);
    EXPECT_EQ(At(img, 45, 20), kRed);
    EXPECT_EQ(At(img, 30, 20), kWhite); // between the spans
    EXPECT_EQ(At(img, 100, 50), kWhite); // clipped away
}

TEST(WmfTranslation, BitmapsAndTheDefaultWindow)
{
    // A 2 x 2 bitmap: red green on top, blue black below (stored bottom-up).
    DibHeader hdr = MakeDibHeader(2, 2, 24);
    std::vector<uint8> dib(size_t(kDibHeaderSize + 16), 0);
    StoreDibHeader(hdr, dib.data());
    uint8* bottom = dib.data() + kDibHeaderSize;
    bottom[0] = 0xFF;                  // blue
    bottom[8 + 2] = 0xFF;              // red
    bottom[8 + 3 + 1] = 0xFF;          // green
    WmfBuilder b(0);
    b.Mark().Rec(kStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 10, 10}).Append(dib);
    // No bitmap: an operation on the destination alone (black over the whole square).
    b.Rec(kDibBitBlt, {0x0042, 0x0000, 0, 0, 0, 10, 10, 60, 60});
    // Without a window of its own one unit is a pixel at 96 dots per inch: the frame is 192 x 96.
    bool played = false;
    const QImage img = Translate(b.Finish(), {}, &played);
    EXPECT_TRUE(played);
    auto at = [&](int x, int y) { return At(img, x * 200 / 192, y * 100 / 96); };
    EXPECT_EQ(at(15, 15), kRed);
    EXPECT_EQ(at(35, 15), kGreen);
    EXPECT_EQ(at(15, 35), kBlue);
    EXPECT_EQ(at(65, 65), kBlack);
    EXPECT_EQ(at(75, 75), kWhite);
}

TEST(WmfTranslation, DamagedRecordsEndThePicture)
{
    auto build = [](const std::function<void(WmfBuilder&)>& bad, bool eof) {
        WmfBuilder b(1);
        Window(b).Rec(kCreateBrush, {0, 0, 0, 0}).Rec(kSelectObject, {0}).Rec(kRectangle, {40, 40, 0, 0});
        bad(b);
        b.Rec(kRectangle, {100, 200, 60, 100});
        return b.Finish(eof);
    };
    struct Case {
        const char* what;
        std::function<void(WmfBuilder&)> bad;
    } cases[] = {
        {"points beyond the record", [](WmfBuilder& b) { b.Rec(kPolygon, {200, 0, 0}); }},
        {"parameters too short", [](WmfBuilder& b) { b.Rec(kRectangle, {1, 2}); }},
        {"polygon counts beyond the record", [](WmfBuilder& b) { b.Rec(kPolyPolygon, {1, 90, 0, 0}); }},
        {"region scans beyond the record", [](WmfBuilder& b) { b.Rec(kCreateRegion, {0, 6, 0, 0, 0, 3, 4, 0, 0, 1, 1, 40}); }},
    };
    for (const Case& c : cases) {
        bool played = false;
        const QImage img = Translate(build(c.bad, true), {}, &played);
        EXPECT_TRUE(played) << c.what; // what was translated is a whole metafile
        EXPECT_EQ(At(img, 20, 20), kBlack) << c.what;
        EXPECT_EQ(At(img, 150, 80), kWhite) << c.what;
    }
    // A record longer than the bytes, and bytes cut inside a record.
    std::vector<uint8> whole = build([](WmfBuilder&) {}, true);
    std::vector<uint8> longer = whole;
    StoreU32LE(longer.data() + whole.size() - 6 - 14, 4000);
    std::vector<uint8> cut(whole.begin(), whole.end() - 6 - 4);
    for (const auto& bytes : {longer, cut}) {
        const QImage img = Translate(bytes);
        EXPECT_EQ(At(img, 20, 20), kBlack);
        EXPECT_EQ(At(img, 150, 80), kWhite);
    }
    // The whole one draws both.
    EXPECT_EQ(At(Translate(whole), 150, 80), kBlack);
}
