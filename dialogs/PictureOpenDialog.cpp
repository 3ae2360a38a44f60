#include "dialogs/PictureOpenDialog.h"

#include "dialogs/PictureFormats.h"
#include "dialogs/PicturePreview.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/SlotText.h"
#include "platform/WinErrors.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwPlatformServices.h"
#include "support/AlertMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

const PictureFilterEntry kShortFilters[kShortFilterCount] = {
    {"All Files", "*.*"},
    {"Pellmora Labels", "*.lbl"},
};

namespace {

// The record of the run in progress.
OpenPictureRecord g_record;

// Stores a path in a fixed field when it fits with its terminator; false (the field unchanged)
// when it does not.
bool StoreField(char (&field)[kOpenPicturePathSize], const std::string& text)
{
    if (text.size() >= sizeof field) return false;
    plat::SetSlotText(field, sizeof field, text);
    return true;
}

// The folder into the record when 1252 can name it and it fits.
void StoreFolder(OpenPictureRecord& record, const QString& folder)
{
    std::string text;
    if (plat::PathFromQString(QDir::cleanPath(folder), text)) StoreField(record.folder, text);
}

// The program's form of a path from the dialog: 0, or the file layer's reason for refusing it.
int32 ProgramPath(const QString& chosen, std::string& path)
{
    if (!plat::PathFromQString(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()), path))
        return plat::kErrFileNotFound; // no path of the program can name it
    if (path.size() >= size_t(kOpenPicturePathSize)) return plat::kErrFilenameTooLong;
    return 0;
}

// The open-file dialog with the preview part under its file list.
class CPictureFileDialog final : public QFileDialog {
public:
    CPictureFileDialog(QWidget* parent, OpenPictureRecord& record) : QFileDialog(parent), record_(record)
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        plat::FitFileDialogColumns(*this);

        auto* part = new QWidget(this);
        auto* column = new QVBoxLayout(part);
        column->setContentsMargins(0, 0, 0, 0);
        auto* frame = new QFrame(part);
        FwSetControlId(frame, kOpenPictureFrameId);
        frame->setFrameShape(QFrame::Box);
        frame->setMinimumSize(180, 120);
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(2, 2, 2, 2); // the pane lies two pixels inside the frame
        pane_ = new CPreviewOpenPict(frame);
        FwSetControlId(pane_, kOpenPicturePaneId);
        pane_->SetRecord(&record_);
        inside->addWidget(pane_);
        column->addWidget(frame);
        showPreview_ = new QCheckBox(QStringLiteral("Show preview"), part);
        FwSetControlId(showPreview_, kOpenPictureShowPreviewId);
        showPreview_->setChecked(record_.previewOn != 0);
        column->addWidget(showPreview_);
        auto* text = new QLabel(part);
        FwSetControlId(text, kOpenPictureTextId);
        column->addWidget(text);
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(part, grid->rowCount(), 0, 1, grid->columnCount());
        else if (layout())
            layout()->addWidget(part);

        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { OnFolderChange(folder); });
        connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { OnSelectionChange(path); });
        connect(showPreview_, &QCheckBox::toggled, this, [this](bool on) {
            record_.previewOn = on ? 1 : 0;
            pane_->Redraw();
        });
    }

    ~CPictureFileDialog() override { pane_->FreePicture(); }

    // The path the user chose, checked when OK closed the dialog.
    const std::string& Chosen() const { return chosen_; }

    void accept() override
    {
        record_.previewOn = showPreview_->isChecked() ? 1 : 0;
        const QStringList files = selectedFiles();
        std::string path;
        if (!files.isEmpty() && QFileInfo(files.first()).isFile()) {
            const int32 rc = ProgramPath(files.first(), path);
            if (rc != 0) {
                // Refused, never cut: the dialog stays open for another choice.
                ShowIoErrorAlert(rc);
                return;
            }
            chosen_ = path;
        }
        QFileDialog::accept();
    }

private:
    void OnFolderChange(const QString& folder)
    {
        StoreFolder(record_, folder);
        pane_->Redraw();
    }

    void OnSelectionChange(const QString& chosen)
    {
        OnFolderChange(directory().absolutePath());
        std::string path;
        if (chosen.isEmpty() || ProgramPath(chosen, path) != 0) return;
        StoreField(record_.filePath, path);
        // Compared with what the pane shows rather than with the record, so that the file the
        // dialog started on is previewed too when the user moves to it.
        if (path == shownPath_) return;
        shownPath_ = path;
        pane_->LoadPreview(path);
    }

    OpenPictureRecord& record_;
    CPreviewOpenPict* pane_ = nullptr;
    QCheckBox* showPreview_ = nullptr;
    std::string chosen_;
    std::string shownPath_;
};

void AppendFilter(std::string& text, std::string_view name, std::string_view patterns)
{
    text.append(name).append(" (").append(patterns).append(")");
    text.push_back('\0');
    text.append(patterns);
    text.push_back('\0');
}

} // namespace

std::string BuildPictureFilterText(bool pictureFormats)
{
    std::string text;
    if (!pictureFormats) {
        for (const PictureFilterEntry& entry : kShortFilters)
            AppendFilter(text, plat::SlotText(entry.name), plat::SlotText(entry.patterns));
    } else {
        // "All Files", then one entry per format of the table, its rows' patterns joined.
        AppendFilter(text, "All Files", "*.*");
        for (int32 i = 0; i < kPictureFormatCount;) {
            const std::string_view name = kPictureFormats[i].name;
            std::string patterns = kPictureFormats[i].pattern;
            for (++i; i < kPictureFormatCount && name == kPictureFormats[i].name; ++i)
                patterns.append(";").append(kPictureFormats[i].pattern);
            AppendFilter(text, name, patterns);
        }
    }
    text.push_back('\0');
    return text;
}

QStringList PictureNameFilters(const std::string& filterText)
{
    // Into the framework's form, each pattern list followed by its upper-case forms: names on
    // this system keep their letter case, and "PHOTO.JPG" is a JPEG as much as "photo.jpg" is.
    std::string framework;
    size_t at = 0;
    while (at < filterText.size() && filterText[at] != '\0') {
        const size_t nameEnd = filterText.find('\0', at);
        if (nameEnd == std::string::npos) break;
        const size_t patternsEnd = filterText.find('\0', nameEnd + 1);
        if (patternsEnd == std::string::npos) break;
        const std::string name = filterText.substr(at, nameEnd - at);
        const std::string patterns = filterText.substr(nameEnd + 1, patternsEnd - nameEnd - 1);
        const std::string upper = plat::ToUpper1252(patterns);
        framework += name + "|" + patterns;
        if (upper != patterns) framework += ";" + upper;
        framework += "|";
        at = patternsEnd + 1;
    }
    framework += "|";
    return plat::QtNameFilters(framework);
}

int32 OpenPictureDialog(OpenPictureRecord* record)
{
    if (!record) return kOpenPictureCancelled;
    g_record = *record;
    // The initial file name: the name and extension of the record's path.
    const std::string path(plat::SlotText(g_record.filePath));
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    int32 result = kOpenPictureCancelled;
    {
        CPictureFileDialog dialog(QApplication::activeWindow(), g_record);
        dialog.setWindowTitle(plat::FromCp1252(plat::SlotText(g_record.title)));
        const QStringList filters = PictureNameFilters(BuildPictureFilterText(g_record.pictureFormats != 0));
        dialog.setNameFilters(filters);
        if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
        const std::string folder(plat::SlotText(g_record.folder));
        if (!folder.empty()) dialog.setDirectory(plat::PathToQString(folder));
        if (!name.empty()) dialog.selectFile(plat::PathToQString(name));
        if (FwModal().RunDialog(dialog) == FwDialog::IdOk) {
            std::string chosen = dialog.Chosen();
            int32 rc = 0;
            if (chosen.empty()) {
                // Answered without the OK button (a script): the same checks as OK's.
                const QStringList files = dialog.selectedFiles();
                rc = files.isEmpty() ? plat::kErrFileNotFound : ProgramPath(files.first(), chosen);
                if (rc != 0 && !files.isEmpty()) ShowIoErrorAlert(rc);
            }
            if (rc == 0 && StoreField(g_record.filePath, chosen)) result = kOpenPictureChosen;
        }
        // The last folder the dialog showed, however it got there.
        StoreFolder(g_record, dialog.directory().absolutePath());
    }
    *record = g_record;
    return result;
}
