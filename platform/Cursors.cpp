/*
 * Loads the program's cursor pictures from Qt resources and switches the application-wide wait
 * cursor. The wait cursor is a single entry on Qt's override stack; gOverriding records whether it
 * is there, so repeated requests do not stack a second one.
 */
#include "platform/Cursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace plat {
namespace {

SystemCursor gShown = SystemCursor::Arrow;
bool gOverriding = false;

int HotSpot(const QImage& image, const char* key, int limit)
{
    bool ok = false;
    const int v = image.text(QString::fromLatin1(key)).toInt(&ok);
    // A missing, non-numeric, negative or too large field gives 0; an image 32 pixels wide accepts
    // 0 to 31.
    return ok && v >= 0 && v < limit ? v : 0;
}

} // namespace

QCursor* LoadCursorResource(uint32 id)
{
    QImage image(QStringLiteral(":/pml/cursors/%1.png").arg(id));
    if (image.isNull()) return nullptr;
    const int x = HotSpot(image, "HotSpotX", image.width());
    const int y = HotSpot(image, "HotSpotY", image.height());
    return new QCursor(QPixmap::fromImage(image), x, y);
}

void ShowSystemCursor(SystemCursor cursor)
{
    gShown = cursor;
    // The request is already recorded, so ShownSystemCursor answers even without a GUI
    // application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor == SystemCursor::Wait) {
        if (gOverriding) QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
        else QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        gOverriding = true;
    } else if (gOverriding) {
        QGuiApplication::restoreOverrideCursor();
        gOverriding = false;
    }
}

SystemCursor ShownSystemCursor() { return gShown; }

} // namespace plat
