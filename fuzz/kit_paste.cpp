// The clipboard's picture pasted into a record picture or Select Image: the input's first byte
// picks how a foreign clipboard holds the rest (the encoded picture for the clipboard to decode,
// a decoded picture in one of Qt's pixel forms, or only a picture MIME type nobody decodes).
//
// Checked: the paste takes exactly what the clipboard says is a picture that fits the pixel
// limit, the pasted bitmap is sound (fuzz/FuzzKitBitmap.h) and the same size as the picture, and
// it goes back to the clipboard and pastes again the same.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzKitBitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace plat;
using pmlfuzz::Check;

namespace {

// The pixel forms a foreign picture can come in.
constexpr QImage::Format kForms[] = {
    QImage::Format_Mono,         QImage::Format_MonoLSB,    QImage::Format_Indexed8,
    QImage::Format_RGB32,        QImage::Format_ARGB32,     QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB16,        QImage::Format_RGB888,     QImage::Format_RGBA8888,
    QImage::Format_BGR30,        QImage::Format_A2RGB30_Premultiplied, QImage::Format_Alpha8,
    QImage::Format_Grayscale8,   QImage::Format_Grayscale16, QImage::Format_RGBA64,
    QImage::Format_RGBA16FPx4,   QImage::Format_RGBA32FPx4_Premultiplied, QImage::Format_BGR888,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_kit_paste");
    if (size < 1) return 0;
    const uint8 how = data[0];
    const QByteArray payload(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* mime = new QMimeData;
    switch (how & 3) {
    case 0: // the encoded file, as it came
        mime->setData(QStringLiteral("application/x-qt-image"), payload);
        break;
    case 1: { // decoded, in another pixel form
        QImage image = QImage::fromData(payload);
        const QImage::Format form = kForms[(how >> 2) % std::size(kForms)];
        if (!image.isNull() && int64(image.width()) * image.height() <= 1 << 20) image = image.convertToFormat(form);
        mime->setImageData(image);
        break;
    }
    case 2: // a picture type only
        mime->setData(QStringLiteral("image/png"), payload);
        break;
    default: // text, which is no picture
        mime->setText(QString::fromUtf8(payload));
        break;
    }
    clipboard->setMimeData(mime);
    const QImage offered = clipboard->image();
    const bool fits = !offered.isNull() && int64(offered.width()) * offered.height() <= kMaxDibPixels;
    KitBitmap bitmap;
    const bool pasted = KitPasteFromClipboard(bitmap);
    Check(pasted == (KitClipboardHasImage() && fits));
    if (pasted) {
        pmlfuzz::CheckKitBitmap(bitmap);
        Check(bitmap.width == offered.width() && bitmap.height == offered.height());
        Check(KitCopyToClipboard(bitmap));
        KitBitmap again;
        Check(KitPasteFromClipboard(again));
        Check(again.width == bitmap.width && again.height == bitmap.height);
    } else {
        Check(!bitmap.allocated);
    }
    clipboard->clear();
    return 0;
}
