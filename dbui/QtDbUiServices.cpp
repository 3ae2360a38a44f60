/*
 * Gives the engine its progress and busy windows as Qt dialogs owned by the active window; in a
 * program without a QApplication both openers answer null instead of building a widget.
 */
#include "dbui/QtDbUiServices.h"

#include "dbui/DlgDBProgress.h"
#include "dbui/DlgDBWorking.h"

#include <QApplication>

namespace {

QWidget* Owner()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return QApplication::activeWindow();
}

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

std::unique_ptr<DbWindow> QtDbUiServices::OpenProgress(const DbProgressSpec& spec)
{
    if (!HaveWidgets()) return nullptr;
    return std::make_unique<CDlgDBProgress>(spec, Owner());
}

std::unique_ptr<DbWindow> QtDbUiServices::OpenBusy(const DbBusySpec& spec)
{
    if (!HaveWidgets()) return nullptr;
    return std::make_unique<CDlgDBWorking>(spec, Owner());
}

void InstallQtDbUiServices()
{
    // Static, so the pointer handed over stays valid after this call returns.
    static QtDbUiServices services;
    SetDbUiServices(&services);
}
