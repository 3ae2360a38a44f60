#pragma once
// The print dialog of a print run (dialog 516, "Print"): the printer with its status, place and
// Properties (its paper), printing to a PDF file with the file's name, the range of labels or
// records, the copies, and the label options: the database to merge with its name, "Skip cards"
// (the First Label dialog) and "Change Database". It works on the print request it is given:
// the first label position and the database number change in it at once, the printer, range
// and copies only on OK, through the results below. Cancel leaves the range and copies alone.
#include "document/PrintDoc.h"
#include "platform/PrinterSetup.h"
#include "dialogs/PrintSetupDialog.h"
#include "platform/framework/FwModal.h"

#include <string>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgPrint : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdPrinterGroup = 1075;
    static constexpr int IdPrinterName = 1139;
    static constexpr int IdProperties = 1025;
    static constexpr int IdStatus = 1095;
    static constexpr int IdWhere = 1097;
    static constexpr int IdPrintToFile = 1040;
    static constexpr int IdFileName = 1437;
    static constexpr int IdBrowse = 1438;
    static constexpr int IdRangeGroup = 1072;
    static constexpr int IdAll = 1056;
    static constexpr int IdRange = 1058;
    static constexpr int IdFrom = 1152;
    static constexpr int IdTo = 1153;
    static constexpr int IdCopiesGroup = 1073;
    static constexpr int IdCopies = 1154;
    static constexpr int IdCardsGroup = 1435;
    static constexpr int IdDatabaseLabel = 1431;
    static constexpr int IdDatabaseName = 1432;
    static constexpr int IdSkipCards = 1433;
    static constexpr int IdChangeDatabase = 1434;

    static constexpr int32 kMaxPage = 32761;
    static constexpr int32 kMaxCopies = 999;

    CDlgPrint(PrintRequest& request, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    void SelectPrinter(int index);
    void OnProperties();
    void OnBrowse();
    void OnSkipCards();
    void OnChangeDatabase();

    // In: the printer set-up to start with; out after OK: the chosen one (a PDF printer's file
    // in its output file).
    plat::PrinterSetup setup;
    // In: the file a PDF goes to while the file field is empty, shown there until a name is
    // typed. OK asks before a PDF replaces an existing file.
    std::string defaultFile;
    // Out after OK: the range (0 and 0 for All) and the copies; whether the output goes to the
    // PDF file named in the set-up.
    int32 fromPage = 0;
    int32 toPage = 0;
    int32 copies = 1;
    bool printToFile = false;

private:
    // The PDF printer always prints to its file; a queue chosen after it prints to paper.
    void ShowPrinter();
    // The file a print to file goes to: the typed name, else the default.
    std::string FileTarget() const;
    bool ChosenIsPdf() const;

    PrintRequest& request_;
    PrinterChoice printer_;
    QCheckBox* toFile_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QPushButton* browse_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* range_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* copies_ = nullptr;
    QLabel* databaseLabel_ = nullptr;
    QLabel* databaseName_ = nullptr;
    QPushButton* changeDatabase_ = nullptr;
};

// The OK and Cancel row of the print dialogs (the framework's row).
inline void AddOkCancelRow(FwDialog* dialog, QBoxLayout* layout) { FwAddOkCancel(dialog, layout); }

// Whether a print may write `file`: true when no file is there, else the user's answer to the
// question whether to replace it.
bool MayReplacePrintFile(const std::string& file);
