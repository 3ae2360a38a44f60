// Picture files and the imaging kit applied to pictures: file kinds, loading as JPEG, rotation,
// resampling and painting.
#include "support/PictureKit.h"

#include "platform/Dc.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/PictureTestKit.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

using namespace plat;
using pmltest::Pict;

namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

std::string Png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF3366CCu);
    return Encoded(image, "PNG");
}

// A minimal enhanced-metafile header: record type 1 and the " EMF" signature at offset 40.
std::string EmfHead()
{
    std::string s(88, '\0');
    s[0] = 1;
    s[4] = 88;
    s.replace(40, 4, " EMF");
    return s;
}

class PictureFiles : public FileTestFolder {};

} // namespace

// Kinds come from the file's bytes when the kit knows them, else from the extension.
TEST_F(PictureFiles, FileKinds)
{
    struct Case {
        const char* name;
        std::string bytes;
        int16 result;
        uint32 type;
        uint32 kind;
    };
    const std::string plainWmf = std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(12, '\0');
    const Case cases[] = {
        {"photo.png", Png(3, 2), 1, kPictureFileType, kPictureKindJpeg},
        {"photo.bak", Png(3, 2), 1, kPictureFileType, kPictureKindJpeg},
        {"art.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n", 1, kPictureFileType, kPictureKindEps},
        {"dos.eps", std::string("\xC5\xD0\xD3\xC6", 4) + std::string(40, '\0'), 1, kPictureFileType, kPictureKindEps},
        {"drawing.wmf", plainWmf, 1, kPictureFileType, kPictureKindWmf},
        {"drawing.emf", EmfHead(), 1, kPictureFileType, kPictureKindEmf},
        {"broken.wmf", "not a metafile", 0, kPictureFileType, kPictureKindWmf},
        {"broken.EMF", "not a metafile", 0, kPictureFileType, kPictureKindEmf},
        {"page.PS", "garbage\n%%BoundingBox: 1 2 3 4\n", 0, kPictureFileType, kPictureKindEps},
        {"nobox.eps", "no PostScript here", 0, 0, 0},
        {"text.txt", "hello", 0, 0, 0},
        {"missing.png", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "missing.png") Put(c.name, c.bytes);
        PathSpec spec = Spec(c.name);
        uint32 type = 77, kind = 77;
        EXPECT_EQ(GetPictureFileKind(&spec, &type, &kind), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(kind, c.kind);
    }
}

// Every raster picture is kept as JPEG bytes of the same size; what cannot be loaded gives null.
TEST_F(PictureFiles, RasterFilesLoadAsJpeg)
{
    Put("in.png", Png(37, 21));
    PathSpec spec = Spec("in.png");
    uint32 kind = 0;
    MemoryHandle h = LoadPictureFile(&spec, &kind);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(kind, kPictureKindJpeg);
    const QImage decoded = QImage::fromData(HandleBytes(h), GetHandleSize(h), "JPEG");
    EXPECT_EQ(decoded.size(), QSize(37, 21));
    EXPECT_EQ(HandleBytes(h)[0], 0xFF);
    EXPECT_EQ(HandleBytes(h)[1], 0xD8);

    // The bytes load back into a kit bitmap.
    KitBitmap bitmap;
    EXPECT_EQ(LoadLeadBitmapFromMemory(h, bitmap), 0);
    EXPECT_EQ(bitmap.width, 37);
    KitFreeBitmap(bitmap);
    DisposeHandle(&h);

    for (const char* name : {"broken.emf", "art.eps", "junk.jpg"}) {
        SCOPED_TRACE(name);
        const std::string name_(name);
        Put(name, name_ == "broken.emf" ? "not a metafile" : name_ == "art.eps" ? "%!PS\n" : "\xFF\xD8\xFF garbage");
        PathSpec bad = Spec(name);
        kind = 5;
        EXPECT_EQ(LoadPictureFile(&bad, &kind), nullptr);
        EXPECT_EQ(kind, 0u);
    }
    MemoryHandle junk = NewHandle(3);
    EXPECT_EQ(LoadLeadBitmapFromMemory(junk, bitmap), 1);
    EXPECT_FALSE(bitmap.allocated);
    DisposeHandle(&junk);
}

// Rotation by right angles swaps the sides exactly and keeps the depth; other angles grow the
// picture and fill the corners.
TEST(PictureKit, RotateAndScale)
{
    Pict src;
    ASSERT_EQ(AllocatePicture(src, 6, 3, 24), 0);
    SetPicturePixel(src, 5, 0, kRed);  // top right
    SetPicturePixel(src, 0, 0, kBlue); // top left
    Pict turned;
    ASSERT_EQ(RotatePicture(turned, src, 90, kWhite, false), 0);
    int32 w = 0, h = 0;
    int16 bits = 0;
    ASSERT_TRUE(GetPictureSize(turned, &w, &h, &bits));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(bits, 24);
    // Counter-clockwise: the top right corner goes to the top left, the top left to the bottom.
    EXPECT_EQ(GetPicturePixel(turned, 0, 0), kRed);
    EXPECT_EQ(GetPicturePixel(turned, 0, 5), kBlue);
    EXPECT_FALSE(IsPictureEmpty(src));

    Pict palette;
    ASSERT_EQ(AllocatePicture(palette, 4, 2, 8), 0);
    SetPicturePixel(palette, 3, 1, 9);
    ASSERT_EQ(RotatePictureInPlace(palette, -90, kWhite), 0);
    ASSERT_TRUE(GetPictureSize(palette, &w, &h, &bits));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(GetPicturePixel(palette, 0, 3), 9u);

    Pict diagonal;
    ASSERT_EQ(RotatePicture(diagonal, src, 45, Rgb(1, 2, 3), true), 0);
    EXPECT_TRUE(IsPictureEmpty(src));
    ASSERT_TRUE(GetPictureSize(diagonal, &w, &h, nullptr));
    EXPECT_GE(w, 6);
    EXPECT_GE(h, 6);
    EXPECT_EQ(GetPicturePixelColor(diagonal, 0, 0), Rgb(1, 2, 3));
    EXPECT_EQ(RotatePicture(turned, src, 90, kWhite, false), 1); // empty source
    EXPECT_TRUE(IsPictureEmpty(turned));

    PictureHandle source = diagonal.h;
    Pict scaled;
    ASSERT_EQ(ScalePictureToRect(scaled, Rect{5, 5, 14, 9}, &source, false), 0);
    ASSERT_TRUE(GetPictureSize(scaled, &w, &h, &bits));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(ScalePictureToRect(scaled, Rect{5, 5, 4, 9}, &source, true), 1);
    EXPECT_TRUE(IsPictureEmpty(diagonal));
}

// A picture survives the trip through a kit bitmap with its palette and pixels, and paints.
TEST(PictureKit, KitBitmapsAndPainting)
{
    Pict p;
    ASSERT_EQ(AllocatePicture(p, 5, 4, 4), 0);
    uint8* table = GetPictureFields(p)->block + 40;
    table[4 * 3 + 2] = 0xFF; // entry 3 red
    SetPicturePixel(p, 4, 3, 3);
    KitBitmap bitmap;
    ASSERT_EQ(PictureToLeadBitmap(bitmap, p, false), 0);
    EXPECT_EQ(bitmap.bitsPerPixel, 4);
    uint8 quads[8] = {};
    EXPECT_EQ(KitGetPalette(bitmap, 3, 2, quads), 2);
    EXPECT_EQ(quads[2], 0xFF);
    Pict back;
    ASSERT_EQ(PictureFromLeadBitmap(back, bitmap, true), 0);
    EXPECT_FALSE(bitmap.allocated);
    const PictureFields* a = GetPictureFields(p);
    const PictureFields* b = GetPictureFields(back);
    ASSERT_EQ(a->size, b->size);
    EXPECT_EQ(std::memcmp(a->block, b->block, size_t(a->size)), 0);

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    Dc dc(&image);
    ASSERT_EQ(PaintPictureLead(dc, p, Rect{2, 2, 7, 6}, SRCCOPY), 0);
    EXPECT_EQ(FromQRgb(image.pixel(6, 5)), kRed);
    EXPECT_EQ(FromQRgb(image.pixel(2, 2)), kBlack);
    EXPECT_EQ(FromQRgb(image.pixel(7, 6)), kWhite); // right and bottom stay outside
    ASSERT_EQ(PictureToLeadBitmap(bitmap, p, true), 0);
    EXPECT_TRUE(IsPictureEmpty(p));
    KitFreeBitmap(bitmap);
    EXPECT_EQ(PaintPictureLead(dc, p, Rect{0, 0, 4, 4}, SRCCOPY), 1);
}
