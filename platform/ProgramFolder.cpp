/*
 * Works the folder out from the environment afresh on each call, keeping no cached copy.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace plat {

QString ProgramFolder()
{
    QString path = qEnvironmentVariable("PML_PROGRAM_FOLDER");
    if (path.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
        path = base + QLatin1Char('/') + QLatin1String(kOrganisationName) + QLatin1Char('/') +
               QLatin1String(kApplicationName);
    }
    // A relative override is resolved against the current working directory.
    path = QDir(path).absolutePath();
    QDir().mkpath(path);
    // A root such as "/" already ends in a slash here.
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

} // namespace plat
