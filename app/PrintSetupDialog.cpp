/*
 * Runs the page setup and print setup dialogs and carries their results into the application's
 * printer setup. The print setup dialog edits a working copy, chosen_: OnInitDialog loads it from
 * setup, SelectPrinter replaces it when another printer is picked, OnProperties changes its page
 * layout, and OnOK hands it back. The caller therefore fills setup before DoModal and reads it
 * after IdOk.
 */
#include "app/PrintSetupDialog.h"

#include "app/LabelsApp.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwMdiFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

// The QPrinter is a temporary carrier: the Qt dialog edits it, and on OK just the page layout is
// copied back, so the other fields of setup keep their values.
bool RunPageSetupDialog(plat::PrinterSetup& setup, QWidget* parent)
{
    std::unique_ptr<QPrinter> printer = plat::NewSetupPrinter(setup);
    // The dialog works on the printer through a pointer, so the printer is declared first and
    // outlives it.
    QPageSetupDialog dialog(printer.get(), parent);
    if (FwModal().RunDialog(dialog) != FwDialog::IdOk) return false;
    setup.pageLayout = printer->pageLayout();
    return true;
}

CDlgPrintSetup::CDlgPrintSetup(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    names_ = new QComboBox(this);
    FwSetControlId(names_, IdPrinterName);
    status_ = new QLabel(this);
    FwSetControlId(status_, IdStatus);
    where_ = new QLabel(this);
    FwSetControlId(where_, IdWhere);
    auto* properties = new QPushButton(QStringLiteral("&Properties"), this);
    FwSetControlId(properties, IdProperties);
    form->addRow(QStringLiteral("&Name:"), names_);
    form->addRow(QStringLiteral("Status:"), status_);
    form->addRow(QStringLiteral("Where:"), where_);
    form->addRow(QString(), properties);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FwSetControlId(buttons->button(QDialogButtonBox::Ok), IdOk);
    FwSetControlId(buttons->button(QDialogButtonBox::Cancel), IdCancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    // activated reports a user's choice, not setCurrentIndex, so SelectPrinter can set the index
    // without being called again.
    connect(names_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { SelectPrinter(index); });
}

bool CDlgPrintSetup::OnInitDialog()
{
    printers_ = plat::Printers().List();
    names_->clear();
    int current = -1;
    for (size_t i = 0; i < printers_.size(); ++i) {
        names_->addItem(plat::FromCp1252(printers_[i].displayName));
        if (printers_[i].name == setup.printerName) current = int(i);
    }
    // A listed printer takes over setup whole, stored page layout included. When the stored name
    // is not in the list, the first printer is selected instead.
    if (current >= 0) {
        chosen_ = setup;
        names_->setCurrentIndex(current);
        ShowPrinter(current);
    } else if (!printers_.empty()) {
        SelectPrinter(0);
    }
    return true;
}

void CDlgPrintSetup::SelectPrinter(int index)
{
    if (index < 0 || size_t(index) >= printers_.size()) return;
    names_->setCurrentIndex(index);
    const std::string& name = printers_[size_t(index)].name;
    // Picking the printer already chosen keeps chosen_, with any layout set under Properties;
    // another name, or an invalid layout, fetches that printer's own setup.
    if (name != chosen_.printerName || !chosen_.pageLayout.isValid()) {
        if (std::optional<plat::PrinterSetup> own = plat::Printers().SetupFor(name)) {
            chosen_ = *own;
            // The PDF printer keeps the file it was given.
            if (name.empty() && setup.printerName.empty()) chosen_.outputFile = setup.outputFile;
        }
    }
    ShowPrinter(index);
}

void CDlgPrintSetup::ShowPrinter(int index)
{
    const plat::PrinterEntry& e = printers_[size_t(index)];
    status_->setText(plat::FromCp1252(e.status));
    where_->setText(plat::FromCp1252(e.location));
}

void CDlgPrintSetup::OnProperties()
{
    if (printers_.empty()) return;
    RunPageSetupDialog(chosen_, this);
}

void CDlgPrintSetup::OnOK()
{
    // Edits stay in chosen_ until here, so Cancel leaves setup as the caller gave it. With an
    // empty list setup is not touched either.
    if (!printers_.empty()) {
        setup = chosen_;
        setup.copies = 1;
    }
    EndDialog(IdOk);
}

// ---------------------------------------------------------------- the application's commands

void CLabelsApp::OnFilePageSetup()
{
    if (!EnsurePrinterSetup()) return;
    // The dialog edits a copy, so Cancel leaves the application's setup unchanged.
    plat::PrinterSetup setup = *printerSetup_;
    if (RunPageSetupDialog(setup, MainWnd())) SetAppPrinterSetup(setup);
}

void CLabelsApp::OnFilePrintSetup()
{
    CDlgPrintSetup dialog(MainWnd());
    if (EnsurePrinterSetup()) dialog.setup = *printerSetup_;
    // OK can also end the dialog with no printer listed; nothing was chosen then, so nothing is
    // stored.
    if (dialog.DoModal() != FwDialog::IdOk || plat::Printers().List().empty()) return;
    SetAppPrinterSetup(dialog.setup);
}
