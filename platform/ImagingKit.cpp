/*
 * Moves bitmaps between files, memory, DIBs, the clipboard and device contexts, and scales, turns
 * and paints them. Pixels allocated or decoded here take one of two forms: Indexed8 with a colour
 * table for depths up to 8 bits, RGB32 above that. Encoded bytes are recognised by their
 * signature, decoded by the matching Qt reader and brought into one of these forms by AdoptImage.
 * The loading functions empty the bitmap first, so a failed load never leaves the old picture
 * behind. Functions that need existing pixels check `allocated` before touching the image.
 */
#include "platform/ImagingKit.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/FileIo.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace plat {

namespace {

// The length is tested first, so short input is never read past its end. It is passed in because
// some signatures hold zero bytes, such as the TIFF ones.
bool StartsWith(const uint8* data, int64 size, const char* magic, int64 n)
{
    return size >= n && std::memcmp(data, magic, size_t(n)) == 0;
}

// The Qt reader of a raster format code.
const char* QtFormatOf(int32 format)
{
    switch (format) {
    case kKitFormatBmp: return "bmp";
    case kKitFormatPng: return "png";
    case kKitFormatGif: return "gif";
    case kKitFormatTiff: return "tiff";
    case kKitFormatTga: return "tga";
    case kKitFormatWebp: return "webp";
    case kKitFormatPnm: return "ppm";
    case kKitFormatJpeg: return "jpeg";
    // Null means that no raster reader fits: KitLoadFromMemory then fails, while KitMemoryInfo
    // still reports a known format and the file size.
    default: return nullptr;
    }
}

// A metafile without the placeable key has no magic number, so three header fields must agree: the
// type, a header size of 9 words (the 18 bytes asked for above them) and the version.
bool IsWindowsMetaHeader(const uint8* p, int64 size)
{
    if (size < 18) return false;
    const uint16 type = LoadU16LE(p), words = LoadU16LE(p + 2), version = LoadU16LE(p + 4);
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

QImage GreyRampImage(int32 width, int32 height, int32 colors)
{
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    QList<QRgb> table(colors);
    for (int32 i = 0; i < colors; ++i) {
        // Even steps from black to white: with 16 colours entry 1 is 255 / 15 = 17 and entry 15 is
        // 255. A single colour would divide by zero, hence the test.
        const int v = colors > 1 ? i * 255 / (colors - 1) : 0;
        table[i] = qRgb(v, v, v);
    }
    image.setColorTable(table);
    image.fill(0);
    return image;
}

// Picks the smallest paletted depth that holds the colours: 2 need 1 bit, 3 to 16 need 4, and 17
// or more need 8.
int32 DepthForColors(qsizetype colors) { return colors <= 2 ? 1 : colors <= 16 ? 4 : 8; }

QRgb OverWhite(QRgb c)
{
    const int a = qAlpha(c);
    // Blends with white and rounds to nearest through the 127. Black at alpha 128 gives (0 + 255 *
    // 127 + 127) / 255 = 127; alpha 0 gives 255, plain white.
    auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
}

// Puts a decoded image into the kit's two pixel forms.
bool AdoptImage(KitBitmap& bitmap, const QImage& decoded)
{
    KitFreeBitmap(bitmap);
    // The product is taken in 64 bits, as two large 32-bit sides could overflow before the limit
    // is compared.
    if (decoded.isNull() || int64(decoded.width()) * decoded.height() > kMaxDibPixels) return false;
    QImage image;
    int32 bits = 24;
    switch (decoded.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        image = decoded.convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> table = image.colorTable();
        for (QRgb& c : table) c = OverWhite(c);
        // The depth must come from the real colour count, before the table is padded with black to
        // that depth's capacity. A table of 5 colours becomes 4-bit.
        bits = DepthForColors(table.size());
        table.resize(DibTableCapacity(bits), qRgb(0, 0, 0));
        image.setColorTable(table);
        break;
    }
    case QImage::Format_Grayscale8: {
        // In a ramp of 256 entries, entry i is exactly grey i, so no grey level shifts. The
        // one-pixel image serves only to supply the table.
        image = decoded.convertToFormat(QImage::Format_Indexed8, GreyRampImage(1, 1, 256).colorTable());
        bits = 8;
        break;
    }
    default:
        if (decoded.hasAlphaChannel()) {
            image = QImage(decoded.size(), QImage::Format_RGB32);
            if (image.isNull()) return false;
            // The kit's forms carry no alpha, so transparent parts are laid over white, as
            // OverWhite does for tables. The painter ends with this block, before the image is
            // stored.
            image.fill(0xFFFFFFFFu);
            QPainter painter(&image);
            painter.drawImage(0, 0, decoded);
        } else {
            image = decoded.convertToFormat(QImage::Format_RGB32);
        }
        break;
    }
    if (image.isNull()) return false;
    bitmap.image = image;
    bitmap.width = image.width();
    bitmap.height = image.height();
    bitmap.bitsPerPixel = bits;
    bitmap.allocated = true;
    return true;
}

QImage ToRgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Exact turns by a multiple of 90 degrees, counter-clockwise as seen on the page.
QImage TurnRightAngle(const QImage& src, int quarter)
{
    const int32 w = src.width(), h = src.height();
    const bool swap = quarter % 2 == 1;
    QImage out(swap ? h : w, swap ? w : h, src.format());
    if (out.isNull()) return out;
    if (src.format() == QImage::Format_Indexed8) out.setColorTable(src.colorTable());
    // Pixels are copied as whole bytes, so the source must be Indexed8 or a 32-bit format.
    const int bytes = src.format() == QImage::Format_Indexed8 ? 1 : 4;
    for (int32 y = 0; y < h; ++y) {
        const uint8* line = src.constScanLine(y);
        for (int32 x = 0; x < w; ++x) {
            int32 nx = x, ny = y;
            switch (quarter) {
            // One quarter turn brings the top right corner to the top left: in a 3 x 2 image,
            // pixel (2, 0) lands at (0, 3 - 1 - 2) = (0, 0).
            case 1: nx = y, ny = w - 1 - x; break;
            case 2: nx = w - 1 - x, ny = h - 1 - y; break;
            case 3: nx = h - 1 - y, ny = x; break;
            default: break;
            }
            std::memcpy(out.scanLine(ny) + nx * bytes, line + x * bytes, size_t(bytes));
        }
    }
    return out;
}

} // namespace

// Records only the size and depth. Pixels come from KitAllocateBitmap, or from KitResample, which
// reads the width and height as the size wanted.
void KitInitBitmap(KitBitmap& bitmap, int32 width, int32 height, int32 bitsPerPixel)
{
    bitmap = KitBitmap{};
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
}

bool KitAllocateBitmap(KitBitmap& bitmap)
{
    const int32 w = bitmap.width, h = bitmap.height, bits = bitmap.bitsPerPixel;
    bitmap.image = QImage();
    bitmap.allocated = false;
    if (w <= 0 || h <= 0 || !IsDibDepth(bits) || int64(w) * h > kMaxDibPixels) return false;
    QImage image;
    if (bits <= 8) {
        // Index 0 of the ramp is black, so a new paletted bitmap starts black just as an RGB32 one
        // does.
        image = GreyRampImage(w, h, DibTableCapacity(bits));
    } else {
        image = QImage(w, h, QImage::Format_RGB32);
        if (!image.isNull()) image.fill(0xFF000000u);
    }
    if (image.isNull()) return false;
    bitmap.image = image;
    bitmap.allocated = true;
    return true;
}

void KitFreeBitmap(KitBitmap& bitmap) { bitmap = KitBitmap{}; }

bool KitBitmapFromDib(KitBitmap& bitmap, const uint8* dib, int64 size)
{
    KitFreeBitmap(bitmap);
    DibLayout layout;
    if (ParseDib(dib, size, layout) != DibFault::None) return false;
    QImage image = DibToImage(dib, layout);
    if (image.isNull()) return false;
    bitmap.image = image;
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    // Keeps the depth of the DIB itself rather than that of the image, because KitBitmapToDib
    // writes at this depth.
    bitmap.bitsPerPixel = layout.bitsPerPixel;
    bitmap.allocated = true;
    return true;
}

std::vector<uint8> KitBitmapToDib(const KitBitmap& bitmap)
{
    if (!bitmap.allocated) return {};
    return ImageToDib(bitmap.image, bitmap.bitsPerPixel);
}

// Writes blue, green, red and a zero byte per entry, so `quads` needs room for 4 * count bytes.
// The result may be less than `count`: asking for 10 entries from 250 in a table of 256 writes 6.
int32 KitGetPalette(const KitBitmap& bitmap, int32 first, int32 count, uint8* quads)
{
    if (!bitmap.allocated || bitmap.image.format() != QImage::Format_Indexed8 || first < 0) return 0;
    const QList<QRgb> table = bitmap.image.colorTable();
    int32 n = 0;
    for (; n < count && first + n < table.size(); ++n) {
        const QRgb c = table[first + n];
        quads[4 * n] = uint8(qBlue(c));
        quads[4 * n + 1] = uint8(qGreen(c));
        quads[4 * n + 2] = uint8(qRed(c));
        quads[4 * n + 3] = 0;
    }
    return n;
}

// An empty list means there is no palette: nothing is allocated, or the pixels hold their colours
// directly.
std::vector<ColorRef> KitPaintPalette(const KitBitmap& bitmap)
{
    std::vector<ColorRef> colors;
    if (!bitmap.allocated || bitmap.image.format() != QImage::Format_Indexed8) return colors;
    for (QRgb c : bitmap.image.colorTable()) colors.push_back(FromQRgb(c));
    return colors;
}

bool KitResample(const KitBitmap& source, KitBitmap& destination)
{
    const int32 w = destination.width, h = destination.height;
    if (!source.allocated || w <= 0 || h <= 0 || int64(w) * h > kMaxDibPixels) return false;
    const bool paletted = source.image.format() == QImage::Format_Indexed8;
    // Smooth scaling blends neighbours into colours that a table may lack, so paletted images are
    // scaled by picking existing pixels and keep their indices. On failure the destination is left
    // as it was.
    QImage scaled = source.image.scaled(w, h, Qt::IgnoreAspectRatio,
                                        paletted ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (scaled.isNull()) return false;
    if (!paletted) scaled = ToRgb32(scaled);
    destination.image = scaled;
    destination.bitsPerPixel = source.bitsPerPixel;
    destination.allocated = true;
    return true;
}

// Turns counter-clockwise about the centre. Exact right angles move pixels unchanged and keep
// palette and depth; other angles are redrawn with smoothing and make the bitmap 24-bit. Without
// `grow` the size stays, corners that fall outside are cut off and uncovered areas show `fill`.
bool KitRotate(KitBitmap& bitmap, int32 hundredths, bool grow, ColorRef fill)
{
    if (!bitmap.allocated) return false;
    int32 turn = hundredths % 36000;
    // The remainder keeps the sign of its operand: -9000 becomes 27000, three quarter turns
    // counter-clockwise, which equals one clockwise.
    if (turn < 0) turn += 36000;
    // A quarter turn swaps the sides, so without `grow` it fits this path only when the bitmap is
    // square. A 200 x 100 bitmap turned by 9000 is redrawn below and stays 200 x 100.
    if (turn % 9000 == 0 && (grow || turn == 0 || turn == 18000 || bitmap.width == bitmap.height)) {
        QImage out = turn ? TurnRightAngle(bitmap.image, turn / 9000) : bitmap.image;
        if (out.isNull()) return false;
        bitmap.image = out;
    } else {
        const double degrees = turn / 100.0;
        QTransform turnOnly;
        // Qt turns clockwise for positive angles because y grows downwards, hence the minus here
        // and at the painter.
        turnOnly.rotate(-degrees);
        const QRectF bounds = turnOnly.mapRect(QRectF(0, 0, bitmap.width, bitmap.height));
        // The small allowance absorbs rounding noise from the sine and cosine: a width of
        // 100.0000000001 would otherwise become 101.
        const int32 w = grow ? int32(std::ceil(bounds.width() - 1e-6)) : bitmap.width;
        const int32 h = grow ? int32(std::ceil(bounds.height() - 1e-6)) : bitmap.height;
        if (w <= 0 || h <= 0 || int64(w) * h > kMaxDibPixels) return false;
        QImage out(w, h, QImage::Format_RGB32);
        if (out.isNull()) return false;
        out.fill(ToQRgb(fill));
        const QImage src = ToRgb32(bitmap.image);
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Moving the origin to the centre, turning, then drawing from minus half the source size
        // puts the source's centre on the centre of the result, whatever the two sizes are.
        painter.translate(w / 2.0, h / 2.0);
        painter.rotate(-degrees);
        painter.drawImage(QPointF(-bitmap.width / 2.0, -bitmap.height / 2.0), src);
        painter.end();
        bitmap.image = out;
        bitmap.bitsPerPixel = 24;
    }
    bitmap.width = bitmap.image.width();
    bitmap.height = bitmap.image.height();
    return true;
}

// Goes by content alone and tests the length before each read. The formats with a signature at the
// start come first; the costlier TGA test, which opens a reader, runs last.
int32 KitDetectFormat(const uint8* data, int64 size)
{
    if (!data || size <= 0) return kKitFormatUnknown;
    if (size >= 4 && LoadU32LE(data) == 0xC6D3D0C5u) return kKitFormatDosEps;
    if (StartsWith(data, size, "%!", 2)) return kKitFormatEps;
    if (size >= 4 && LoadU32LE(data) == 0x9AC6CDD7u) return kKitFormatWmf;
    if (IsWindowsMetaHeader(data, size)) return kKitFormatWmf;
    // The first record has type 1, and the bytes at offset 40 read " EMF"; the load needs 40 + 4 =
    // 44 bytes.
    if (size >= 44 && LoadU32LE(data) == 1 && LoadU32LE(data + 40) == 0x464D4520u) return kKitFormatEmf;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return kKitFormatJpeg;
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return kKitFormatPng;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) return kKitFormatGif;
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return kKitFormatTiff;
    // RIFF is a container that sound and video files use too, so the form type at offset 8
    // decides.
    if (StartsWith(data, size, "RIFF", 4) && size >= 12 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return kKitFormatWebp;
    if (StartsWith(data, size, "BM", 2)) return kKitFormatBmp;
    // A letter and a digit alone could begin plain text, so white space or a comment sign must
    // follow them.
    if (size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
        (data[2] == ' ' || data[2] == '\t' || data[2] == '\r' || data[2] == '\n' || data[2] == '#'))
        return kKitFormatPnm;
    // TGA has no signature at its start; the files Qt reads end with the TrueVision footer.
    static const char kTgaFooter[] = "TRUEVISION-XFILE.";
    // The 18 bytes include the string's closing zero. The least size is an 18-byte header plus the
    // 26-byte footer.
    if (size >= 18 + 26 && std::memcmp(data + size - 18, kTgaFooter, 18) == 0) {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "tga");
        // Holds the reader to TGA, so that canRead confirms this format and not another one found
        // in the content.
        reader.setDecideFormatFromContent(false);
        if (reader.canRead()) return kKitFormatTga;
    }
    return kKitFormatUnknown;
}

bool KitMemoryInfo(const uint8* data, int64 size, KitFileInfo& info)
{
    info = KitFileInfo{};
    const int32 format = KitDetectFormat(data, size);
    if (format == kKitFormatUnknown) return false;
    info.format = format;
    info.fileSize = size;
    const char* qtFormat = QtFormatOf(format);
    if (!qtFormat) return true; // metafiles and PostScript: known, but not for a bitmap
    // Wraps the caller's bytes without copying them, so `data` must stay valid until the reader is
    // done.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormat);
    if (!reader.canRead()) return false;
    QSize dims = reader.size();
    QImage::Format pixels = reader.imageFormat();
    if (!dims.isValid() || pixels == QImage::Format_Invalid) {
        // Formats that tell only after decoding.
        const QImage image = reader.read();
        if (image.isNull()) return false;
        dims = image.size();
        pixels = image.format();
    }
    info.width = dims.width();
    info.height = dims.height();
    // The depth follows Qt's pixel format and not the colour count as in AdoptImage: a 16-colour
    // image decoded as Indexed8 is told as 8 here but kept as 4 once loaded.
    switch (pixels) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: info.bitsPerPixel = 1; break;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8: info.bitsPerPixel = 8; break;
    default: info.bitsPerPixel = 24; break;
    }
    return info.width > 0 && info.height > 0;
}

bool KitReadFileInfo(std::string_view path, KitFileInfo& info)
{
    info = KitFileInfo{};
    QByteArray bytes;
    if (!ReadWholeFile(path, kKitMaxFileBytes, bytes)) return false;
    return KitMemoryInfo(reinterpret_cast<const uint8*>(bytes.constData()), bytes.size(), info);
}

bool KitLoadFromMemory(const uint8* data, int64 size, KitBitmap& bitmap)
{
    KitFreeBitmap(bitmap);
    const char* qtFormat = QtFormatOf(KitDetectFormat(data, size));
    if (!qtFormat) return false;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormat);
    // A failed read gives a null image, which AdoptImage refuses, so decoding errors need no check
    // of their own.
    return AdoptImage(bitmap, reader.read());
}

bool KitLoadFile(std::string_view path, KitBitmap& bitmap)
{
    KitFreeBitmap(bitmap);
    QByteArray bytes;
    if (!ReadWholeFile(path, kKitMaxFileBytes, bytes)) return false;
    return KitLoadFromMemory(reinterpret_cast<const uint8*>(bytes.constData()), bytes.size(), bitmap);
}

// `out` is emptied first and filled only after a successful write, so it stays empty on failure.
// Paletted pixels are expanded because JPEG stores no palette.
bool KitSaveJpeg(const KitBitmap& bitmap, int32 quality, std::vector<uint8>& out)
{
    out.clear();
    if (!bitmap.allocated) return false;
    const QImage image = ToRgb32(bitmap.image);
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return false;
    out.assign(bytes.begin(), bytes.end());
    return !out.empty();
}

bool KitPaint(Dc& dc, const KitBitmap& bitmap, const Rect* source, const Rect& destination,
              const Rect* clip, uint32 rop)
{
    if (!bitmap.allocated) return false;
    const Rect from = source ? *source : Rect{0, 0, bitmap.width, bitmap.height};
    // The clip rectangle narrows the caller's clipping, so the state is saved around the drawing
    // and restored whether or not the blit succeeded.
    const int32 saved = dc.SaveDC();
    if (clip) dc.IntersectClipRect(clip->left, clip->top, clip->right, clip->bottom);
    const bool ok = dc.StretchDIBits(destination.left, destination.top, destination.Width(),
                                     destination.Height(), from.left, from.top, from.Width(),
                                     from.Height(), bitmap.image, rop);
    if (saved) dc.RestoreDC(saved);
    return ok;
}

// An RGB32 bitmap is drawn on directly; a paletted one goes through an RGB32 copy that reaches the
// bitmap only in the destructor. The bitmap must outlive this object. Without pixels no Dc is
// made.
KitBitmapDc::KitBitmapDc(KitBitmap& bitmap) : bitmap_(bitmap)
{
    if (!bitmap.allocated || bitmap.image.isNull()) return;
    if (bitmap.image.format() == QImage::Format_RGB32) {
        dc_ = std::make_unique<Dc>(&bitmap.image);
    } else {
        canvas_ = bitmap.image.convertToFormat(QImage::Format_RGB32);
        if (!canvas_.isNull()) dc_ = std::make_unique<Dc>(&canvas_);
    }
}

KitBitmapDc::~KitBitmapDc()
{
    // The Dc draws on the canvas, so it has to end before the canvas is read back.
    dc_.reset();
    if (!canvas_.isNull()) {
        // Maps the drawing onto the bitmap's existing table without dithering: a colour missing
        // from it becomes a near entry instead of a dot pattern, and the palette does not change.
        const QImage back = canvas_.convertToFormat(QImage::Format_Indexed8, bitmap_.image.colorTable(),
                                                    Qt::ThresholdDither | Qt::AvoidDither);
        if (!back.isNull()) bitmap_.image = back;
    }
}

bool KitClipboardHasImage()
{
    // Qt's clipboard needs a running GUI application; without one the answer is simply no.
    // KitPasteFromClipboard relies on this test before it asks for the image.
    if (!qGuiApp) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

bool KitPasteFromClipboard(KitBitmap& bitmap)
{
    KitFreeBitmap(bitmap);
    if (!KitClipboardHasImage()) return false;
    return AdoptImage(bitmap, QGuiApplication::clipboard()->image());
}

bool KitCopyToClipboard(const KitBitmap& bitmap)
{
    if (!qGuiApp || !bitmap.allocated) return false;
    // The clipboard receives true colour pixels, so a palette and its depth are not passed on.
    QGuiApplication::clipboard()->setImage(ToRgb32(bitmap.image));
    return true;
}

} // namespace plat
