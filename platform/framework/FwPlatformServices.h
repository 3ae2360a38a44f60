#pragma once
// The windows' side of what the platform below them asks (platform/WindowServices.h) and of what
// a document asks of its windows (platform/framework/FwDocumentWindows.h): the Qt services that
// show boxes, beep and choose files, the popup, drag and input-guard state, and the framework's
// views, frames, templates and application object. FwInstallPlatformServices puts them in place;
// platform/framework/FwInstall.cpp calls it before main and is compiled into every program that
// links pml_framework, so no program with windows can lack them.
#include "platform/Alerts.h"
#include "platform/FileDialog.h"

class QFileDialog;

namespace plat {

// Shows boxes with QMessageBox.
class QtAlertService : public AlertService {
public:
    int Show(const AlertRequest& request) override;
};

class QtBeepService : public BeepService {
public:
    void Beep(BeepKind kind) override;
};

// QFileDialog. A chosen name that Windows-1252 cannot hold is reported (UsableFileName) and
// then counts as Cancel.
class QtFilePicker : public FilePicker {
public:
    bool Pick(const FileDialogRequest& request, std::string& chosenPath) override;
};

// A file dialog's list of details (Qt's own dialog, not a system one) shows its size, type and
// date columns whole, whatever the names; the name column takes the width that is left.
void FitFileDialogColumns(QFileDialog& dialog);

} // namespace plat

// Installs the windows' services; calling it again changes nothing.
void FwInstallPlatformServices();
