#include "dialogs/PrintSetupDialog.h"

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

bool RunPageSetupDialog(plat::PrinterSetup& setup, QWidget* parent)
{
    std::unique_ptr<QPrinter> printer = plat::NewSetupPrinter(setup);
    QPageSetupDialog dialog(printer.get(), parent);
    if (FwModal().RunDialog(dialog) != FwDialog::IdOk) return false;
    setup.pageLayout = printer->pageLayout();
    setup.paperChosen = true;
    return true;
}

CDlgPrintSetup::CDlgPrintSetup(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* names = new QComboBox(this);
    FwSetControlId(names, IdPrinterName);
    auto* status = new QLabel(this);
    FwSetControlId(status, IdStatus);
    auto* where = new QLabel(this);
    FwSetControlId(where, IdWhere);
    printer_.Attach(names, status, where);
    auto* properties = new QPushButton(QStringLiteral("&Properties"), this);
    FwSetControlId(properties, IdProperties);
    form->addRow(QStringLiteral("&Name:"), names);
    form->addRow(QStringLiteral("Status:"), status);
    form->addRow(QStringLiteral("Where:"), where);
    form->addRow(QString(), properties);
    layout->addLayout(form);
    FwAddOkCancel(this, layout);
    connect(properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(names, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { SelectPrinter(index); });
}

void PrinterChoice::Attach(QComboBox* names, QLabel* status, QLabel* where)
{
    names_ = names;
    status_ = status;
    where_ = where;
}

void PrinterChoice::Fill(const plat::PrinterSetup& current)
{
    printers_ = plat::Printers().List();
    names_->clear();
    int at = -1;
    for (size_t i = 0; i < printers_.size(); ++i) {
        names_->addItem(plat::FromCp1252(printers_[i].displayName));
        if (printers_[i].name == current.printerName) at = int(i);
    }
    if (at >= 0) {
        chosen_ = current;
        names_->setCurrentIndex(at);
        Show(at);
    } else if (!printers_.empty()) {
        Select(0, nullptr);
    }
}

bool PrinterChoice::Select(int index, const plat::PrinterSetup* keepFile)
{
    if (index < 0 || size_t(index) >= printers_.size()) return false;
    names_->setCurrentIndex(index);
    const std::string& name = printers_[size_t(index)].name;
    if (name != chosen_.printerName || !chosen_.pageLayout.isValid()) {
        if (std::optional<plat::PrinterSetup> own = plat::Printers().SetupFor(name)) {
            chosen_ = *own;
            if (keepFile && name.empty() && keepFile->printerName.empty()) chosen_.outputFile = keepFile->outputFile;
        }
    }
    Show(index);
    return true;
}

void PrinterChoice::Show(int index)
{
    const plat::PrinterEntry& e = printers_[size_t(index)];
    status_->setText(plat::FromCp1252(e.status));
    where_->setText(plat::FromCp1252(e.location));
}

bool CDlgPrintSetup::OnInitDialog()
{
    printer_.Fill(setup);
    return true;
}

// The PDF printer chosen again keeps the file it was given.
void CDlgPrintSetup::SelectPrinter(int index) { printer_.Select(index, &setup); }

void CDlgPrintSetup::OnProperties()
{
    if (printer_.Empty()) return;
    RunPageSetupDialog(printer_.Chosen(), this);
}

void CDlgPrintSetup::OnOK()
{
    if (!printer_.Empty()) {
        setup = printer_.Chosen();
        setup.copies = 1;
    }
    EndDialog(IdOk);
}
