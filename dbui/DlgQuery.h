#pragma once
// CDlgQuery, "Query": one field of the data-entry list, an operator and a value; the records
// the query lets through make the record list while it is active.
#include "database/DbFileHeader.h"
#include "platform/framework/FwModal.h"

#include <string>

class QComboBox;
class QLineEdit;

class CDlgQuery : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdField = 1164;
    static constexpr int IdOperator = 1165;
    static constexpr int IdValue = 1167;
    static constexpr int32 kMaxValueChars = 62;

    explicit CDlgQuery(QWidget* parent = nullptr);

    // The query field, operator and text of a search block.
    void SetQuery(const DbFileHeader& block);
    void GetQuery(DbFileHeader& block) const;

    bool OnInitDialog() override;
    void OnOK() override;

private:
    int32 field_ = 0;
    int32 operator_ = -1;
    std::string value_;
    QComboBox* fields_ = nullptr;
    QComboBox* operators_ = nullptr;
    QLineEdit* edit_ = nullptr;
};
