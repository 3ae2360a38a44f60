/*
 * Builds the print dialog, fills it from the caller's set-up and print request, and turns what the
 * user entered into results once OK has checked it. The constructor creates and connects the
 * controls, OnInitDialog loads them, and OnOK validates everything before it stores anything.
 * ShowPrinter keeps the file controls in step with the printer and runs after the list is filled
 * and after each successful choice. The sub-dialogs for the first label and the database work on
 * the request itself, so their changes do not wait for this dialog's OK.
 */
#include "dialogs/PrintDialog.h"

#include "dialogs/PrintSetupDialog.h"
#include "database/OpenDatabaseList.h"
#include "dialogs/ChangeDBto.h"
#include "dialogs/FirstLabel.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDataExchange.h"
#include "support/AlertMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// resources/strings/printing.txt
constexpr uint32 kStrReplaceFile = 5325;

// GetOpenDatabaseFileName returns 0 on success; any other result shows the caller's `none` text
// instead of a name.
QString DatabaseNameText(int32 number, const char* none)
{
    std::string name;
    if (GetOpenDatabaseFileName(number, name) != 0) return QString::fromLatin1(none);
    return plat::FromCp1252(name);
}

// A whole number typed into an edit; empty counts as 0.
bool ReadNumber(const QLineEdit* edit, int32* value)
{
    const QString text = edit->text().trimmed();
    // A blank field is a valid 0 here, so the range checks in OnOK decide: blank passes as a bound
    // (0 is allowed) but is refused as a number of copies (at least 1).
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const int v = text.toInt(&ok);
    // Letters and numbers too large for an int both end here, and `value` keeps what the caller
    // put in it.
    if (!ok) return false;
    *value = v;
    return true;
}

} // namespace

// The request is held by reference, so it must outlive the dialog. The widgets belong to their Qt
// parents and need no deletion here.
CDlgPrint::CDlgPrint(PrintRequest& request, QWidget* parent) : FwDialog(parent), request_(request)
{
    setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);

    auto* printer = new QGroupBox(QStringLiteral("Printer"), this);
    FwSetControlId(printer, IdPrinterGroup);
    auto* printerForm = new QFormLayout(printer);
    auto* names = new QComboBox(printer);
    FwSetControlId(names, IdPrinterName);
    auto* properties = new QPushButton(QStringLiteral("&Properties"), printer);
    FwSetControlId(properties, IdProperties);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(names, 1);
    nameRow->addWidget(properties);
    auto* status = new QLabel(printer);
    FwSetControlId(status, IdStatus);
    auto* where = new QLabel(printer);
    FwSetControlId(where, IdWhere);
    // The three widgets are attached here because OnInitDialog fills the printer list through
    // printer_.
    printer_.Attach(names, status, where);
    toFile_ = new QCheckBox(QStringLiteral("Print to fi&le"), printer);
    FwSetControlId(toFile_, IdPrintToFile);
    fileName_ = new QLineEdit(printer);
    FwSetControlId(fileName_, IdFileName);
    browse_ = new QPushButton(QStringLiteral("&Browse..."), printer);
    FwSetControlId(browse_, IdBrowse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(browse_);
    // A caption with a mnemonic needs its control as buddy (a row of a layout gets none).
    auto* nameCaption = new QLabel(QStringLiteral("&Name:"), printer);
    nameCaption->setBuddy(names);
    printerForm->addRow(nameCaption, nameRow);
    printerForm->addRow(QStringLiteral("Status:"), status);
    printerForm->addRow(QStringLiteral("Where:"), where);
    printerForm->addRow(toFile_);
    printerForm->addRow(QStringLiteral("File:"), fileRow);
    layout->addWidget(printer);

    auto* middle = new QHBoxLayout;
    auto* range = new QGroupBox(QStringLiteral("Print range"), this);
    FwSetControlId(range, IdRangeGroup);
    auto* rangeGrid = new QGridLayout(range);
    all_ = new QRadioButton(QStringLiteral("All"), range);
    FwSetControlId(all_, IdAll);
    range_ = new QRadioButton(QStringLiteral("Labels"), range);
    FwSetControlId(range_, IdRange);
    from_ = new QLineEdit(range);
    FwSetControlId(from_, IdFrom);
    to_ = new QLineEdit(range);
    FwSetControlId(to_, IdTo);
    rangeGrid->addWidget(all_, 0, 0, 1, 4);
    rangeGrid->addWidget(range_, 1, 0);
    auto* fromCaption = new QLabel(QStringLiteral("&from:"), range);
    fromCaption->setBuddy(from_);
    auto* toCaption = new QLabel(QStringLiteral("&to:"), range);
    toCaption->setBuddy(to_);
    rangeGrid->addWidget(fromCaption, 1, 1);
    rangeGrid->addWidget(from_, 1, 2);
    rangeGrid->addWidget(toCaption, 1, 3);
    rangeGrid->addWidget(to_, 1, 4);
    middle->addWidget(range);

    auto* copies = new QGroupBox(QStringLiteral("Copies"), this);
    FwSetControlId(copies, IdCopiesGroup);
    auto* copiesForm = new QFormLayout(copies);
    copies_ = new QLineEdit(copies);
    FwSetControlId(copies_, IdCopies);
    copiesForm->addRow(QStringLiteral("Number of &copies:"), copies_);
    middle->addWidget(copies);
    layout->addLayout(middle);

    auto* cards = new QGroupBox(QStringLiteral("Cards options"), this);
    FwSetControlId(cards, IdCardsGroup);
    auto* cardsGrid = new QGridLayout(cards);
    databaseLabel_ = new QLabel(QStringLiteral("Database :"), cards);
    FwSetControlId(databaseLabel_, IdDatabaseLabel);
    databaseName_ = new QLabel(cards);
    FwSetControlId(databaseName_, IdDatabaseName);
    auto* skip = new QPushButton(QStringLiteral("Skip cards"), cards);
    FwSetControlId(skip, IdSkipCards);
    changeDatabase_ = new QPushButton(QStringLiteral("Change Database"), cards);
    FwSetControlId(changeDatabase_, IdChangeDatabase);
    cardsGrid->addWidget(databaseLabel_, 0, 0);
    cardsGrid->addWidget(databaseName_, 0, 1);
    cardsGrid->addWidget(skip, 1, 0);
    cardsGrid->addWidget(changeDatabase_, 1, 1);
    layout->addWidget(cards);

    AddOkCancelRow(this, layout);

    connect(properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(skip, &QPushButton::clicked, this, [this] { OnSkipCards(); });
    connect(changeDatabase_, &QPushButton::clicked, this, [this] { OnChangeDatabase(); });
    // activated comes only from a choice by the user, not from changes made in code, so
    // OnInitDialog has to call ShowPrinter itself.
    connect(names, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { SelectPrinter(index); });
    // toggled also fires when code changes the tick, so ShowPrinter's setChecked calls pass
    // through here too.
    connect(toFile_, &QCheckBox::toggled, this, [this](bool on) {
        fileName_->setEnabled(on);
        browse_->setEnabled(on);
    });
    // Typing a bound chooses the range.
    auto choose = [this] { range_->setChecked(true); };
    // textEdited is not sent for setText, so the zeros that OnInitDialog puts in the bounds leave
    // "All" chosen.
    connect(from_, &QLineEdit::textEdited, this, choose);
    connect(to_, &QLineEdit::textEdited, this, choose);
}

// Expects `setup` and `defaultFile` to be filled by the caller before the dialog runs.
bool CDlgPrint::OnInitDialog()
{
    fileName_->setText(plat::FromCp1252(setup.outputFile));
    fileName_->setPlaceholderText(plat::FromCp1252(defaultFile));
    printer_.Fill(setup);
    if (!printer_.Empty()) ShowPrinter();

    all_->setChecked(true);
    from_->setText(QStringLiteral("0"));
    to_->setText(QStringLiteral("0"));
    // A request outside the allowed range is brought into it: 0 shows as 1, and 1500 as 999.
    copies_->setText(QString::number(std::clamp<int32>(request_.copies, 1, kMaxCopies)));

    // Three cases: without a database its controls disappear; with a number of 0 or more the range
    // speaks of records and the name is shown; a negative number keeps the "All" and "Labels"
    // wording and an empty name.
    if (request_.withoutDatabase) {
        changeDatabase_->hide();
        databaseLabel_->hide();
        databaseName_->hide();
    } else if (request_.databaseNumber >= 0) {
        all_->setText(QStringLiteral("All Records"));
        range_->setText(QStringLiteral("Records"));
        databaseName_->setText(DatabaseNameText(request_.databaseNumber, "No database is choosen"));
    }
    return true;
}

// The PDF printer is recognised by its empty printer name; a real queue has one.
bool CDlgPrint::ChosenIsPdf() const { return printer_.Chosen().printerName.empty(); }

void CDlgPrint::SelectPrinter(int index)
{
    if (printer_.Select(index, nullptr)) ShowPrinter();
}

void CDlgPrint::ShowPrinter()
{
    const bool pdf = ChosenIsPdf();
    // The box's enabled state still tells about the previous printer: disabled means it was the
    // PDF one. Leaving PDF for a queue therefore clears the forced tick, while going from one
    // queue to another keeps the user's own. This must run before setEnabled below.
    if (pdf) toFile_->setChecked(true);
    else if (!toFile_->isEnabled()) toFile_->setChecked(false);
    toFile_->setEnabled(!pdf);
    // Set directly as well, because toggled is not sent when the tick did not change.
    fileName_->setEnabled(toFile_->isChecked());
    browse_->setEnabled(toFile_->isChecked());
}

std::string CDlgPrint::FileTarget() const
{
    const std::string named = plat::ToCp1252(fileName_->text().trimmed());
    return named.empty() ? defaultFile : named;
}

bool MayReplacePrintFile(const std::string& file)
{
    plat::PathStatus st;
    // A nonzero StatPath result counts as no file there, so no question is asked.
    if (file.empty() || plat::StatPath(file, st) != 0) return true;
    std::string text = plat::ResString(kStrReplaceFile);
    // Only the first %1 is replaced by the file name; a text without the mark is shown as it is.
    if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, file);
    return AskYesNo(text, false);
}

void CDlgPrint::OnProperties()
{
    if (printer_.Empty()) return;
    RunPageSetupDialog(printer_.Chosen(), this);
}

// Only the text of the field changes here; cancelling the picker leaves it alone.
void CDlgPrint::OnBrowse()
{
    plat::FileDialogRequest ask;
    ask.open = false;
    ask.title = "Print to File";
    ask.fileName = plat::ToCp1252(fileName_->text());
    ask.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    ask.defaultExtension = "pdf";
    // OK asks before an existing file is replaced, whichever way it was named.
    ask.confirmOverwrite = false;
    std::string chosen;
    if (plat::FilePickers().Pick(ask, chosen)) fileName_->setText(plat::FromCp1252(chosen));
}

void CDlgPrint::OnSkipCards()
{
    // The dialog gets the address of the caller's request, and its result is not looked at here.
    CDlgFirstLabel dialog(this);
    dialog.request = &request_;
    dialog.DoModal();
}

void CDlgPrint::OnChangeDatabase()
{
    CDlgChangeDBto dialog(this);
    // The dialog works on its own copy of the number, which goes back into the request only after
    // IdOk.
    dialog.databaseNumber = request_.databaseNumber;
    if (dialog.DoModal() != IdOk) return;
    request_.databaseNumber = dialog.databaseNumber;
    if (request_.databaseNumber > 0)
        databaseName_->setText(DatabaseNameText(request_.databaseNumber, "No database is chosen"));
}

void CDlgPrint::OnOK()
{
    FwDataExchange dx(this, true);
    // With "All" chosen the bounds are not read, so leftover text in them cannot block OK and the
    // range stays 0 to 0.
    int32 from = 0, to = 0, count = 0;
    if (range_->isChecked()) {
        // A failed read leaves `from` at 0, which would pass the range check, so the failure has
        // to be reported separately.
        if (!ReadNumber(from_, &from)) dx.Fail(IdFrom, FwIntRangeMessage(0, kMaxPage));
        dx.IntRange(IdFrom, from, 0, kMaxPage);
        if (!ReadNumber(to_, &to)) dx.Fail(IdTo, FwIntRangeMessage(0, kMaxPage));
        dx.IntRange(IdTo, to, 0, kMaxPage);
    }
    if (!ReadNumber(copies_, &count)) dx.Fail(IdCopies, FwIntRangeMessage(1, kMaxCopies));
    dx.IntRange(IdCopies, count, 1, kMaxCopies);
    if (!dx.Ok()) return;
    // Asked only once the numbers are good, so nobody confirms a replacement and then finds the
    // dialog still open over a wrong number. A refusal keeps it open with no results stored.
    if (toFile_->isChecked() && !MayReplacePrintFile(FileTarget())) return;
    fromPage = from;
    toPage = to;
    copies = count;
    if (!printer_.Empty()) setup = printer_.Chosen();
    // The count travels in `copies` alone; the set-up leaves with 1 whatever the chosen printer
    // held.
    setup.copies = 1;
    printToFile = toFile_->isChecked();
    // An empty field is stored as an empty name; defaultFile served only for the question above
    // and is not copied into the set-up.
    if (printToFile) setup.outputFile = plat::ToCp1252(fileName_->text().trimmed());
    EndDialog(IdOk);
}
