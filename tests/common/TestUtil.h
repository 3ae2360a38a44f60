#pragma once
// Small helpers shared by the test programs.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace pmltest {

// A fresh folder inside the test program's own temporary folder.
class TempDir {
public:
    TempDir() : dir_(QDir::tempPath() + QStringLiteral("/t-XXXXXX")) {}
    QString Path() const { return dir_.path(); }
    std::string PathStd() const { return dir_.path().toStdString(); }
    QString File(const QString& name) const { return dir_.filePath(name); }
    std::string FileStd(const std::string& name) const
    {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

private:
    QTemporaryDir dir_;
};

std::vector<unsigned char> ReadAll(const QString& path);
bool WriteAll(const QString& path, const std::vector<unsigned char>& bytes);
// The path of a file under tests/data.
QString DataFile(const QString& relative);

} // namespace pmltest
