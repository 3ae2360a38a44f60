/*
 * Reads and writes whole files as raw bytes and locates test data; failures come back as an empty
 * vector or false, so ReadAll alone cannot tell a missing file from an empty one.
 */
#include "tests/common/TestUtil.h"

#include <QFile>

namespace pmltest {

std::vector<unsigned char> ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray b = f.readAll();
    return std::vector<unsigned char>(b.begin(), b.end());
}

bool WriteAll(const QString& path, const std::vector<unsigned char>& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as a failure.
    return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
}

QString DataFile(const QString& relative)
{
#ifdef PML_TEST_DATA_DIR
    return QStringLiteral(PML_TEST_DATA_DIR "/") + relative;
#else
    return relative;
#endif
}

} // namespace pmltest
