#pragma once
// CDlgUserFields, "Name User Fields": the names of a database's four user fields, at most 31
// characters each.
#include "platform/framework/FwModal.h"

#include <string>

class QLineEdit;

class CDlgUserFields : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFirstName = 1073;
    static constexpr int kCount = 4;
    static constexpr int32 kMaxNameChars = 31;

    explicit CDlgUserFields(QWidget* parent = nullptr);

    // UserField1-4, as shown and as taken back after OK.
    std::string names[kCount];

    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* edits_[kCount] = {};
};
