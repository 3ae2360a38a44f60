/*
 * Looks a bitmap up by number among the embedded images, .pbm before .png; the first file present
 * decides, so if it fails to decode the result is null.
 */
#include "platform/ResBitmap.h"

#include <QFile>
#include <QImage>

namespace plat {

HBitmap LoadResBitmap(uint32 id)
{
    const QString base = QStringLiteral(":/pml/bitmaps/%1").arg(id);
    for (const char* ext : {".pbm", ".png"}) {
        const QString path = base + QLatin1String(ext);
        if (!QFile::exists(path)) continue;
        QImage image(path);
        if (image.isNull()) return {};
        const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
        return CreateBitmapFromImage(image, mono);
    }
    return {};
}

} // namespace plat
