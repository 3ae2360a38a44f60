/*
 * Reads an embedded file, found by its type and name, whole into the caller's array, which is
 * emptied first so that a refused name or a missing file leaves no old bytes behind.
 */
#include "platform/ResourceData.h"

#include <QFile>
#include <QString>

namespace plat {

bool LoadResourceData(std::string_view type, std::string_view name, QByteArray& bytes)
{
    bytes.clear();
    const QString t = QString::fromUtf8(type.data(), qsizetype(type.size()));
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // A name must stay inside its type's folder.
    if (t.isEmpty() || n.isEmpty() || t.contains(u'/') || n.contains(u'/') || t.startsWith(u'.') ||
        n.startsWith(u'.'))
        return false;
    QFile file(QStringLiteral(":/pml/data/") + t + u'/' + n);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return true;
}

} // namespace plat
