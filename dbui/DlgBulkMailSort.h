#pragma once
// CDlgBulkMailSort, "Bulk Mail Sorting": the bulk-mail presort of a database, First Class or
// Standard Mail (A).
#include "platform/framework/FwModal.h"

class QRadioButton;

class CDlgBulkMailSort : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFirstClass = 1250;
    static constexpr int IdStandard = 1224;

    explicit CDlgBulkMailSort(QWidget* parent = nullptr);

    // Kind 1 First Class, 2 Standard Mail (A); below 1 selects First Class. Without a call no
    // button is selected.
    void SetKind(int32 kind) { index_ = kind - 1 < 0 ? 0 : kind - 1; }
    // The selected button's kind; 0 when none was selected.
    int32 GetKind() const { return index_ + 1; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    int32 index_ = -1;
    QRadioButton* radios_[2] = {};
};
