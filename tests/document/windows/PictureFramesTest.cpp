// Picture frames: the two blocks and their codecs (and what a damaged file's values read as),
// the document and swap records, kind detection, the geometry hooks of resizing, pixels of masked,
// XOR, turned and metafile pictures and of the EPS placeholder, pass-through to PostScript
// printers, copies, dragging the picture and its runaround outline, and the print job's cache.
#include "document/FFieldPict.h"
#include "document/FPict.h"
#include "document/FrameFactory.h"
#include "document/PrintPictureCache.h"

#include "app/LabelsView.h"
#include "document/FramePaths.h"
#include "document/LabelStock.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/DcDevice.h"
#include "platform/EmfWriter.h"
#include "platform/framework/FwTrackSession.h"
#include "support/EpsPassThrough.h"
#include "support/TFileMng.h"
#include "tests/common/PlaceableWmf.h"
#include "tests/common/ScratchDocuments.h"
#include "tests/common/TestUtil.h"
#include "tests/document/SheetDocument.h"

#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sys/stat.h>

namespace {

// The ground is neither white nor black nor red, so a pixel left alone can be told from painted
// white and from the test pictures. The alpha byte is set because At() sets it too.
constexpr QRgb kGround = 0xFF336699;
constexpr QRgb kWhiteRgb = 0xFFFFFFFF;

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A picture of w x h: white with a red block from (bx, by) of bw x bh.
PictureHandle MakePicture(int32 w, int32 h, int32 bx, int32 by, int32 bw, int32 bh)
{
    PictureHandle p = NewPictureHandle();
    AllocatePicture(p, w, h, 24);
    for (int32 y = 0; y < h; ++y)
        for (int32 x = 0; x < w; ++x) {
            // The block is half open: bx = 10 with bw = 20 covers columns 10 to 29. A block as
            // large as the picture therefore leaves no white at all.
            const bool in = x >= bx && x < bx + bw && y >= by && y < by + bh;
            // Picture colours are in Windows COLORREF order with red in the low byte, so
            // 0x000000FF is red here, while the same red reads as 0xFFFF0000 from a QImage.
            SetPicturePixelColor(p, x, y, in ? 0x000000FF : 0x00FFFFFF);
        }
    return p;
}

// An enhanced metafile of w x h reference pixels, black over its whole frame.
std::vector<uint8> Emf(int32 w, int32 h)
{
    plat::EmfWriter wr(plat::Rect{0, 0, w, h}, plat::Size{w, h}, plat::Size{w * 10, h * 10});
    wr.Fields(plat::EMR_SELECTOBJECT, {plat::kEmfStockObjectBit | plat::NULL_PEN});
    wr.Fields(plat::EMR_SELECTOBJECT, {plat::kEmfStockObjectBit | plat::BLACK_BRUSH});
    // A Windows Rectangle leaves out its right and bottom edge, and with a null pen one pixel more
    // on each. The extra 1 in width and height makes up for that, so the black reaches the far
    // edges of the frame.
    wr.Box(plat::EMR_RECTANGLE, plat::Rect{0, 0, w + 1, h + 1});
    return wr.Finish();
}

// A placeable Windows metafile with one black rectangle.
std::string Wmf()
{
    const std::vector<uint8> bytes = pmltest::PlaceableWmf(1200, 600, 1200);
    return std::string(bytes.begin(), bytes.end());
}

// The bounding box runs from (10, 20) to (110, 70), so the picture is 100 x 50. The origin is not
// at zero, which shows whether sizes are taken as differences and not as the far corner.
const char kEps[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n0 0 moveto\n%%EOF\n";

std::string DosEps()
{
    const std::string ps = kEps;
    plat::ByteWriter w;
    w.U32LE(kDosEpsMagic);
    // The PostScript starts right after the header: three 32-bit values make 12 bytes, and the 20
    // zero bytes below bring it to 32. The filler must change together with this offset.
    w.U32LE(32);
    w.U32LE(uint32(ps.size()));
    w.Fill(0, 20);
    w.Bytes(reinterpret_cast<const uint8*>(ps.data()), ps.size());
    return std::string(w.Buffer().begin(), w.Buffer().end());
}

void Place(CFUndef& f, int32 x, int32 y, int16 w, int16 h, float angle = 0.0f)
{
    // The geometry is written straight into the attributes, so Recompute must follow to bring what
    // the frame derives from it up to date. With a line width of 0 no border adds to the pixels
    // under test.
    FrameGeometry& g = f.Attributes().geometry;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    g.angle = angle;
    g.lineWidth = 0;
    f.Recompute(true);
}

// A document with a swap file and a view drawing on a 200 x 200 image; files in a folder.
struct PictFixture : ::testing::Test {
    ScratchDocuments docs;
    pmltest::TempDir files;
    CLabelsDoc doc;
    CLabelsView view;
    QImage image{200, 200, QImage::Format_RGB32};
    plat::Dc dc{&image};

    PictFixture()
    {
        // Loaded pictures are moved to the document's swap file, so one must exist before any
        // frame is given a picture.
        EXPECT_EQ(doc.SwapFile()->CreateSwapFile(docs.Folder()), 0);
        view.resize(300, 300);
        doc.SetView(&view);
        view.PushDC(&dc, 1);
        image.fill(kGround);
        doc.showGuides = 0;
    }
    ~PictFixture() override
    {
        // The device context and the view are taken off before the members are destroyed. The
        // members go in reverse order, the view ahead of the document, so the document must not
        // point at it by then.
        view.PopDC();
        doc.SetView(nullptr);
    }
    // The alpha byte is forced to FF so that a pixel compares directly with the 0xFF... constants
    // of the tests.
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }

    PathSpec Write(const std::string& name, const std::string& content)
    {
        pmltest::WriteAll(files.File(QString::fromStdString(name)), Bytes(content));
        return Spec(name);
    }
    PathSpec Spec(const std::string& name) const
    {
        PathSpec spec;
        EXPECT_EQ(MakePathSpec(files.FileStd(name).c_str(), &spec), 0);
        return spec;
    }
    PathSpec WritePng(const std::string& name, int w, int h)
    {
        QImage png(w, h, QImage::Format_RGB32);
        png.fill(Qt::white);
        // The middle half in both directions is red. A 40 x 20 file has red at x 10 to 29 and y 5
        // to 14, with a white margin around it.
        for (int y = h / 4; y < 3 * h / 4; ++y)
            for (int x = w / 4; x < 3 * w / 4; ++x) png.setPixel(x, y, qRgb(255, 0, 0));
        // The format is named explicitly, so the bytes are PNG whatever the extension says. The
        // detection test relies on this with "h.bmp".
        png.save(files.File(QString::fromStdString(name)), "PNG");
        return Spec(name);
    }
    std::unique_ptr<CFPict> NewFrame()
    {
        auto f = std::make_unique<CFPict>();
        // The document comes first, because the frame stores and loads its pictures through that
        // document's swap file.
        f->SetDocument(&doc);
        return f;
    }
    // A clear frame of 80 x 40 at (20, 20) linking the file (the picture fitted to it).
    std::unique_ptr<CFPict> LinkedFrame(const PathSpec& spec)
    {
        auto f = NewFrame();
        Place(*f, 20, 20, 80, 40);
        f->Attributes().backgroundColor = 255;
        f->Attributes().lineColor = 255;
        f->Attributes().fillColor = 255;
        // LoadPictureFile returns true on failure, so false is the good outcome. Passing false as
        // the second argument links the file, and the document record then holds the path without
        // the picture.
        EXPECT_FALSE(f->LoadPictureFile(&spec, false));
        return f;
    }
    // A frame at (x, y) showing a w x h picture with a red middle, unfitted at 100 %.
    std::unique_ptr<CFPict> FrameWithPicture(int32 x, int32 y, int16 fw, int16 fh, int32 pw, int32 ph)
    {
        auto f = NewFrame();
        Place(*f, x, y, fw, fh);
        // The red block starts at a quarter of the size and is half of it: a 40 x 30 picture has
        // red at x 10 to 29 and y 7 to 21. Tests pick their sample points from this.
        PictureHandle p = MakePicture(pw, ph, pw / 4, ph / 4, pw / 2, ph / 2);
        f->SetPictureData(&p, true);
        f->Attributes().backgroundColor = 255;
        f->Attributes().lineColor = 255;
        f->Attributes().fillColor = 255;
        return f;
    }
    // A frame at (10, 10), 100 x 50, placing the EPS file `name` of a black box over its whole
    // bounding box.
    std::unique_ptr<CFPict> BlackBoxEpsFrame(const std::string& name)
    {
        const PathSpec eps = Write(name, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n"
                                         "0 setgray 0 0 100 50 rectfill\nshowpage\n%%EOF\n");
        auto f = NewFrame();
        Place(*f, 10, 10, 100, 50);
        EXPECT_FALSE(f->LoadPictureFile(&eps, false));
        f->Attributes().lineColor = 255;
        f->Attributes().fillColor = 255;
        return f;
    }
    // Another frame object read from the frame's swap record, as a page's frames are read again
    // when it is shown; null (a failure added) when the record cannot be written or read.
    std::unique_ptr<CFPict> ReadAgain(CFPict& f)
    {
        // The extent holds the frame's record, not its picture. The new frame's cache block names
        // the same picture extents in the swap file as the first frame's, so the two share the
        // stored picture rather than each having one.
        const int32 at = doc.SwapFile()->AllocExtent(f.RecordSize());
        if (f.WriteSwap(doc.SwapFile()->Handle(), at) != 0) {
            ADD_FAILURE() << "the swap record was not written";
            return nullptr;
        }
        // The cast relies on the factory making a CFPict for this kind. The unique_ptr takes the
        // object at once, so the early return below does not leak it.
        std::unique_ptr<CFPict> g(static_cast<CFPict*>(MakeFrameOfKind(kFrameKindPicture)));
        g->SetDocument(&doc);
        if (g->ReadSwap(doc.SwapFile()->Handle(), at) != 0) {
            ADD_FAILURE() << "the swap record was not read";
            return nullptr;
        }
        return g;
    }
};

// ---------------------------------------------------------------- blocks

TEST(PictureBlocks, RoundTripByteForByte)
{
    // The fields get values that differ from the defaults, and mostly from each other, so that two
    // fields swapped in the encoder or decoder have a chance to show.
    PictBlock b;
    b.kind = kPictKindMetafile;
    b.screenSize = 1234;
    b.natural = {0, 0, 99, 49};
    b.offset = {-7, 12};
    b.fitToFrame = 0;
    b.scaleX = 250.5f;
    b.scaleY = 10.0f;
    b.angle = 45;
    b.embed = 0;
    b.type = kPictureKindEmf;
    EXPECT_EQ(MakePathSpec("/pictures/logo.emf", &b.path), 0);
    b.hasFile = 1;
    b.loadTime = {0, 0, 99, 49};
    b.drawInCellMode = 0;
    PictCacheBlock c;
    c.rotatedBounds = {0, 0, 80, 90};
    c.rotatedOffset = {-3, 4};
    c.fullStored = 1;
    c.fullOffset = 4096;
    c.fullSize = 300;
    c.screenStored = 1;
    c.screenOffset = 8192;
    c.rotatedStored = 1;
    c.rotatedAngle = 45;
    c.rotatedSize = 77;
    c.rotatedOffsetInSwap = 100;
    c.redoRotation = 1;
    // Both the default blocks and the filled ones go through encode, decode and encode again.
    // Comparing the bytes and not the structures also covers whatever the encoder writes between
    // the fields.
    for (auto [pict, cache] : {std::pair{PictBlock{}, PictCacheBlock{}}, std::pair{b, c}}) {
        plat::ByteWriter w;
        EncodePictBlock(pict, w);
        // The sizes are fixed parts of the file format: readers find the cache block by adding
        // kPictBlockSize, so a block that grows or shrinks would shift what follows it.
        ASSERT_EQ(w.Size(), size_t(kPictBlockSize));
        EncodePictCacheBlock(cache, w);
        ASSERT_EQ(w.Size(), size_t(kPictBlockSize + kPictCacheBlockSize));
        plat::ByteReader r(w.Buffer().data(), w.Size());
        PictBlock p2;
        PictCacheBlock c2;
        DecodePictBlock(r, p2);
        DecodePictCacheBlock(r, c2);
        plat::ByteWriter again;
        EncodePictBlock(p2, again);
        EncodePictCacheBlock(c2, again);
        EXPECT_EQ(again.Buffer(), w.Buffer());
    }
    // The stored layout: kind, then the type code at 48 and the path at 52.
    plat::ByteWriter w;
    EncodePictBlock(b, w);
    EXPECT_EQ(plat::LoadU32LE(w.Buffer().data() + 48), kPictureKindEmf);
    // The directory text begins 3 bytes into the path. The whole path takes 771 bytes, so it ends
    // before 52 + 771 = 823, where the has-file byte checked below stands.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.Buffer().data()) + 52 + 3), "/pictures/");
    EXPECT_EQ(w.Buffer()[823], 1);
}

TEST(PictureBlocks, ValuesFromAFileAreMadeSafe)
{
    struct Case {
        uint32 kind;
        float scale;
        uint32 kindRead;
        float scaleRead;
    };
    // A scale from 10 to 10000 is kept, ends included. Anything else, NaN and infinity too,
    // becomes 100 and not the nearest limit: 9.9 reads as 100. The kind is stored as one byte, so
    // 0x105 reads as 5, and a kind that is not accepted reads as 0.
    const Case cases[] = {
        {1, 100.0f, 1, 100.0f}, {4, 10.0f, 4, 10.0f},       {5, 10000.0f, 5, 10000.0f},
        {7, 50.0f, 0, 50.0f},   {2, 9.9f, 0, 100.0f},       {0x105, 20000.0f, 5, 100.0f},
        {3, NAN, 0, 100.0f},    {1, INFINITY, 1, 100.0f},
    };
    for (const Case& c : cases) {
        plat::ByteWriter w;
        PictBlock b;
        b.kind = c.kind;
        b.scaleX = b.scaleY = c.scale;
        EncodePictBlock(b, w);
        std::vector<uint8> bytes = w.Buffer();
        // Unterminated path slots read as terminated texts.
        std::fill(bytes.begin() + 52, bytes.begin() + 52 + 771, uint8('a'));
        plat::ByteReader r(bytes.data(), bytes.size());
        PictBlock out;
        DecodePictBlock(r, out);
        EXPECT_EQ(out.kind, c.kindRead) << c.kind;
        EXPECT_EQ(out.scaleX, c.scaleRead) << c.scale;
        EXPECT_EQ(out.scaleY, c.scaleRead) << c.scale;
        // A name slot has 256 bytes. Filled completely with 'a' it reads as 255 characters,
        // because the last byte is made the terminator.
        EXPECT_EQ(PathSpecField(out.path.name).size(), 255u);
        EXPECT_EQ(out.path.name[255], 0);
    }
}

TEST(PictureBlocks, WorkSizesStayWithinTheirLimit)
{
    struct Case {
        int64 w, h;
        bool turned;
    };
    // The cases cover a size that needs no change, very long and thin pictures, a large square,
    // and sizes of zero and below, which must come out as at least 1 x 1.
    for (const Case& c : {Case{100, 50, true}, Case{1'000'000, 1, true}, Case{1, 5'000'000, false},
                          Case{30000, 30000, false}, Case{0, -5, true}}) {
        int64 w = c.w, h = c.h;
        FitPictureWorkSize(&w, &h, kMaxPictRotatedPixels, c.turned);
        EXPECT_GE(w, 1);
        EXPECT_GE(h, 1);
        // A picture turned by any angle fits into a square with side w + h, so the turned limit is
        // on (w + h) squared. For 100 x 50 that is 150 x 150 = 22500 pixels, where the upright
        // picture needs 5000.
        EXPECT_LE(c.turned ? (w + h) * (w + h) : w * h, kMaxPictRotatedPixels) << c.w << "x" << c.h;
        if (c.w == 100) {
            // Width and height are folded into one number: 100 * 1000 + 50 = 100050.
            EXPECT_EQ(w * 1000 + h, 100050); // small pictures keep their size
        }
    }
}

// ---------------------------------------------------------------- detection

TEST_F(PictFixture, DetectionTable)
{
    struct Case {
        std::string name;
        std::string content;
        uint32 type;
        uint8 kind;
        int16 result;
    };
    // The string is built from an iterator range because metafile bytes contain zeros, at which a
    // C string would end.
    const std::string emf = [] {
        const std::vector<uint8> b = Emf(100, 50);
        return std::string(b.begin(), b.end());
    }();
    // A known picture extension decides by itself, in capitals too: "a.PNG" counts as a bitmap
    // although its content is text. A result of 0 is no failure, since it comes with PostScript
    // and metafiles as well as with unknown content; the type tells those apart.
    const Case cases[] = {
        {"a.PNG", "not even a picture", kPictureFileType, kPictKindBitmap, 1},
        {"b.ps", kEps, kPictureKindEps, kPictKindEps, 0},
        {"c.eps", DosEps(), kPictureKindEps, kPictKindEps, 0},
        {"d.emf", emf, kPictureKindEmf, kPictKindMetafile, 0},
        {"e.wmf", Wmf(), kPictureKindWmf, kPictKindMetafile, 0},
        {"f.xyz", "just some words", kPictTypeNone, kPictKindNone, 0},
        {"g.ps", "%!PS but no box\n", kPictureKindEps, kPictKindEps, 0},
    };
    for (const Case& c : cases) {
        const PathSpec spec = Write(c.name, c.content);
        const PictureKindInfo info = DetectPictureKind(&spec);
        EXPECT_EQ(info.type, c.type) << c.name;
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.result, c.result) << c.name;
    }
    const PathSpec bmp = WritePng("h.bmp", 8, 8); // PNG bytes under another name: the kit's
    EXPECT_EQ(DetectPictureKind(&bmp).result, 1);
}

TEST_F(PictFixture, LoadingFilesOfEveryKind)
{
    // One frame takes the files one after another, so each load also has to replace what the
    // previous one left behind.
    auto f = NewFrame();
    Place(*f, 10, 10, 50, 50);
    const PathSpec png = WritePng("p.png", 40, 20);
    EXPECT_FALSE(f->LoadPictureFile(&png, true));
    EXPECT_EQ(f->Block().kind, kPictKindBitmap);
    // Picture rectangles include their last row and column, so 40 x 20 pixels read as 0 to 39 and
    // 0 to 19.
    EXPECT_EQ(f->Block().natural, (plat::Rect{0, 0, 39, 19}));
    EXPECT_EQ(f->Block().hasFile, 1);
    EXPECT_TRUE(f->Cache().screenStored);
    EXPECT_EQ(f->ScreenPicture(), nullptr); // safely in the swap file

    const std::vector<uint8> emfBytes = Emf(200, 100);
    const PathSpec emf = Write("m.emf", std::string(emfBytes.begin(), emfBytes.end()));
    EXPECT_FALSE(f->LoadPictureFile(&emf, true));
    EXPECT_EQ(f->Block().kind, kPictKindMetafile);
    // A metafile keeps its own bytes besides the screen picture, so it has an extent for the full
    // data too.
    EXPECT_TRUE(f->Cache().fullStored);
    EXPECT_GT(f->Cache().fullSize, 0);

    const PathSpec eps = Write("e.eps", kEps);
    EXPECT_FALSE(f->LoadPictureFile(&eps, false));
    EXPECT_EQ(f->Block().type, kPictureKindEps);
    EXPECT_EQ(f->Block().natural, (plat::Rect{0, 0, 99, 49})); // the bounding box's size

    const PathSpec missing = Spec("none.png");
    // True means the load failed, here for a file that does not exist. The junk file below also
    // fails and leaves the frame without a picture, so the EPS loaded earlier does not stay.
    EXPECT_TRUE(f->LoadPictureFile(&missing, true));
    const PathSpec junk = Write("j.xyz", "nothing");
    EXPECT_TRUE(f->LoadPictureFile(&junk, true));
    EXPECT_EQ(f->Block().kind, kPictKindNone);
}

// ---------------------------------------------------------------- records

TEST_F(PictFixture, DocumentRecordWithAndWithoutEmbed)
{
    for (const bool embed : {true, false}) {
        auto f = FrameWithPicture(10, 10, 40, 30, 40, 30);
        f->Block().embed = embed ? 1 : 0;
        // The file is 4 x 4 while the frame's picture is 40 x 30. After reading, the natural size
        // therefore tells which of the two was used: the stored picture or the file.
        const PathSpec png = WritePng("r.png", 4, 4);
        f->Block().path = png;
        f->Block().hasFile = 1;
        FileHandle file = docs.Open("doc", {});
        const uint8 junk[7] = {1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(WriteFileExact(file, junk, 7), 0); // the record does not start at 0
        // A position of -1 writes where the file stands, which is behind the 7 junk bytes. The
        // record is read back from 7 for that reason.
        ASSERT_EQ(f->WriteRecord(file, -1), 0);
        int32 end = 0;
        EXPECT_EQ(GetFilePos(file, &end), 0);
        // The two picture blocks end the record, so what comes before them is the part with the
        // general frame data, and its length gives the offset of the blocks.
        const int32 base = f->RecordSize() - kPictBlockSize - kPictCacheBlockSize;
        EXPECT_EQ(end > 7 + f->RecordSize(), embed);

        auto g = NewFrame();
        ASSERT_EQ(g->ReadRecord(file, 7, kFrameRecordLayout), 0);
        EXPECT_EQ(g->Block().embed, embed ? 1 : 0);
        EXPECT_TRUE(EqualPathSpecs(&g->Block().path, &png));
        EXPECT_EQ(g->Cache().screenStored, embed);
        if (embed) {
            ASSERT_EQ(g->GetPictureForDrawing(0), 0);
            EXPECT_EQ(GetPicturePixelColor(g->ScreenPicture(), 20, 15), plat::ColorRef(0x000000FF));
            EXPECT_EQ(GetPicturePixelColor(g->ScreenPicture(), 0, 0), plat::ColorRef(0x00FFFFFF));
        } else {
            // Only the path was stored: the picture comes from the file (4 x 4).
            ASSERT_EQ(g->GetPictureForDrawing(0), 0);
            EXPECT_EQ(g->Block().natural, (plat::Rect{0, 0, 3, 3}));
        }
        // The stored cache block names the file position of what followed and no swap extents.
        const ScratchDocuments::Bytes bytes = docs.CloseAndRead();
        plat::ByteReader r(bytes.data() + 7 + base + kPictBlockSize, kPictCacheBlockSize);
        PictCacheBlock stored;
        DecodePictCacheBlock(r, stored);
        EXPECT_EQ(stored.screenStored, embed);
        // The offset is an absolute file position: the picture follows the record, which starts at
        // 7. Without an embedded picture it is -1. Swap extents have no meaning once the document
        // is closed, so none may get into the file.
        EXPECT_EQ(stored.screenOffset, embed ? 7 + f->RecordSize() : -1);
        EXPECT_EQ(stored.fullStored, 0);
        EXPECT_EQ(stored.rotatedStored, 0);
        EXPECT_EQ(stored.rotatedOffsetInSwap, -1);
        // The turned picture is not stored in a document, so the flag makes the next reader build
        // it again.
        EXPECT_EQ(stored.redoRotation, 1);
    }
}

TEST_F(PictFixture, LinkedPictureIsDrawnFromItsFileAfterReading)
{
    const std::vector<uint8> emf = Emf(80, 40);
    struct Case {
        const char* name;
        QRgb middle; // the picture's middle where the frame shows it
    };
    for (const Case c : {Case{"link.png", 0xFFFF0000u}, Case{"link.emf", 0xFF000000u}}) {
        image.fill(kGround);
        const bool png = std::string(c.name).ends_with(".png");
        const PathSpec spec = png ? WritePng(c.name, 40, 20) : Write(c.name, std::string(emf.begin(), emf.end()));
        // The frame covers (20, 20) to (100, 60) and the 40 x 20 picture is fitted to it, so each
        // pixel doubles. (60, 40) is the middle of the picture, and (22, 22) falls on its white
        // margin.
        auto f = LinkedFrame(spec);
        FileHandle file = docs.Open("linked", {});
        ASSERT_EQ(f->WriteRecord(file, 0), 0);
        int32 end = 0;
        EXPECT_EQ(GetFilePos(file, &end), 0);
        EXPECT_EQ(end, f->RecordSize()) << "only the path is stored";

        auto g = NewFrame();
        ASSERT_EQ(g->ReadRecord(file, 0, kFrameRecordLayout), 0);
        g->Recompute(true);
        EXPECT_FALSE(g->Cache().screenStored);
        // The flag is cleared first, so finding it set after drawing proves that the drawing set
        // it.
        g->SetDirty(false);
        // Reading the record fetched no picture, as the check above shows. Drawing is what opens
        // the linked file and puts the picture into the swap file.
        g->Draw(dc, false);
        EXPECT_EQ(At(60, 40), c.middle) << c.name;
        if (png) {
            EXPECT_EQ(At(22, 22), kGround) << "white is clear";
        }
        EXPECT_TRUE(g->Cache().screenStored);
        EXPECT_EQ(g->Cache().fullStored, !png) << "a metafile's bytes come back with it";
        EXPECT_TRUE(g->IsDirty()) << "the swap record must name the stored picture";
        EXPECT_EQ(g->Block().embed, 0);
        EXPECT_EQ(g->Block().hasFile, 1);
        EXPECT_TRUE(EqualPathSpecs(&g->Block().path, &spec));
    }
}

TEST_F(PictFixture, LinkedPictureWhoseFileIsGoneOrNoPictureKeepsItsLink)
{
    const PathSpec spec = WritePng("gone.png", 40, 20);
    auto f = LinkedFrame(spec);
    FileHandle file = docs.Open("gone", {});
    ASSERT_EQ(f->WriteRecord(file, 0), 0);

    // The first round removes the file and the second overwrites it with text. The PNG written
    // near the end of each round gives the second one a good file to spoil and lets the rewritten
    // record show its picture.
    for (const bool junk : {false, true}) {
        image.fill(kGround);
        if (junk) Write("gone.png", "not a picture at all");
        else ASSERT_EQ(RemoveFile(&spec), 0);
        auto g = NewFrame();
        ASSERT_EQ(g->ReadRecord(file, 0, kFrameRecordLayout), 0);
        g->Recompute(true);
        const PictBlock read = g->Block();
        // Drawing twice makes sure that a failed load leaves the block as it was read, so that a
        // second attempt starts from the same state as the first.
        for (int i = 0; i < 2; ++i) g->Draw(dc, false);
        EXPECT_EQ(At(60, 40), kGround) << junk;
        EXPECT_NE(g->GetPictureForDrawing(0), 0);
        EXPECT_TRUE(g->Block() == read) << "kind, has-file and the path stay for the next reading";
        EXPECT_TRUE(EqualPathSpecs(&g->Block().path, &spec));

        // Written back, the record still links the file; with the picture back it shows again.
        FileHandle again = docs.Open("again", {});
        ASSERT_EQ(g->WriteRecord(again, 0), 0);
        WritePng("gone.png", 40, 20);
        auto h = NewFrame();
        ASSERT_EQ(h->ReadRecord(again, 0, kFrameRecordLayout), 0);
        h->Recompute(true);
        EXPECT_TRUE(EqualPathSpecs(&h->Block().path, &spec));
        h->Draw(dc, false);
        EXPECT_EQ(At(60, 40), 0xFFFF0000u) << junk;
    }

    // A pipe under a picture's name is not opened (it would wait for a writer for good).
    const PathSpec pipe = Spec("pipe.png");
    ASSERT_EQ(::mkfifo(files.FileStd("pipe.png").c_str(), 0600), 0);
    auto p = NewFrame();
    Place(*p, 20, 20, 80, 40);
    // The block is filled by hand the way a linked record leaves it, so the first access to the
    // pipe is the load for drawing.
    p->Block().path = pipe;
    p->Block().hasFile = 1;
    p->Block().embed = 0;
    p->Block().kind = kPictKindBitmap;
    EXPECT_NE(p->GetPictureForDrawing(0), 0);
    EXPECT_EQ(p->Block().kind, kPictKindBitmap);

    // Linking a file that holds no picture is refused: no picture, the path remembered.
    const PathSpec bad = Write("bad.png", "not a picture at all");
    auto k = NewFrame();
    EXPECT_TRUE(k->LoadPictureFile(&bad, false));
    EXPECT_EQ(k->Block().kind, kPictKindNone);
    // A link that never held a picture differs from one whose file went missing: the has-file flag
    // stays 0 here, while the frames above keep theirs.
    EXPECT_EQ(k->Block().hasFile, 0);
    EXPECT_TRUE(EqualPathSpecs(&k->Block().path, &bad));
    EXPECT_NE(k->GetPictureForDrawing(0), 0);
}

TEST_F(PictFixture, MetafileRecordKeepsItsBytes)
{
    auto f = NewFrame();
    Place(*f, 0, 0, 60, 30);
    const std::vector<uint8> emf = Emf(120, 60);
    MemoryHandle bits = NewHandleFromBytes(emf.data(), emf.size());
    f->SetMetafilePicture(&bits);
    // The frame takes the handle over and clears the caller's variable, so the caller must not use
    // or free it afterwards.
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(f->Block().type, kPictureKindEmf);
    EXPECT_EQ(f->Block().kind, kPictKindMetafile);
    FileHandle file = docs.Open("meta", {});
    ASSERT_EQ(f->WriteRecord(file, 0), 0);
    auto g = NewFrame();
    ASSERT_EQ(g->ReadRecord(file, 0, kFrameRecordLayout), 0);
    EXPECT_TRUE(g->Cache().fullStored);
    EXPECT_EQ(g->Cache().fullSize, int32(emf.size()));
}

TEST_F(PictFixture, BadSizesAndPositionsAreReadErrors)
{
    auto f = FrameWithPicture(0, 0, 20, 20, 8, 8);
    FileHandle file = docs.Open("bad", {});
    ASSERT_EQ(f->WriteRecord(file, 0), 0);
    ScratchDocuments::Bytes good = docs.CloseAndRead();
    // The cache block is the last part of the record. Its fields are patched by offset: 60 is the
    // full-data flag, 64 its position, 68 its size and 76 the position of the screen picture.
    const size_t cacheAt = size_t(f->RecordSize() - kPictCacheBlockSize);
    struct Case {
        const char* what;
        size_t at;
        uint32 value;
    };
    const Case cases[] = {
        {"screen position past the end", cacheAt + 76, 0x7FFFFFF0u},
        {"full data past the end", cacheAt + 68, 0x40000000u},
        {"stored picture size past the end", size_t(f->RecordSize()), 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        ScratchDocuments::Bytes bytes = good;
        // A bitmap has no full data, so the flag is switched on and a position inside the file
        // given first. That leaves the size as the wrong value that has to be caught.
        if (std::string(c.what).rfind("full", 0) == 0) {
            bytes[cacheAt + 60] = 1;
            plat::StoreU32LE(bytes.data() + cacheAt + 64, uint32(f->RecordSize()));
        }
        plat::StoreU32LE(bytes.data() + c.at, c.value);
        FileHandle h = docs.Open("bad", bytes);
        auto g = NewFrame();
        EXPECT_NE(g->ReadRecord(h, 0, kFrameRecordLayout), 0) << c.what;
        EXPECT_EQ(g->Block().kind, kPictKindNone) << c.what;
        // After a failed read the blocks are zeroed and do not go back to their defaults, so the
        // scale is 0 and not 100.
        EXPECT_EQ(g->Block().scaleX, 0.0f) << c.what; // zeroed
        EXPECT_FALSE(g->Cache().screenStored) << c.what;
        EXPECT_EQ(g->ScreenPicture(), nullptr) << c.what;
    }
    // A record cut inside its blocks.
    ScratchDocuments::Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(cacheAt + 10));
    FileHandle h = docs.Open("cut", cut);
    auto g = NewFrame();
    EXPECT_NE(g->ReadRecord(h, 0, kFrameRecordLayout), 0);
}

TEST_F(PictFixture, SwapRecordKeepsTheExtents)
{
    auto f = FrameWithPicture(0, 0, 20, 20, 8, 8);
    // An angle makes GetPictureForDrawing build the turned picture too, so the swap record names
    // two pictures: number 1 is loaded below as the screen picture and number 2 as the turned one.
    f->Block().angle = 30;
    f->GetPictureForDrawing(0);
    std::unique_ptr<CFPict> g = ReadAgain(*f);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Block(), f->Block());
    EXPECT_EQ(g->Cache(), f->Cache());
    EXPECT_EQ(g->ScreenPicture(), nullptr);
    // The mask does not travel in the record, so a frame read again has to build it before use.
    EXPECT_TRUE(g->MaskDirty());
    ASSERT_EQ(g->LoadFromTempFile(1), 0);
    EXPECT_EQ(g->LoadFromTempFile(2), 0);
    EXPECT_EQ(g->RecordSize(), f->RecordSize());
    // Nothing stored: not stored / no rotated picture.
    CFPict empty;
    EXPECT_EQ(empty.LoadFromTempFile(1), 1);
    EXPECT_EQ(empty.LoadFromTempFile(2), 2);
    // Releasing with the extents leaves nothing to load.
    g->ReleasePicture(true);
    EXPECT_FALSE(g->Cache().screenStored);
    EXPECT_EQ(g->LoadFromTempFile(1), 1);
    EXPECT_NE(g->GetPictureForDrawing(0), 0);
}

// ---------------------------------------------------------------- geometry and the resize hooks

TEST_F(PictFixture, ResizeHooks)
{
    auto f = FrameWithPicture(0, 0, 100, 80, 100, 80);
    // Changes are added to the scale in percent: 100 - 95 = 5 is below the lower limit of 10, so
    // 10 is kept.
    f->ChangeScale(-95, 0);
    EXPECT_EQ(f->Block().scaleX, 10.0f); // not 5
    EXPECT_EQ(f->Block().scaleY, 100.0f);
    f->MarkChanged(false, false);
    f->GetPictureForDrawing(0);
    f->ChangeScale(0, 50); // a vertical change alone redoes the picture too
    EXPECT_EQ(f->Block().scaleY, 150.0f);
    EXPECT_TRUE(f->RotationDirty());
    EXPECT_TRUE(f->OutlineDirty());

    f->OffsetContent(5, -3);
    EXPECT_EQ(f->Block().offset, (plat::Point{5, -3}));
    f->Block().angle = 30;
    EXPECT_FALSE(f->SetFitToFrame(true));
    // Fitting drops the picture's own angle but leaves the offset in place. The offset then has no
    // effect on the geometry, which below is the whole frame from (0, 0) to (99, 79).
    EXPECT_EQ(f->Block().angle, 0);
    f->OffsetContent(10, 10); // ignored with fit on
    EXPECT_EQ(f->Block().offset, (plat::Point{5, -3}));
    plat::Rect r;
    f->GetPictureGeometry(false, &r, nullptr);
    EXPECT_EQ(r, (plat::Rect{0, 0, 99, 79}));
    EXPECT_TRUE(f->SetFitToFrame(false));

    // Undo brings the scales and the offset back.
    auto g = FrameWithPicture(0, 0, 100, 80, 100, 80);
    g->ChangeScale(100, 100);
    g->OffsetContent(4, 4);
    g->MarkChanged(false, false);
    // Swapping brings back the state from before the first of the two changes, so the scale
    // returns from 200 to 100 and the offset from (4, 4) to (0, 0).
    g->SwapWithUndoCopy();
    EXPECT_EQ(g->Block().scaleX, 100.0f);
    EXPECT_EQ(g->Block().offset, (plat::Point{0, 0}));
}

TEST_F(PictFixture, TurnedFrameSwapsThePicturesBounds)
{
    auto f = FrameWithPicture(50, 50, 60, 40, 60, 40);
    f->Block().fitToFrame = 0;
    Place(*f, 50, 50, 60, 40, 90.0f);
    f->MarkChanged(true, false);
    f->UpdateRotation();
    const plat::Rect b = f->Cache().rotatedBounds;
    // Turned by 90 degrees, 60 x 40 becomes 40 wide and 60 tall. The bounds include their last
    // pixel, hence the + 1.
    EXPECT_EQ(b.right - b.left + 1, 40);
    EXPECT_EQ(b.bottom - b.top + 1, 60);
    ASSERT_NE(f->GetPictureForDrawing(0), 1);
    int32 w = 0, h = 0;
    GetPictureSize(f->RotatedPicture(), &w, &h, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 60);
    // Its corners are the frame's.
    plat::Rect r;
    FrameQuad q;
    f->GetPictureGeometry(false, &r, &q);
    FrameQuad frame;
    // The frame's corners are worked out separately from its geometry, so the picture's position
    // is checked against the frame and not against its own numbers.
    GeometryToQuad(f->Attributes().geometry, frame);
    plat::Rect fb;
    GetQuadBounds(frame, fb);
    EXPECT_EQ(r.left, fb.left);
    EXPECT_EQ(r.top, fb.top);
}

TEST_F(PictFixture, PictureTurnsAboutItsCentreInsideAnUprightFrame)
{
    auto f = FrameWithPicture(0, 0, 100, 100, 60, 20);
    f->OffsetContent(10, 40);
    f->MarkChanged(false, false);
    // This is the picture's own angle inside the frame. It is separate from the angle in the frame
    // geometry, which stays 0 here.
    f->Block().angle = 90;
    f->UpdateRotation();
    plat::Rect r;
    f->GetPictureGeometry(false, &r, nullptr);
    EXPECT_EQ(r.right - r.left + 1, 20);
    EXPECT_EQ(r.bottom - r.top + 1, 60);
    // The centre stays where the upright picture's was: (10 + 30, 40 + 10).
    EXPECT_NEAR((r.left + r.right + 1) / 2.0, 40.0, 1.0);
    EXPECT_NEAR((r.top + r.bottom + 1) / 2.0, 50.0, 1.0);
    // Turned, the picture covers x 30 to 49 and y 20 to 79, and its red part x 35 to 44 and y 35
    // to 64. The red samples lie inside the inner area; the ground samples lie in the white
    // margin, which shows that the margin is not painted.
    f->Draw(dc, false);
    // The red middle, 30 x 10 upright, now stands 10 wide and 30 tall; white is transparent.
    for (auto [x, y] : {std::pair{40, 50}, std::pair{40, 37}, std::pair{40, 63}, std::pair{37, 50}})
        EXPECT_EQ(At(x, y), 0xFFFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{40, 25}, std::pair{40, 75}, std::pair{32, 50}, std::pair{48, 50}})
        EXPECT_EQ(At(x, y), kGround) << x << "," << y;
}

// ---------------------------------------------------------------- pixels

TEST_F(PictFixture, WhiteIsTransparentUnderTheMask)
{
    auto f = FrameWithPicture(20, 20, 40, 40, 40, 40);
    f->Draw(dc, false);
    // The picture's red part covers 30 to 49 on the page in both directions, so (25, 25) lies in
    // the white margin and (40, 40) in the red.
    EXPECT_EQ(At(25, 25), kGround);     // white of the picture: the ground shows
    EXPECT_EQ(At(40, 40), 0xFFFF0000u); // the red middle
    // With a background the white is painted.
    auto g = FrameWithPicture(100, 100, 40, 40, 40, 40);
    g->Attributes().backgroundColor = 0;
    g->Draw(dc, false);
    EXPECT_EQ(At(105, 105), kWhiteRgb);
}

TEST_F(PictFixture, MaskOnAVectorPrinterIsAnAlphaImage)
{
    plat::RecordingDevice printer(200, 200, true);
    plat::Dc pdc(&printer);
    QPainter* p = printer.Painter();
    // The page gets the ground colour first, so a mask that is lost on the way to the printer
    // would show as white at (25, 25).
    p->fillRect(0, 0, 200, 200, QColor(kGround));
    view.PushDC(&pdc, 2);
    auto f = FrameWithPicture(20, 20, 40, 40, 40, 40);
    f->SetCellMode(true, 1, 0, 0);
    f->Draw(pdc, false);
    view.PopDC();
    const QImage& out = printer.Image();
    EXPECT_EQ(out.pixel(25, 25) | 0xFF000000, kGround);
    EXPECT_EQ(out.pixel(40, 40) | 0xFF000000, 0xFFFF0000u);
}

TEST_F(PictFixture, XorTwiceRestoresTheImage)
{
    // Neighbouring pixels differ, so a second pass that is off by even one pixel leaves a trace.
    // On an even ground such a shift could go unseen.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    const QImage before = image.copy();
    // A clear and a painted background are both tried, since each must undo itself when drawn a
    // second time.
    for (const bool clear : {true, false}) {
        auto f = FrameWithPicture(30, 30, 50, 40, 50, 40);
        if (!clear) f->Attributes().backgroundColor = 0;
        f->SetXorDrawing(true);
        f->DrawContent(dc);
        EXPECT_NE(image, before);
        f->DrawContent(dc);
        EXPECT_EQ(image, before) << clear;
    }
}

TEST_F(PictFixture, TurnedBitmapAndMetafileLandInsideTheFrame)
{
    const std::vector<uint8> emf = Emf(80, 40);
    for (const bool metafile : {false, true}) {
        image.fill(kGround);
        auto f = NewFrame();
        Place(*f, 60, 100, 80, 40, 30.0f);
        f->Attributes().backgroundColor = 0;
        f->Attributes().lineColor = 255;
        f->Attributes().fillColor = 255;
        if (metafile) {
            MemoryHandle bits = NewHandleFromBytes(emf.data(), emf.size());
            f->SetMetafilePicture(&bits);
            // The frame is placed again after the metafile is set, so the geometry under test is
            // the one given here whatever the setter did to it.
            Place(*f, 60, 100, 80, 40, 30.0f);
        } else {
            PictureHandle p = MakePicture(80, 40, 0, 0, 80, 40); // all red
            f->SetPictureData(&p, true);
            f->Block().fitToFrame = 1;
        }
        f->MarkChanged(true, false);
        f->Draw(dc, false);
        plat::HRgn frame = f->CreateOutlineRegion(false);
        ASSERT_TRUE(frame);
        int inside = 0, drawn = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // A pixel that is not the ground colour counts as drawn, and it has to lie inside
                // the outline. The frame's area is 80 x 40 = 3200 pixels, so the bound of 1500
                // below keeps an almost empty image from passing.
                if (At(x, y) == kGround) continue;
                ++drawn;
                if (plat::PtInRegion(frame, x, y)) ++inside;
            }
        plat::DeleteObject(frame);
        EXPECT_GT(drawn, 1500) << metafile;
        EXPECT_EQ(inside, drawn) << metafile;
        // The middle of the turned frame shows the picture.
        const QRgb mid = At(60 + 40 * 0.866 + 20 * 0.5, 100 - 40 * 0.5 + 20 * 0.866);
        // The frame turns about its corner (60, 100). Its middle, (40, 20) from there when
        // upright, moves to x = 60 + 34.6 + 10 = 104 and y = 100 - 20 + 17.3 = 97 after cutting
        // off the fractions.
        EXPECT_EQ(mid, metafile ? 0xFF000000u : 0xFFFF0000u) << metafile;
    }
}

TEST_F(PictFixture, TurnedMetafilePrintsInsideTheFrame)
{
    const std::vector<uint8> emf = Emf(80, 40);
    auto f = NewFrame();
    MemoryHandle bits = NewHandleFromBytes(emf.data(), emf.size());
    f->SetMetafilePicture(&bits);
    Place(*f, 60, 100, 80, 40, 30.0f);
    f->Attributes().lineColor = 255;
    f->Attributes().fillColor = 255;
    plat::RecordingDevice printer(200, 200, true);
    plat::Dc pdc(&printer);
    view.PushDC(&pdc, 2);
    f->SetCellMode(true, 1, 0, 0);
    {
        CPrintPictureCache::JobScope job;
        f->Draw(pdc, false);
        f->Draw(pdc, false);
        // Two drawings of the same turned metafile within one job give one cache entry, so the
        // second has to find what the first put there.
        EXPECT_EQ(CPrintPictureCache::PutCount(), 1);
    }
    plat::HRgn frame = f->CreateOutlineRegion(false);
    view.PopDC();
    const QImage& out = printer.Image();
    int drawn = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // Black is the colour of the metafile, so black pixels are the ones counted and the
            // rest of the page is passed over.
            if ((out.pixel(x, y) & 0xFFFFFF) != 0) continue;
            ++drawn;
            outside += !plat::PtInRegion(frame, x, y);
        }
    plat::DeleteObject(frame);
    EXPECT_GT(drawn, 1500);
    EXPECT_EQ(outside, 0);
}

TEST(PictureFrames, EpsPlaceholderIsGreyAndSizedToTheBox)
{
    for (const std::string& name : {std::string("logo.eps"), std::string()}) {
        PictureHandle p = NewPictureHandle();
        // The corners are given in reverse, right before left and bottom before top. The size
        // still comes out as 110 - 10 = 100 by 70 - 20 = 50.
        ASSERT_TRUE(MakeEpsPlaceholder({110, 70, 10, 20}, name, p));
        int32 w = 0, h = 0;
        GetPictureSize(p, &w, &h, nullptr);
        EXPECT_EQ(w, 100);
        EXPECT_EQ(h, 50);
        EXPECT_EQ(GetPicturePixelColor(p, 1, 1), plat::ColorRef(0x00C0C0C0));
        int32 dark = 0;
        for (int32 y = 0; y < h; ++y)
            for (int32 x = 0; x < w; ++x) dark += GetPicturePixelColor(p, x, y) != 0x00C0C0C0;
        // Pixels that are not grey come from the file name written on the placeholder, so an empty
        // name must leave it plain grey.
        EXPECT_EQ(dark > 0, !name.empty()) << name;
        DisposePicture(&p);
    }
    PictureHandle p = NewPictureHandle();
    // A box without width cannot give a picture, so the call fails. The handle still belongs to
    // the caller and is disposed of in either case.
    EXPECT_FALSE(MakeEpsPlaceholder({0, 0, 0, 10}, "x", p));
    DisposePicture(&p);
}

// ---------------------------------------------------------------- EPS printing

TEST_F(PictFixture, PassThroughBytesAndMissingFile)
{
    const PathSpec eps = Write("pass.eps", kEps);
    auto f = NewFrame();
    Place(*f, 10, 10, 100, 50);
    ASSERT_FALSE(f->LoadPictureFile(&eps, false));
    plat::RecordingDevice printer(300, 300, true);
    printer.SetPassThrough(true);
    plat::Dc pdc(&printer);
    view.PushDC(&pdc, 2);
    f->SetCellMode(true, 1, 0, 0);
    f->Draw(pdc, false);
    const std::string sent = printer.PassedThrough();
    const std::string prologue = GetEpsPrologue();
    // The file's bytes must appear unchanged between the two document marks. What stands before
    // them, after the prologue, is the placement: it clips to the frame and moves and scales the
    // picture into it.
    const std::string begin = std::string(kEpsBeginDocument) + kEps + kEpsEndDocument;
    ASSERT_EQ(sent.rfind(prologue, 0), 0u);
    const size_t at = sent.find(begin);
    ASSERT_NE(at, std::string::npos);
    const std::string placement = sent.substr(prologue.size(), at - prologue.size());
    EXPECT_NE(placement.find("clip"), std::string::npos);
    EXPECT_NE(placement.find("translate"), std::string::npos);
    EXPECT_NE(placement.find("scale"), std::string::npos);
    // This compares everything up to the end of the data, so nothing may follow the epilogue.
    EXPECT_EQ(sent.substr(at + begin.size()), GetEpsEpilogue());

    // A cell that the frame misses gets none: the PostScript would print where no clip reaches.
    plat::RecordingDevice away(300, 300, true);
    away.SetPassThrough(true);
    plat::Dc adc(&away);
    // The cell starts at (200, 200) while the frame ends near (110, 60), so they have no point in
    // common.
    const plat::HRgn cell = plat::CreateRectRgn(200, 200, 300, 300);
    adc.SelectClipRgn(cell);
    plat::DeleteObject(cell);
    view.PopDC();
    view.PushDC(&adc, 3);
    f->Draw(adc, false);
    EXPECT_TRUE(away.PassedThrough().empty()) << "a frame outside the cell passed its PostScript through";

    // The file gone: the alert, and the preview printed instead.
    RemoveFile(&eps);
    plat::RecordingDevice second(300, 300, true);
    second.SetPassThrough(true);
    plat::Dc sdc(&second);
    view.PopDC();
    view.PushDC(&sdc, 3);
    plat::ScopedAlertRecorder alerts;
    f->Draw(sdc, false);
    view.PopDC();
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_NE(alerts.recorder.Last().text.find("Picture file not found."), std::string::npos);
    EXPECT_NE(alerts.recorder.Last().text.find("pass.eps"), std::string::npos);
    EXPECT_NE(alerts.recorder.Last().text.find("( EPS File )."), std::string::npos);
    EXPECT_TRUE(second.PassedThrough().empty());
    // The preview was made when the file was placed and lives in the frame, so it is still there
    // after the file is gone. Its grey at this point shows that it was printed.
    EXPECT_EQ(second.Image().pixel(50, 30) | 0xFF000000, 0xFFC0C0C0u);
}

TEST_F(PictFixture, EpsOnAPrinterWithoutPassThroughIsRasterised)
{
    auto f = BlackBoxEpsFrame("black.eps");
    plat::RecordingDevice printer(300, 300, true);
    plat::Dc pdc(&printer);
    view.PushDC(&pdc, 2);
    f->SetCellMode(true, 1, 0, 0);
    f->Draw(pdc, false);
    view.PopDC();
    EXPECT_TRUE(printer.PassedThrough().empty());
    const QRgb mid = printer.Image().pixel(60, 35) | 0xFF000000;
    // Turning the PostScript into pixels needs Ghostscript's "gs" on the search path. Without it
    // the grey placeholder is the expected result, so the test holds on either kind of machine.
    if (QStandardPaths::findExecutable("gs").isEmpty()) EXPECT_EQ(mid, 0xFFC0C0C0u); // the placeholder
    else EXPECT_EQ(mid, 0xFF000000u);
}

// A rendering that fails (the file gone since it was placed) draws the preview in every cell of
// the job, not only the first: a failure is not kept as a picture.
TEST_F(PictFixture, AnEpsThatCannotBeRasterisedShowsItsPreviewInEveryCell)
{
    auto f = BlackBoxEpsFrame("gone.eps");
    ASSERT_TRUE(QFile::remove(files.File("gone.eps")));
    plat::RecordingDevice printer(300, 300, true);
    plat::Dc pdc(&printer);
    view.PushDC(&pdc, 2);
    {
        CPrintPictureCache::JobScope job;
        for (int cell = 0; cell < 2; ++cell) {
            // The shift is subtracted from the position: -120 moves the drawing 120 to the right.
            // The point (60, 35) of the first cell is therefore (180, 35) in the second.
            f->SetCellMode(true, 1, -120 * cell, 0);
            f->Draw(pdc, false);
            f->SetCellMode(false, 1, -120 * cell, 0);
        }
    }
    view.PopDC();
    // The preview (made when the file was placed) in both cells.
    const QRgb first = printer.Image().pixel(60, 35) | 0xFF000000;
    // The page counts as white where nothing is drawn, so this makes sure there is a preview at
    // all before the two cells are compared.
    EXPECT_NE(first, 0xFFFFFFFFu);
    EXPECT_EQ(printer.Image().pixel(180, 35) | 0xFF000000, first);
}

// ---------------------------------------------------------------- copy, drag, outline

TEST_F(PictFixture, PastedRecordKeepsItsPicture)
{
    // The clipboard's record, read into a frame of another document: embedded or linked, the
    // picture goes with it and lands in the other document's swap file; the document record of a
    // linked picture stays without it.
    for (const bool embed : {true, false}) {
        SCOPED_TRACE(embed ? "embedded" : "linked");
        auto f = FrameWithPicture(30, 30, 40, 30, 40, 30);
        f->Block().embed = embed ? 1 : 0;
        FileHandle documentFile = docs.Open("doc", {});
        ASSERT_EQ(f->WriteRecord(documentFile, 0), 0);
        const ScratchDocuments::Bytes before = docs.CloseAndRead();
        EXPECT_EQ(before.size() > size_t(f->RecordSize()), embed);

        FileHandle file = docs.Open("clip", {});
        ASSERT_EQ(f->WriteRecordRelative(file, {20, 20}), 0);
        EXPECT_EQ(SetFilePos(file, kFromStart, 0), 0);
        CLabelsDoc other;
        ASSERT_EQ(other.SwapFile()->CreateSwapFile(docs.Folder()), 0);
        CFPict pasted;
        pasted.SetDocument(&other);
        ASSERT_EQ(pasted.ReadRecordRelative(file, {5, 5}), 0);
        // The record is written relative to (20, 20) and read relative to (5, 5): 30 - 20 = 10,
        // and 10 + 5 = 15.
        EXPECT_EQ(pasted.Attributes().geometry.x, 15);
        EXPECT_EQ(pasted.Block().embed, embed ? 1 : 0);
        ASSERT_TRUE(pasted.Cache().screenStored);
        // The sum is taken in 64 bits so it cannot overflow. The extent has to end within the
        // other document's swap file, which shows that the picture was copied there.
        EXPECT_LE(int64(pasted.Cache().screenOffset) + pasted.Block().screenSize, other.SwapFile()->GetLength());
        // The source frame goes before the picture is fetched, so the copy has to live from its
        // own document's swap file.
        f.reset();
        ASSERT_EQ(pasted.GetPictureForDrawing(0), 0);
        EXPECT_EQ(GetPicturePixelColor(pasted.ScreenPicture(), 20, 15), plat::ColorRef(0x000000FF));

        // Put back in the original's place, the copy writes the original's document record.
        pasted.Attributes().geometry.x = 30;
        pasted.Attributes().geometry.y = 30;
        FileHandle again = docs.Open("doc", {});
        ASSERT_EQ(pasted.WriteRecord(again, 0), 0);
        EXPECT_EQ(docs.CloseAndRead(), before);
    }
}

TEST_F(PictFixture, MetafileClipboardRecordCarriesBothAndRefusesMisplacedData)
{
    // The clipboard's record of a metafile holds its bytes and then its screen picture right
    // after the blocks; read into another document, both are there before anything is drawn.
    auto f = NewFrame();
    const std::vector<uint8> emf = Emf(60, 30);
    MemoryHandle bits = NewHandleFromBytes(emf.data(), emf.size());
    f->SetMetafilePicture(&bits);
    Place(*f, 30, 30, 60, 30);
    f->Block().embed = 0; // carried all the same
    FileHandle file = docs.Open("clip", {});
    ASSERT_EQ(f->WriteRecordRelative(file, {20, 20}), 0);
    const ScratchDocuments::Bytes good = docs.CloseAndRead();
    const size_t cacheAt = size_t(f->RecordSize() - kPictCacheBlockSize);
    const uint32 blocksEnd = uint32(f->RecordSize());
    const uint32 size = uint32(emf.size());
    ASSERT_EQ(plat::LoadU32LE(good.data() + cacheAt + 64), blocksEnd);
    ASSERT_EQ(plat::LoadU32LE(good.data() + cacheAt + 76), blocksEnd + size);
    const uint32 storedSize = plat::LoadU32LE(good.data() + blocksEnd + size);
    // The layout is the blocks, the metafile bytes, a 4-byte size and then the screen picture of
    // that size, with nothing after it. The cases below patch values by these offsets.
    ASSERT_EQ(good.size(), size_t(blocksEnd) + size + 4 + storedSize);

    CLabelsDoc other;
    ASSERT_EQ(other.SwapFile()->CreateSwapFile(docs.Folder()), 0);
    {
        FileHandle h = docs.Open("clip", good);
        CFPict pasted;
        pasted.SetDocument(&other);
        ASSERT_EQ(pasted.ReadRecordRelative(h, {0, 0}), 0);
        ASSERT_TRUE(pasted.Cache().fullStored);
        ASSERT_EQ(pasted.Cache().fullSize, int32(size));
        std::vector<uint8> back(size);
        ASSERT_EQ(other.SwapFile()->ReadAt(pasted.Cache().fullOffset, int32(size), back.data()), 0);
        EXPECT_EQ(back, emf);
        ASSERT_TRUE(pasted.Cache().screenStored);
        ASSERT_EQ(pasted.GetPictureForDrawing(0), 0);
        // The source frame's picture is loaded as well, because its size is what the pasted one is
        // compared with.
        ASSERT_EQ(f->GetPictureForDrawing(0), 0);
        int32 w = 0, h2 = 0, fw = 0, fh = 0;
        int16 depth = 0;
        ASSERT_TRUE(GetPictureSize(pasted.ScreenPicture(), &w, &h2, &depth));
        ASSERT_TRUE(GetPictureSize(f->ScreenPicture(), &fw, &fh, &depth));
        EXPECT_EQ(w, fw);
        EXPECT_EQ(h2, fh);
        EXPECT_EQ(GetPicturePixelColor(pasted.ScreenPicture(), w / 2, h2 / 2), plat::ColorRef(0));
    }

    // Data named anywhere but where the writer put it, sizes past the bytes there and records
    // cut short are refused, and the frame keeps nothing of them.
    struct Case {
        const char* what;
        size_t at; // where a 32-bit value goes, or 0
        uint32 value;
        size_t cut; // the bytes kept, or 0 for all
    };
    // A position inside the file is not enough: it must be the exact place the writer uses.
    // blocksEnd + 4 is within the file and still refused, and a metafile size one too large would
    // reach into the size of the screen picture.
    const Case cases[] = {
        {"metafile bytes named inside the record", cacheAt + 64, 0, 0},
        {"metafile bytes named past their place", cacheAt + 64, blocksEnd + 4, 0},
        {"metafile size one too many", cacheAt + 68, size + 1, 0},
        {"metafile size past the end", cacheAt + 68, 0x40000000u, 0},
        {"screen picture named on the metafile", cacheAt + 76, blocksEnd, 0},
        {"screen picture past the end", cacheAt + 76, 0x7FFFFFF0u, 0},
        {"stored picture one byte too long", blocksEnd + size, storedSize + 1, 0},
        {"cut in the metafile bytes", 0, 0, blocksEnd + 10},
        {"cut in the stored picture", 0, 0, good.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDocuments::Bytes bytes = good;
        if (c.at) plat::StoreU32LE(bytes.data() + c.at, c.value);
        if (c.cut) bytes.resize(c.cut);
        FileHandle h = docs.Open("bad", bytes);
        CFPict g;
        g.SetDocument(&other);
        EXPECT_NE(g.ReadRecordRelative(h, {0, 0}), 0);
        // A refused record leaves an empty frame: no kind, no stored extents and nothing in
        // memory, so a failed paste cannot draw part of a picture.
        EXPECT_EQ(g.Block().kind, kPictKindNone);
        EXPECT_FALSE(g.Cache().fullStored);
        EXPECT_FALSE(g.Cache().screenStored);
        EXPECT_EQ(g.ScreenPicture(), nullptr);
        EXPECT_EQ(g.FullData(), nullptr);
    }
}

TEST_F(PictFixture, DatabasePictureFramesCarryNoPictureToTheClipboard)
{
    // Their picture comes from the current record, so their clipboard record is the plain one.
    CFFieldPict field;
    field.SetDocument(&doc);
    Place(field, 0, 0, 40, 20);
    PictureHandle p = MakePicture(8, 8, 2, 2, 4, 4);
    field.SetPictureData(&p, false);
    field.Block().kind = kPictKindBitmap;
    // The frame must really hold a picture here, or a record without one would prove nothing.
    ASSERT_TRUE(field.Cache().screenStored);
    FileHandle file = docs.Open("clip", {});
    ASSERT_EQ(field.WriteRecordRelative(file, {0, 0}), 0);
    EXPECT_EQ(docs.CloseAndRead().size(), size_t(field.RecordSize()));
}

TEST_F(PictFixture, PastedCopyKeepsItsPicture)
{
    auto f = FrameWithPicture(10, 10, 40, 30, 40, 30);
    auto g = NewFrame();
    f->CopyInto(g.get());
    EXPECT_EQ(g->Block().natural, f->Block().natural);
    EXPECT_TRUE(g->Cache().screenStored);
    // The copy has its own extent in the swap file, at another offset. Giving up the original's
    // extents and destroying it therefore leaves the copy's picture intact.
    EXPECT_NE(g->Cache().screenOffset, f->Cache().screenOffset);
    f->ReleasePicture(true);
    f.reset();
    ASSERT_EQ(g->GetPictureForDrawing(0), 0);
    EXPECT_EQ(GetPicturePixelColor(g->ScreenPicture(), 20, 15), plat::ColorRef(0x000000FF));
}

TEST_F(PictFixture, DraggingMovesTheOffsetByTheTurnedMotion)
{
    auto f = FrameWithPicture(20, 20, 100, 100, 60, 60);
    f->Block().fitToFrame = 0;
    Place(*f, 20, 20, 100, 100, 90.0f);
    FwScriptedTrackInput script;
    FwTrackSession::SetDefaultInput(&script);
    // The script works in screen coordinates, so each point of the view is moved by the view's
    // origin on the screen.
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    script.Move(origin + QPoint(50, 50));
    script.Move(origin + QPoint(60, 50));
    script.Release(origin + QPoint(60, 50));
    plat::Rect before, after;
    f->UpdateRotation();
    f->GetPictureGeometry(false, &before, nullptr);
    EXPECT_TRUE(f->DragContent({50, 50}));
    // The default input is shared and points at a local object, so it must be taken back before
    // the test ends.
    FwTrackSession::SetDefaultInput(nullptr);
    // 10 units to the right on the page is 10 units along the turned frame's y axis, and the
    // picture follows the pointer on the page.
    EXPECT_EQ(f->Block().offset, (plat::Point{0, 10}));
    f->GetPictureGeometry(false, &after, nullptr);
    EXPECT_EQ(after.left - before.left, 10);
    EXPECT_EQ(after.top, before.top);
    // Fit to frame: no drag.
    f->SetFitToFrame(true);
    EXPECT_FALSE(f->DragContent({50, 50}));
}

TEST_F(PictFixture, RunaroundOutlineHugsTheNonWhitePixels)
{
    // A 100 x 100 picture, white except for a block from 30 to 70.
    auto f = NewFrame();
    Place(*f, 0, 0, 100, 100);
    PictureHandle p = MakePicture(100, 100, 30, 30, 40, 40);
    f->SetPictureData(&p, true);
    f->Placement().runaroundStandoff = 2;
    // The buffer holds a 4-byte count and then up to 400 points of two 32-bit values each, x
    // before y.
    std::vector<uint8> buffer(4 + 8 * 400, 0);
    ASSERT_TRUE(f->AppendWrapShapePoints(dc, buffer.data(), 400));
    EXPECT_FALSE(f->OutlineDirty());
    const int32 n = WrapOutlineCount(buffer.data());
    // More than four points means the outline follows the picture; a plain box would not need
    // them.
    ASSERT_GT(n, 4);
    for (int32 i = 0; i < n; ++i) {
        const int32 x = int32(plat::LoadU32LE(buffer.data() + 4 + 8 * i));
        const int32 y = int32(plat::LoadU32LE(buffer.data() + 8 + 8 * i));
        // The block ends at 70. Sideways the limits allow the stand-off of 2 and one unit of
        // rounding, so 27 to 73. Up and down they allow one unit, so 29 to 71, which leaves no
        // room for the stand-off there.
        EXPECT_GE(x, 27) << i;
        EXPECT_LE(x, 73) << i;
        EXPECT_GE(y, 29) << i;
        EXPECT_LE(y, 71) << i;
    }
    // With an inset the frame wraps as its box.
    f->Placement().textInset = 2;
    std::vector<uint8> box(4 + 8 * 400, 0);
    ASSERT_TRUE(f->AppendWrapShapePoints(dc, box.data(), 400));
    // The first point lies at x = -2, outside the frame's left edge at 0 and far from the
    // picture's block at 30, so the outline is the box and not the block.
    EXPECT_EQ(int32(plat::LoadU32LE(box.data() + 4)), -2);
}

// ---------------------------------------------------------------- the print job's cache

TEST_F(PictFixture, PrintJobDecodesEachPictureOnce)
{
    auto f = FrameWithPicture(0, 0, 40, 30, 400, 300);
    f->Block().fitToFrame = 1;
    f->Attributes().backgroundColor = 0;
    plat::RecordingDevice printer(400, 400, true);
    plat::Dc pdc(&printer);
    view.PushDC(&pdc, 2);
    {
        CPrintPictureCache::JobScope job;
        CPrintPictureCache::JobScope nested; // a sheet inside the job
        for (int cell = 0; cell < 6; ++cell) {
            // Each cell moves the drawing 60 further to the right, so cell 2 starts at x = 120.
            // The call with false after drawing ends the cell mode before the next cell sets its
            // own.
            f->SetCellMode(true, 1, -60 * cell, 0);
            f->Draw(pdc, false);
            EXPECT_EQ(f->ScreenPicture(), nullptr); // let go after each cell
            f->SetCellMode(false, 1, -60 * cell, 0);
        }
        EXPECT_EQ(CPrintPictureCache::PutCount(), 1);
        {
            // The next sheet reads its page's frames from the swap file again: another frame
            // object, the same picture.
            std::unique_ptr<CFPict> g = ReadAgain(*f);
            ASSERT_NE(g, nullptr);
            g->SetCellMode(true, 1, -60, 0);
            g->Draw(pdc, false);
            g->SetCellMode(false, 1, -60, 0);
            // The count stays at 1 although the frame object is a new one, so the cache has to
            // recognise the stored picture and not the address of the frame.
            EXPECT_EQ(CPrintPictureCache::PutCount(), 1);
        }
        // A changed frame gets a new entry.
        f->ChangeScale(10, 10);
        f->Block().angle = 90;
        f->Block().fitToFrame = 0;
        f->SetCellMode(true, 1, 0, 0);
        f->Draw(pdc, false);
        f->SetCellMode(false, 1, 0, 0);
        EXPECT_EQ(CPrintPictureCache::PutCount(), 2);
    }
    view.PopDC();
    EXPECT_FALSE(CPrintPictureCache::IsOpen());
    // Once the outer scope ends, the cache is closed and emptied, so no picture from one job is
    // kept for the next.
    EXPECT_EQ(CPrintPictureCache::Count(), 0);
    const QImage& out = printer.Image();
    // Cell 0 was drawn over by the changed frame.
    for (int cell = 1; cell < 6; ++cell) EXPECT_EQ(out.pixel(60 * cell + 20, 15) | 0xFF000000, 0xFFFF0000u) << cell;
}

// A sheet of 30 labels through the print path: the picture lands in every cell and is made
// ready once for the job.
TEST(PictureSheetPrinting, EveryCellShowsThePictureDecodedOnce)
{
    auto doc = NewSheetDocument(2, 1, 3, 10);
    ASSERT_TRUE(doc);
    const plat::Rect cell = doc->Settings().cellRect[0];
    auto* f = static_cast<CFPict*>(doc->CreateFrame(kFrameKindPicture));
    ASSERT_NE(f, nullptr);
    f->Attributes().geometry = FrameGeometry{cell.left + 4, cell.top + 4, 40, 20, 0.0f, 0.0f, 0, 1, 255};
    f->Attributes().lineColor = 255;
    PictureHandle p = MakePicture(80, 40, 0, 0, 80, 40); // all red
    f->SetPictureData(&p, true);
    f->Block().fitToFrame = 1;
    f->Recompute(true);

    QImage sheet(700, 900, QImage::Format_RGB32);
    sheet.fill(0xFFFFFFFF);
    plat::Dc dc(&sheet, 72);
    int32 made = 0;
    {
        CPrintPictureCache::JobScope job;
        doc->PrintLabelSheet(dc, 72, 72, 1, 1, 0, 1, plat::Point{1, 1}, 1000);
        // The count is read while the job is still open, because the end of the scope closes the
        // cache.
        made = CPrintPictureCache::PutCount();
    }
    EXPECT_EQ(made, 1);
    for (int32 row = 0; row < 10; ++row)
        for (int32 column = 0; column < 3; ++column) {
            const plat::Rect r = doc->GetCellRectAt(column, row);
            // The picture covers 4 to 43 across and 4 to 23 down within its cell, so the point
            // (20, 12) lies well inside it in each of the 3 x 10 cells.
            EXPECT_EQ(sheet.pixel(r.left + 20, r.top + 12) | 0xFF000000, 0xFFFF0000u) << column << "," << row;
        }
}

} // namespace
