#pragma once
// The database user interface's windows for the engine: CDlgDBProgress and CDlgDBWorking, owned
// by the active window of the program. Nothing stands behind the outside hooks library here, so
// CallHooks does nothing (RecordingDbUiServices keeps the order testable).
#include "database/DbUiServices.h"

class QtDbUiServices : public DbUiServices {
public:
    std::unique_ptr<DbWindow> OpenProgress(const DbProgressSpec& spec) override;
    std::unique_ptr<DbWindow> OpenBusy(const DbBusySpec& spec) override;
    void CallHooks(int32, int32) override {}
};

// Installs the Qt windows as the engine's database user interface (once, at start-up).
void InstallQtDbUiServices();
