#pragma once
// The application's printer set-up dialogs: Print Setup (the printer, its status and place,
// and Properties for its paper) and the page set-up dialog that Page Setup and Properties run.
// Both work on a set-up the caller fills before and reads after OK; Cancel changes nothing.
#include "platform/PrinterSetup.h"
#include "platform/framework/FwModal.h"

#include <vector>

class QComboBox;
class QLabel;
class QWidget;

// Runs the page set-up dialog (paper, orientation, margins) for the set-up's printer through
// FwModal(); on OK the set-up takes the dialog's page layout as the paper the user chose. True
// on OK.
bool RunPageSetupDialog(plat::PrinterSetup& setup, QWidget* parent);

// The printer box of Print Setup and Print: the installed printers in a combo box, the chosen
// one's status and place, and its set-up (a printer chosen anew brings its own default paper).
class PrinterChoice {
public:
    void Attach(QComboBox* names, QLabel* status, QLabel* where);
    // Lists the printers and chooses the set-up's printer (with that set-up), else the first.
    void Fill(const plat::PrinterSetup& current);
    // Chooses the printer at a position of the list; false for a position outside it. With
    // keepFile set, the PDF printer chosen again keeps that set-up's file.
    bool Select(int index, const plat::PrinterSetup* keepFile);
    bool Empty() const { return printers_.empty(); }
    plat::PrinterSetup& Chosen() { return chosen_; }
    const plat::PrinterSetup& Chosen() const { return chosen_; }

private:
    void Show(int index);

    std::vector<plat::PrinterEntry> printers_;
    plat::PrinterSetup chosen_;
    QComboBox* names_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* where_ = nullptr;
};

class CDlgPrintSetup : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPrinterName = 1139;
    static constexpr int IdProperties = 1025;
    static constexpr int IdStatus = 1095;
    static constexpr int IdWhere = 1097;

    explicit CDlgPrintSetup(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Chooses the printer at a position of the list (its own default paper).
    void SelectPrinter(int index);
    // The page set-up dialog for the chosen printer.
    void OnProperties();

    // In: the current set-up; out after OK: the chosen one.
    plat::PrinterSetup setup;

private:
    PrinterChoice printer_;
};
