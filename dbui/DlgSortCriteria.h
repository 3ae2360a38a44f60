#pragma once
// CDlgSortCriteria, "Sorting Criteria": three sort fields ("None" or a sortable field) and the
// direction of a database's sort order.
#include "platform/framework/FwModal.h"

class QComboBox;
class QRadioButton;

class CDlgSortCriteria : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFirst = 1164;
    static constexpr int IdSecond = 1165;
    static constexpr int IdThird = 1166;
    static constexpr int IdAscending = 1405;
    static constexpr int IdDescending = 1406;

    explicit CDlgSortCriteria(QWidget* parent = nullptr);

    // The sort record: three field ids (-1 none), the bulk-mail kind, the descending flag.
    void SetData(const int32 spec[5]);
    // The three fields and the direction as chosen; the bulk-mail kind as it was set.
    void GetData(int32 spec[5]) const;

    bool OnInitDialog() override;
    void OnOK() override;

private:
    int32 spec_[5] = {-1, -1, -1, 0, 0};
    QComboBox* combos_[3] = {};
    QRadioButton* ascending_ = nullptr;
    QRadioButton* descending_ = nullptr;
};
