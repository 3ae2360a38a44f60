/*
 * Runs the program's file choosers behind one replaceable picker. FilePickers hands out a wrapper
 * that enters a modal loop and passes the request to the picker set by SetFilePicker, or to the Qt
 * dialog when none is set. The Qt picker turns the Windows-style request into dialog settings and
 * the chosen file into a path in the program's own encoding. The recording picker answers from a
 * script without showing a window.
 */
#include "platform/FileDialog.h"

#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/ModalLoop.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

namespace plat {
namespace {

QtFilePicker gQtPicker;
// Null selects gQtPicker. The pointer is borrowed and not deleted here, so a picker must stay
// alive while it is set.
FilePicker* gPicker = nullptr;

std::vector<std::string_view> SplitBars(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The <= lets a trailing bar yield a last empty part: "A|*.a|" gives "A", "*.a" and "". The
    // parts are views into text and must not outlive it.
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

// Every file chooser, whichever picker runs it, is a modal loop of the program.
class ModalPicker final : public FilePicker {
public:
    bool Pick(const FileDialogRequest& request, std::string& chosenPath) override
    {
        ModalLoopScope modal;
        // gPicker is read at each call, so a change also reaches callers that kept the reference
        // from FilePickers.
        return (gPicker ? *gPicker : gQtPicker).Pick(request, chosenPath);
    }
};

} // namespace

FilePicker& FilePickers()
{
    static ModalPicker picker;
    return picker;
}

FilePicker* SetFilePicker(FilePicker* picker)
{
    // Handing back the previous picker lets a caller restore it afterwards.
    FilePicker* old = gPicker;
    gPicker = picker;
    return old;
}

// "Pictures (*.bmp)|*.bmp;*.dib|All|*.*" becomes "Pictures (*.bmp *.dib)" and "All (*)". A last
// name with no pattern after it is dropped.
QStringList QtNameFilters(std::string_view filter)
{
    QStringList out;
    const std::vector<std::string_view> parts = SplitBars(filter);
    // Pairs of name and pattern; the list ends at the first empty name.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString name = FromCp1252(parts[i]).trimmed();
        if (name.isEmpty()) break;
        QStringList patterns;
        for (const QString& p : FromCp1252(parts[i + 1]).split(u';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            // Windows reads *.* as all files, but as a plain wildcard it would miss names without
            // a dot.
            if (!t.isEmpty()) patterns << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // The name usually shows its pattern already; Qt reads the patterns from there.
        const qsizetype open = name.lastIndexOf(u'(');
        // A name that is nothing but a bracketed part stays whole, as cutting it would leave no
        // name.
        if (open > 0 && name.endsWith(u')')) name = name.left(open).trimmed();
        out << name + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

std::string UnusableFileNameText(const QString& name)
{
    return "The file name \"" + ToCp1252(name) +
           "\" holds characters that this program cannot use (shown as \"?\"). Rename the file and try again.";
}

bool UsableFileName(const QString& name, std::string& path)
{
    // After a failure the user has seen the alert, and Pick's caller gets the same false as for a
    // cancelled dialog.
    if (PathFromQString(name, path)) return true;
    AlertRequest request;
    request.icon = AlertIcon::Error;
    request.caption = kApplicationName;
    request.text = UnusableFileNameText(name);
    Alerts().Show(request);
    return false;
}

void FitFileDialogColumns(QFileDialog& dialog)
{
    // "treeView" is the dialog's list of details.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    QHeaderView* header = details->header();
    // Otherwise the last column would also claim spare width, which is meant for column 0.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

bool QtFilePicker::Pick(const FileDialogRequest& request, std::string& chosenPath)
{
    chosenPath.clear();
    QFileDialog dialog;
    dialog.setWindowTitle(FromCp1252(request.title));
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(FromCp1252(request.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    const QString name = PathToQString(request.fileName);
    if (!request.folder.empty()) dialog.setDirectory(PathToQString(request.folder));
    // Comes after setDirectory so that the folder in a full path wins over request.folder.
    if (!name.isEmpty()) dialog.selectFile(name); // a full path also moves to its folder
    FitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    return UsableFileName(QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath()), chosenPath);
}

bool RecordingFilePicker::Pick(const FileDialogRequest& request, std::string& chosenPath)
{
    requests.push_back(request);
    chosenPath.clear();
    if (script.empty()) return false;
    // Moved out before pop_front destroys the element. An empty answer plays a cancelled dialog,
    // as does a script that has run out.
    std::optional<std::string> answer = std::move(script.front());
    script.pop_front();
    if (!answer) return false;
    chosenPath = *answer;
    return true;
}

} // namespace plat
