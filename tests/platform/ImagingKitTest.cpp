// The imaging kit over Qt's image classes, and the printer-escape seam of the device context.
#include "platform/ImagingKit.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/FileIo.h"
#include "tests/common/TestUtil.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <string>

using namespace plat;

namespace {

// ASSERT macros need a function that returns void, so a failed save is only recorded, with the
// format's name, and the caller goes on with whatever bytes were written.
std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

const uint8* U8(const std::string& s) { return reinterpret_cast<const uint8*>(s.data()); }

} // namespace

// Files are told apart by their first bytes; Qt's raster formats give their size and depth.
TEST(ImagingKit, DetectsFormatsByTheirBytes)
{
    QImage rgb(7, 5, QImage::Format_RGB32);
    rgb.fill(0xFF102030u);
    QImage mono = rgb.convertToFormat(QImage::Format_Mono);
    struct Case {
        const char* what;
        std::string bytes;
        int32 format;
        bool loads;
        int32 width = 7; // of what loads
        int32 bits = 24; // 0: whatever Qt decodes it to
    };
    // For detection an EMF needs its first record type, 1, and the signature at offset 40; the
    // rest of the 88 header bytes can stay zero because the file is not expected to load.
    std::string emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    // An uncompressed true-colour TGA and a one-pixel two-colour GIF.
    std::string tga(18, '\0');
    tga[2] = 2, tga[12] = 7, tga[14] = 5, tga[16] = 24;
    // The pixels take 7 * 5 * 3 = 105 bytes. The footer is 8 zero bytes and the 17 characters of
    // the signature with their terminating NUL, which the explicit count of 18 takes in.
    tga += std::string(7 * 5 * 3, '\x40') + std::string(8, '\0') + std::string("TRUEVISION-XFILE.", 18);
    // Given its length of 35, the string keeps the NUL bytes inside; without it the text would end
    // after seven characters.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 35);
    // Rows that leave out the last two values are checked for 7 pixels across and 24 bits. Rows
    // with loads false name formats that are recognised without being decoded, or nothing known at
    // all, and their width and bits are not looked at.
    const Case cases[] = {
        {"png", Encoded(rgb, "PNG"), kKitFormatPng, true},
        {"jpeg", Encoded(rgb, "JPEG"), kKitFormatJpeg, true},
        {"bmp", Encoded(rgb, "BMP"), kKitFormatBmp, true},
        {"1-bit bmp", Encoded(mono, "BMP"), kKitFormatBmp, true, 7, 1},
        {"gif", gif, kKitFormatGif, true, 1, 0},
        {"tiff", Encoded(rgb, "TIFF"), kKitFormatTiff, true},
        {"webp", Encoded(rgb, "WEBP"), kKitFormatWebp, true},
        {"tga", tga, kKitFormatTga, true},
        {"ppm", Encoded(rgb, "PPM"), kKitFormatPnm, true},
        {"eps", "%!PS-Adobe-3.0 EPSF-3.0\n", kKitFormatEps, false},
        {"dos eps", std::string("\xC5\xD0\xD3\xC6", 4) + std::string(28, '\0'), kKitFormatDosEps, false},
        {"placeable wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'), kKitFormatWmf, false},
        {"plain wmf", std::string("\x02\x00\x09\x00\x00\x01", 6) + std::string(12, '\0'), kKitFormatWmf, false},
        {"emf", emf, kKitFormatEmf, false},
        {"text", "just some words of text", kKitFormatUnknown, false},
        {"empty", "", kKitFormatUnknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KitDetectFormat(U8(c.bytes), int64(c.bytes.size())), c.format);
        KitFileInfo info;
        // Information is given for each recognised format, including those that do not load, such
        // as EPS; only an unknown one makes the call fail.
        EXPECT_EQ(KitMemoryInfo(U8(c.bytes), int64(c.bytes.size()), info), c.format != kKitFormatUnknown);
        EXPECT_EQ(info.format, c.format);
        KitBitmap bitmap;
        EXPECT_EQ(KitLoadFromMemory(U8(c.bytes), int64(c.bytes.size()), bitmap), c.loads);
        EXPECT_EQ(bitmap.allocated, c.loads);
        if (c.loads) {
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(bitmap.width, c.width);
            if (c.bits) {
                EXPECT_EQ(bitmap.bitsPerPixel, c.bits);
            }
        }
        // Freed on each pass, loaded or not, so KitFreeBitmap has to accept a bitmap that was
        // never allocated.
        KitFreeBitmap(bitmap);
    }
    // A damaged file of a known format fails to load.
    std::string png = Encoded(rgb, "PNG");
    // A PNG starts with 8 signature bytes and a first chunk of 25, ending at 33. Thirty bytes keep
    // the signature, so the format is still known, but stop inside that chunk's checksum.
    png.resize(30);
    KitBitmap bitmap;
    EXPECT_FALSE(KitLoadFromMemory(U8(png), int64(png.size()), bitmap));
    EXPECT_FALSE(bitmap.allocated);
}

// Transparent pixels are laid over white; JPEG saving gives a file of the same size.
TEST(ImagingKit, LoadsOverWhiteAndSavesJpeg)
{
    QImage argb(4, 2, QImage::Format_ARGB32);
    argb.fill(0x00FF0000u); // fully transparent red
    // An opaque pixel among the transparent ones must come through with its colour unchanged, and
    // the hidden red of the others must not show.
    argb.setPixel(1, 1, 0xFF00FF00u);
    const std::string png = Encoded(argb, "PNG");
    KitBitmap bitmap;
    ASSERT_TRUE(KitLoadFromMemory(U8(png), int64(png.size()), bitmap));
    EXPECT_EQ(bitmap.bitsPerPixel, 24);
    EXPECT_EQ(bitmap.image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.image.pixel(1, 1), 0xFF00FF00u);
    std::vector<uint8> jpeg;
    ASSERT_TRUE(KitSaveJpeg(bitmap, 50, jpeg));
    const QImage decoded = QImage::fromData(jpeg.data(), int(jpeg.size()), "JPEG");
    EXPECT_EQ(decoded.size(), QSize(4, 2));
    KitFreeBitmap(bitmap);
    EXPECT_FALSE(KitSaveJpeg(bitmap, 50, jpeg));
}

// A drawing context on a palette bitmap keeps the bitmap's palette.
TEST(ImagingKit, DrawingContextOnABitmap)
{
    KitBitmap bitmap;
    KitInitBitmap(bitmap, 6, 4, 4);
    ASSERT_TRUE(KitAllocateBitmap(bitmap));
    EXPECT_EQ(bitmap.image.colorCount(), 16);
    {
        KitBitmapDc dc(bitmap);
        ASSERT_NE(dc.Get(), nullptr);
        const HBrush white = dc.Get()->CreateSolidBrush(Rgb(250, 250, 250));
        // Right and bottom are outside the fill: columns 2 and 3 of rows 1 and 2 are painted. The
        // near-white colour ends up as index 15 of the bitmap's 16, and the untouched corner stays
        // at index 0.
        dc.Get()->FillRect(Rect{2, 1, 4, 3}, white);
        DeleteObject(white);
    }
    EXPECT_EQ(bitmap.image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(bitmap.image.pixelIndex(2, 1), 15);
    EXPECT_EQ(bitmap.image.pixelIndex(0, 0), 0);
    EXPECT_EQ(KitPaintPalette(bitmap).size(), 16u);

    KitBitmap rgb;
    KitInitBitmap(rgb, 3, 3, 24);
    ASSERT_TRUE(KitAllocateBitmap(rgb));
    {
        KitBitmapDc dc(rgb);
        dc.Get()->SetPixel(1, 1, Rgb(9, 8, 7));
    }
    EXPECT_EQ(FromQRgb(rgb.image.pixel(1, 1)), Rgb(9, 8, 7));
    EXPECT_TRUE(KitPaintPalette(rgb).empty());
    KitBitmap none;
    KitBitmapDc nothing(none);
    EXPECT_EQ(nothing.Get(), nullptr);
    // Three bits per pixel is no supported depth; KitInitBitmap takes it without complaint here,
    // and the refusal comes from KitAllocateBitmap.
    KitInitBitmap(none, 5, 5, 3);
    EXPECT_FALSE(KitAllocateBitmap(none));
}

// Picture files are read whole up to 256 MiB: a longer one (sparse here, so nothing is written)
// is refused before anything is read, though its first bytes are a picture.
TEST(ImagingKit, FilesPastTheSizeLimitAreNotRead)
{
    pmltest::TempDir dir;
    const std::string path = dir.PathStd() + "/long.png";
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(0xFF336699u);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    KitFileInfo info;
    // Reading works while the file is short, so the later failures can only come from its length.
    ASSERT_TRUE(KitReadFileInfo(path, info));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.resize(kKitMaxFileBytes));
    QByteArray bytes;
    EXPECT_FALSE(ReadWholeFile(path, kKitMaxFileBytes - 1, bytes)) << "one byte past the limit it is given";
    ASSERT_TRUE(file.resize(kKitMaxFileBytes + 1));
    EXPECT_FALSE(KitReadFileInfo(path, info));
    KitBitmap bitmap;
    EXPECT_FALSE(KitLoadFile(path, bitmap));
    EXPECT_FALSE(bitmap.allocated);
}

TEST(ImagingKit, ClipboardPictures)
{
    KitBitmap bitmap;
    KitInitBitmap(bitmap, 3, 2, 24);
    ASSERT_TRUE(KitAllocateBitmap(bitmap));
    bitmap.image.setPixel(2, 1, 0xFF123456u);
    ASSERT_TRUE(KitCopyToClipboard(bitmap));
    EXPECT_TRUE(KitClipboardHasImage());
    KitBitmap pasted;
    ASSERT_TRUE(KitPasteFromClipboard(pasted));
    EXPECT_EQ(pasted.width, 3);
    EXPECT_EQ(pasted.image.pixel(2, 1), 0xFF123456u);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(KitClipboardHasImage());
    EXPECT_FALSE(KitPasteFromClipboard(pasted));
}

// Printers take raw PostScript through the PASSTHROUGH escape only when they say so; the block's
// own length must fit in it.
TEST(DcEscape, PassThroughSeam)
{
    RecordingDevice printer(10, 10, true);
    Dc dc(&printer);
    // The first two bytes are the length, low byte first: 3, then the three characters. The
    // literal is split because a, b and c are hex digits and would otherwise be read as part of
    // the \x00 escape.
    const char block[] = "\x03\x00" "abc";
    EXPECT_EQ(dc.Escape(PASSTHROUGH, 5, block), 0);
    printer.SetPassThrough(true);
    EXPECT_EQ(dc.Escape(PASSTHROUGH, 5, block), 3);
    EXPECT_EQ(dc.Escape(PASSTHROUGH, 4, block), -1); // says 3 bytes, holds 2
    EXPECT_EQ(dc.Escape(PASSTHROUGH, 1, block), -1);
    EXPECT_EQ(dc.Escape(999, 5, block), 0);
    EXPECT_EQ(printer.PassedThrough(), "abc");
    // Refused and unknown escapes are recorded too: five calls up to here, with the only one that
    // passed its bytes on at index 1.
    ASSERT_EQ(printer.Escapes().size(), 5u);
    EXPECT_EQ(printer.Escapes()[1].block, std::string(block, 5));
    EXPECT_EQ(printer.Escapes()[4].escape, 999);

    // A memory context made from the printer's does not inherit its pass-through, though the
    // printer still has it switched on.
    auto memory = Dc::CreateCompatible(&dc);
    EXPECT_EQ(memory->Escape(PASSTHROUGH, 5, block), 0);
    QImage image(4, 4, QImage::Format_RGB32);
    Dc screen(&image);
    EXPECT_EQ(screen.Escape(PASSTHROUGH, 5, block), 0);
}
