#pragma once
// CDlgDBReport, "Report Database": the order of the reported fields (as in the export dialog),
// the report kind (0 Tabular, 1 Roster) and, for a roster, the characters per line.
#include "dbui/FieldOrderLists.h"
#include "platform/framework/FwModal.h"

#include <vector>

class QComboBox;
class QLineEdit;

class CDlgDBReport : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFieldList = 1407;
    static constexpr int IdKind = 1408;
    static constexpr int IdMaxLength = 1409;
    static constexpr int32 kMaxLineLength = 32000;

    explicit CDlgDBReport(QWidget* parent = nullptr);

    void SetData(const int32* entries, int32 count, int32 kind, int32 maxLength);
    void GetData(int32* entries, int32* kind, int32* maxLength) const;

    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Takes the combo's kind and enables the length edit for a roster only.
    void KindChanged();

    std::vector<int32> entries_;
    int32 kind_ = 0;
    int32 maxLength_ = 100;
    COnePaneListBox* list_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit* length_ = nullptr;
};
