// Metafile pictures: loading .WMF and .EMF files, the header rules, natural sizes, drawing into
// a rectangle and rendering into bitmap pictures.
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/EmfWriter.h"
#include "support/MetafileBits.h"
#include "support/OffscreenDC.h"
#include "support/PictureKit.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/PictureTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace plat;
using pmltest::Pict;

namespace {

// A Windows metafile: an optional placeable header, the 18-byte header and a black rectangle
// over the box (no records when `empty`). sizeWords 0 gives the true size.
struct WmfSpec {
    bool placeable = true;
    Rect box{0, 0, 1200, 600};
    uint16 unitsPerInch = 1200;
    uint16 type = 1, headerWords = 9, version = 0x0300;
    int64 sizeWords = 0;
};

std::string Wmf(const WmfSpec& s)
{
    ByteWriter records;
    auto rec = [&](uint16 function, std::initializer_list<int32> words) {
        records.U32LE(uint32(3 + words.size()));
        records.U16LE(function);
        for (int32 w : words) records.U16LE(uint16(w));
    };
    rec(0x02FC, {0, 0, 0, 0}); // black brush, slot 0
    rec(0x012D, {0});
    rec(0x02FA, {5, 0, 0, 0, 0}); // null pen, slot 1
    rec(0x012D, {1});
    rec(0x041B, {s.box.bottom + 1, s.box.right + 1, s.box.top, s.box.left});
    rec(0x0000, {});
    ByteWriter w;
    if (s.placeable) {
        w.U32LE(kWmfPlaceableKey);
        w.U16LE(0);
        w.I16LE(int16(s.box.left));
        w.I16LE(int16(s.box.top));
        w.I16LE(int16(s.box.right));
        w.I16LE(int16(s.box.bottom));
        w.U16LE(s.unitsPerInch);
        w.U32LE(0);
        w.U16LE(0); // checksum, not checked
    }
    w.U16LE(s.type);
    w.U16LE(s.headerWords);
    w.U16LE(s.version);
    w.U32LE(uint32(s.sizeWords ? s.sizeWords : int64(9 + records.Size() / 2)));
    w.U16LE(2);
    w.U32LE(7);
    w.U16LE(0);
    w.Bytes(records.Buffer().data(), records.Size());
    return std::string(w.Buffer().begin(), w.Buffer().end());
}

// An enhanced metafile whose frame is `frame` (0.01 mm, one reference pixel each), filled black
// over its left half.
std::vector<uint8> Emf(Size frame)
{
    EmfWriter w(Rect{0, 0, frame.cx, frame.cy}, frame, Size{frame.cx * 10, frame.cy * 10});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | NULL_PEN});
    w.Fields(EMR_SELECTOBJECT, {kEmfStockObjectBit | BLACK_BRUSH});
    w.Box(EMR_RECTANGLE, Rect{0, 0, frame.cx / 2 + 1, frame.cy + 1});
    return w.Finish();
}

std::string Str(const std::vector<uint8>& b) { return std::string(b.begin(), b.end()); }

MemoryHandle HandleOf(const std::vector<uint8>& bytes)
{
    MemoryHandle h = NewHandle(int32(bytes.size()));
    std::memcpy(HandleBytes(h), bytes.data(), bytes.size());
    return h;
}

class Metafiles : public FileTestFolder {
protected:
    std::string Path(const std::string& name) const { return dir.PathStd() + "/" + name; }
    void TearDown() override { EXPECT_EQ(LiveEnhMetaFileCount(), 0); }
};

} // namespace

TEST_F(Metafiles, HeaderAcceptance)
{
    struct Case {
        uint16 type, words, version;
        bool accepted;
    } cases[] = {
        {1, 9, 0x0300, true}, {2, 9, 0x0300, true}, {1, 9, 0x0100, true},
        {1, 9, 0x0200, false}, {3, 9, 0x0300, false}, {0, 9, 0x0300, false}, {1, 8, 0x0300, false},
    };
    for (const Case& c : cases) {
        WmfHeader h;
        h.type = c.type;
        h.headerWords = c.words;
        h.version = c.version;
        EXPECT_EQ(IsWmfHeaderValid(h), c.accepted) << c.type << " " << c.words << " " << c.version;
        // The same header in a file.
        WmfSpec spec;
        spec.type = c.type;
        spec.headerWords = c.words;
        spec.version = c.version;
        Put("h.wmf", Wmf(spec));
        WmfHeader out;
        const HEnhMetaFile emf = ReadWmfFile(Path("h.wmf").c_str(), &out);
        EXPECT_EQ(bool(emf), c.accepted);
        if (emf) {
            EXPECT_EQ(out.version, c.version);
        }
        DeleteEnhMetaFile(emf);
    }
}

TEST_F(Metafiles, FramesFromThePlaceableHeaderAndTheirNaturalSize)
{
    struct Case {
        const char* what;
        WmfSpec spec;
        Rect frame;
    } cases[] = {
        {"box of 1 x 0.5 inch", {}, Rect{0, 0, 2540, 1270}},
        {"zero-width box", {true, Rect{10, 0, 10, 600}}, Rect{0, 0, 200, 200}},
        {"no units per inch", {true, Rect{0, 0, 1200, 600}, 0}, Rect{0, 0, 200, 200}},
        {"no placeable header", {false}, Rect{0, 0, 254000, 254000}},
    };
    for (const Case& c : cases) {
        Put("f.wmf", Wmf(c.spec));
        const HEnhMetaFile emf = ReadWmfFile(Path("f.wmf").c_str(), nullptr);
        ASSERT_TRUE(emf) << c.what;
        EmfHeader h;
        ASSERT_TRUE(GetEnhMetaFileHeader(emf, h));
        EXPECT_EQ(h.frame, c.frame) << c.what;
        DeleteEnhMetaFile(emf);
    }
    // 2540 x 1270 (0.01 mm) is 720 x 360, fitted to a maximum of 360: 360 x 180.
    Put("f.wmf", Wmf({}));
    HEnhMetaFile emf = ReadWmfFile(Path("f.wmf").c_str(), nullptr);
    int32 w = 0, h = 0;
    GetMetafileSize(emf, &w, &h, 0);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 360);
    GetMetafileSize(emf, &w, &h, 360);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 180);
    GetMetafileSize(emf, &w, &h, 1000); // within the maximum: unchanged
    EXPECT_EQ(w, 720);
    DeleteEnhMetaFile(emf);
    GetMetafileSize(emf, &w, &h, 0); // deleted: nothing
    EXPECT_EQ(w, 0);
}

TEST_F(Metafiles, LengthsTheFileCannotHoldAreRefused)
{
    WmfSpec beyond;
    beyond.sizeWords = 0x7FFFFFFF; // far more than the file
    WmfSpec tiny;
    tiny.sizeWords = 4; // less than its own header
    for (const WmfSpec& s : {beyond, tiny}) {
        Put("l.wmf", Wmf(s));
        EXPECT_FALSE(ReadWmfFile(Path("l.wmf").c_str(), nullptr));
    }
    // Exactly the file: accepted; a truncated file whose header claims the full length: refused.
    const std::string whole = Wmf({});
    Put("l.wmf", whole);
    HEnhMetaFile emf = ReadWmfFile(Path("l.wmf").c_str(), nullptr);
    EXPECT_TRUE(emf);
    DeleteEnhMetaFile(emf);
    Put("l.wmf", whole.substr(0, whole.size() - 2));
    EXPECT_FALSE(ReadWmfFile(Path("l.wmf").c_str(), nullptr));
    Put("l.wmf", whole.substr(0, 30));
    EXPECT_FALSE(ReadWmfFile(Path("l.wmf").c_str(), nullptr));
    EXPECT_FALSE(ReadWmfFile(Path("missing.wmf").c_str(), nullptr));
}

TEST_F(Metafiles, LengthsCountingThePlaceableHeaderTooAreTheRecordsThere)
{
    // A drawing program's exports, loaded as they stand: the length in their metafile header
    // counts the placeable header too. Played at the size they were drawn (100 x 60 and 60 x 60).
    struct Drawing {
        const char* name;
        Size size;
        struct Spot {
            int x, y;
            ColorRef color;
        } spots[4];
    } drawings[] = {
        {"shapes.wmf", Size{100, 60},
         {{25, 20, Rgb(255, 0, 0)}, {70, 20, Rgb(0, 0, 255)}, {30, 45, Rgb(0, 255, 0)}, {2, 2, kWhite}}},
        {"bitmap.wmf", Size{60, 60},
         {{15, 15, Rgb(255, 0, 0)}, {45, 15, Rgb(0, 255, 0)}, {45, 45, Rgb(255, 255, 0)}, {5, 5, kWhite}}},
    };
    for (const Drawing& d : drawings) {
        const QString path = pmltest::DataFile(QString("metafiles/") + d.name);
        const std::vector<uint8> file = pmltest::ReadAll(path);
        ASSERT_GT(file.size(), size_t(kWmfPlaceableSize + kWmfHeaderSize)) << d.name;
        ASSERT_EQ(LoadU32LE(file.data() + kWmfPlaceableSize + 6) * 2, file.size()) << d.name; // as exported
        HEnhMetaFile emf;
        ASSERT_EQ(LoadMetafileByPath(&emf, path.toStdString().c_str()), 0) << d.name;
        QImage img(d.size.cx, d.size.cy, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        {
            Dc dc(&img);
            EXPECT_TRUE(PlayEnhMetaFile(dc, emf, Rect{0, 0, d.size.cx, d.size.cy})) << d.name;
        }
        for (const auto& spot : d.spots)
            EXPECT_EQ(FromQRgb(img.pixel(spot.x, spot.y)), spot.color) << d.name << " at " << spot.x << ", " << spot.y;
        DeleteEnhMetaFile(emf);
    }

    // Only a length past the file by exactly the placeable header is read so, and only when the
    // records there reach their end record.
    const std::string whole = Wmf({});
    const int64 words = int64(whole.size() - kWmfPlaceableSize) / 2;
    auto withLength = [&](int64 sizeWords, size_t keep, const std::string& tail = {}) {
        std::string b = whole.substr(0, keep) + tail;
        StoreU32LE(reinterpret_cast<uint8*>(b.data()) + kWmfPlaceableSize + 6, uint32(sizeWords));
        return b;
    };
    std::string zeroRecord = withLength(words + 11, whole.size());
    StoreU32LE(reinterpret_cast<uint8*>(zeroRecord.data()) + kWmfPlaceableSize + kWmfHeaderSize, 0);
    WmfSpec plain;
    plain.placeable = false;
    const std::string plainWhole = Wmf(plain);
    std::string plainCounted = plainWhole;
    StoreU32LE(reinterpret_cast<uint8*>(plainCounted.data()) + 6, uint32(plainWhole.size() / 2 + 11));
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"counts the placeable header", withLength(words + 11, whole.size()), true},
        {"and bytes after the end record", withLength(words + 11 + 2, whole.size(), "junk"), true},
        {"one word fewer past the file", withLength(words + 10, whole.size()), false},
        {"one word more past the file", withLength(words + 12, whole.size()), false},
        {"no end record there", withLength(words - 3 + 11, whole.size() - 6), false},
        {"end record cut short", withLength(words - 1 + 11, whole.size() - 2), false},
        {"a record of no size before the end", zeroRecord, false},
        {"no placeable header to count", plainCounted, false},
    };
    for (const Case& c : cases) {
        Put("p.wmf", c.bytes);
        WmfHeader out;
        HEnhMetaFile emf = ReadWmfFile(Path("p.wmf").c_str(), &out);
        EXPECT_EQ(bool(emf), c.loads) << c.what;
        if (!emf) continue;
        const auto* bytes = reinterpret_cast<const uint8*>(c.bytes.data());
        EXPECT_EQ(out.sizeWords, LoadU32LE(bytes + kWmfPlaceableSize + 6)) << "the header as it stands";
        // The black rectangle over the box is drawn all the same.
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        {
            Dc dc(&img);
            EXPECT_TRUE(PlayEnhMetaFile(dc, emf, Rect{0, 0, 20, 10})) << c.what;
        }
        EXPECT_EQ(FromQRgb(img.pixel(10, 5)), kBlack) << c.what;
        DeleteEnhMetaFile(emf);
    }
}

TEST_F(Metafiles, FilesLoadByTheirExtension)
{
    const std::string emf = Str(Emf(Size{254, 127}));
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"a.emf", emf, true},
        {"b.EMF", emf, true},
        {"c.Wmf", Wmf({}), true},
        {"d.emf.bak", emf, false}, // whatever its name holds
        {"e.wmf", emf, false},     // no Windows metafile inside
        {"f.emf", "not a metafile at all, but long enough to look at its header bytes......"
                  "........................................................................",
         false},
    };
    for (const Case& c : cases) {
        Put(c.name, c.bytes);
        HEnhMetaFile loaded{77};
        EXPECT_EQ(LoadMetafileByPath(&loaded, Path(c.name).c_str()), c.loads ? 0 : 1) << c.name;
        EXPECT_EQ(bool(loaded), c.loads) << c.name;
        DeleteEnhMetaFile(loaded);
        // Through a PathSpec into a handle of bits, and as a picture file of kind 'WMF '.
        PathSpec spec = Spec(c.name);
        MemoryHandle bits = NewHandle(0);
        EXPECT_EQ(LoadMetafileBits(&spec, bits) == 0, c.loads) << c.name;
        if (c.loads) {
            EXPECT_TRUE(EmfLength(HandleBytes(bits), size_t(GetHandleSize(bits))) == size_t(GetHandleSize(bits)));
        }
        DisposeHandle(&bits);
        uint32 kind = 0;
        MemoryHandle picture = LoadPictureFile(&spec, &kind);
        EXPECT_EQ(picture != nullptr, c.loads) << c.name;
        EXPECT_EQ(kind, c.loads ? kPictureKindWmf : 0u) << c.name;
        DisposeHandle(&picture);
    }
    // The loaded bits are exactly the file's metafile.
    PathSpec spec = Spec("a.emf");
    MemoryHandle bits = NewHandle(0);
    ASSERT_EQ(LoadMetafileBits(&spec, bits), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(bits)), size_t(GetHandleSize(bits))), emf);
    DisposeHandle(&bits);
}

TEST_F(Metafiles, HandlesOfBitsRoundTrip)
{
    const std::vector<uint8> bytes = Emf(Size{100, 50});
    MemoryHandle in = HandleOf(bytes);
    HEnhMetaFile emf;
    ASSERT_EQ(CreateMetafileFromHandle(&emf, in), 0);
    MemoryHandle out = NewHandle(3);
    EXPECT_EQ(CopyMetafileToHandle(emf, out), 0);
    EXPECT_EQ(GetHandleSize(out), int32(bytes.size()));
    EXPECT_EQ(std::memcmp(HandleBytes(out), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(CopyMetafileToHandle(emf, nullptr), kMemErrNullHandle);
    DeleteEnhMetaFile(emf);
    // A deleted metafile copies nothing and leaves the handle empty.
    EXPECT_EQ(CopyMetafileToHandle(emf, out), 1);
    EXPECT_EQ(GetHandleSize(out), 0);
    // Bytes that are no metafile make none.
    MemoryHandle junk = NewHandleClear(200);
    EXPECT_EQ(CreateMetafileFromHandle(&emf, junk), 1);
    EXPECT_FALSE(emf);
    EXPECT_EQ(CreateMetafileFromHandle(&emf, nullptr), 1);
    DisposeHandle(&junk);
    DisposeHandle(&out);
    DisposeHandle(&in);
}

TEST_F(Metafiles, DrawingFitsTheNaturalSizeIntoTheRectangle)
{
    // Natural size 72 x 36 (frame 254 x 127): its left half black.
    MemoryHandle bits = HandleOf(Emf(Size{254, 127}));
    struct Case {
        const char* what;
        Rect rect;
        bool fit;
        Rect picture; // where the whole picture lands
    } cases[] = {
        {"fits: its own size, centred", Rect{0, 0, 200, 100}, true, Rect{64, 32, 136, 68}},
        {"too large: its proportions, centred", Rect{0, 0, 40, 40}, true, Rect{0, 10, 40, 30}},
        {"without fitting: the rectangle", Rect{0, 0, 200, 100}, false, Rect{0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        Dc dc(&img);
        EXPECT_EQ(DrawMetafileHandle(dc, bits, c.rect, c.fit), 0);
        const Rect& p = c.picture;
        auto at = [&](int x, int y) { return FromQRgb(img.pixel(x, y)); };
        EXPECT_EQ(at(p.left + 1, p.top + 1), kBlack) << c.what;
        EXPECT_EQ(at(p.left + p.Width() / 2 - 2, p.bottom - 2), kBlack) << c.what;
        EXPECT_EQ(at(p.left + p.Width() / 2 + 2, p.top + 2), kWhite) << c.what; // right half
        if (p.left > 0) {
            EXPECT_EQ(at(p.left - 1, p.top + 1), kWhite) << c.what;
        }
        if (p.top > 0) {
            EXPECT_EQ(at(p.left + 1, p.top - 1), kWhite) << c.what;
        }
        if (p.bottom < 100) {
            EXPECT_EQ(at(p.left + 1, p.bottom), kWhite) << c.what;
        }
    }
    DisposeHandle(&bits);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(0xFFFFFFFFu);
    Dc dc(&img);
    MemoryHandle junk = NewHandleClear(100);
    EXPECT_EQ(DrawMetafileHandle(dc, junk, Rect{0, 0, 10, 10}, true), 1);
    DisposeHandle(&junk);
    // Cut inside its end record: what comes before is drawn.
    std::vector<uint8> cut = Emf(Size{254, 127});
    cut.resize(cut.size() - 6);
    MemoryHandle part = HandleOf(cut);
    EXPECT_EQ(DrawMetafileHandle(dc, part, Rect{0, 0, 10, 10}, false), 0);
    EXPECT_EQ(FromQRgb(img.pixel(1, 1)), kBlack);
    EXPECT_EQ(FromQRgb(img.pixel(8, 1)), kWhite);
    DisposeHandle(&part);
}

TEST_F(Metafiles, RenderingOnTheNearWhiteBackground)
{
    MemoryHandle bits = HandleOf(Emf(Size{254, 127}));
    Pict pict;
    // Natural size fitted to 36: 36 x 18 pixels, left half black, right half near white.
    ASSERT_EQ(RenderMetafileBits(nullptr, bits, pict, 36), 0);
    EXPECT_EQ(pict.Width(), 36);
    EXPECT_EQ(pict.Height(), 18);
    EXPECT_EQ(pict.Bits(), 24);
    EXPECT_EQ(GetPicturePixelColor(pict, 2, 2), kBlack);
    EXPECT_EQ(GetPicturePixelColor(pict, 17, 17), kBlack);
    EXPECT_EQ(GetPicturePixelColor(pict, 19, 2), kMetafileBackground);
    EXPECT_EQ(GetPicturePixelColor(pict, 35, 17), kMetafileBackground);
    // A rectangle's inclusive size.
    ASSERT_EQ(RenderMetafileBitsInRect(nullptr, bits, pict, Rect{10, 10, 109, 59}), 0);
    EXPECT_EQ(pict.Width(), 100);
    EXPECT_EQ(pict.Height(), 50);
    EXPECT_EQ(GetPicturePixelColor(pict, 49, 49), kBlack);
    EXPECT_EQ(GetPicturePixelColor(pict, 51, 0), kMetafileBackground);

    // Too large for the byte cap: the bitmap shrinks and the picture fills what it reports.
    HEnhMetaFile emf;
    ASSERT_EQ(CreateMetafileFromHandle(&emf, bits), 0);
    ASSERT_EQ(RenderMetafile(emf, nullptr, 4000, 2000, pict), 0);
    EXPECT_LT(pict.Width(), 4000);
    EXPECT_LE(int64(pict.Width()) * pict.Height() * 3, kOffscreenByteCap);
    EXPECT_NEAR(double(pict.Width()) / pict.Height(), 2.0, 0.01);
    const int32 w = pict.Width(), h = pict.Height();
    EXPECT_EQ(GetPicturePixelColor(pict, w / 2 - 3, h - 1), kBlack);
    EXPECT_EQ(GetPicturePixelColor(pict, w * 11 / 20, 0), kMetafileBackground);
    EXPECT_EQ(GetPicturePixelColor(pict, w - 1, h - 1), kMetafileBackground);
    // Nothing to render on: the picture is left empty.
    EXPECT_EQ(RenderMetafile(emf, nullptr, 0, 10, pict), 1);
    EXPECT_TRUE(IsPictureEmpty(pict));
    DeleteEnhMetaFile(emf);
    MemoryHandle junk = NewHandleClear(100);
    ASSERT_EQ(RenderMetafileBits(nullptr, bits, pict, 0), 0);
    EXPECT_EQ(RenderMetafileBits(nullptr, junk, pict, 0), 1);
    EXPECT_TRUE(IsPictureEmpty(pict));
    DisposeHandle(&junk);
    DisposeHandle(&bits);

    // From a file, at its natural size fitted to the maximum.
    Put("r.wmf", Wmf({}));
    PathSpec spec = Spec("r.wmf");
    ASSERT_EQ(RenderMetafileFile(&spec, nullptr, pict, 100), 0);
    EXPECT_EQ(pict.Width(), 100);
    EXPECT_EQ(pict.Height(), 50);
    EXPECT_EQ(GetPicturePixelColor(pict, 50, 25), kBlack); // the rectangle over the whole box
    PathSpec missing = Spec("missing.emf");
    EXPECT_EQ(RenderMetafileFile(&missing, nullptr, pict, 100), 1);
    EXPECT_TRUE(IsPictureEmpty(pict));
}

TEST_F(Metafiles, PasteRecordReleasesItsPicturesAndMetafile)
{
    PictureRecord record;
    PictureRecord::Clear(&record);
    PictureRecord::Free(&record); // nothing set: nothing to release
    for (PictureHandle& picture : record.pictures) {
        picture = NewPictureHandle();
        ASSERT_EQ(AllocatePicture(picture, 4, 4, 24), 0);
    }
    const std::vector<uint8> bytes = Emf(Size{100, 50});
    record.metafile = SetEnhMetaFileBits(uint32(bytes.size()), bytes.data());
    ASSERT_TRUE(record.metafile);
    record.value = 7;
    record.flag = 1;
    record.rect = Rect{1, 2, 3, 4};
    PictureRecord::Free(&record);
    // The leak checker and the live-metafile count of TearDown see anything left behind.
    EXPECT_EQ(record.pictures[0], nullptr);
    EXPECT_EQ(record.pictures[1], nullptr);
    EXPECT_FALSE(record.metafile);
    EXPECT_EQ(record.value, 0);
    EXPECT_EQ(record.rect, Rect{});
}
