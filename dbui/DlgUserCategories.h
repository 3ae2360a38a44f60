#pragma once
// CDlgUserCategories, "Name User Categories": the names of a database's 14 categories.
#include "platform/framework/FwModal.h"

#include <string>

class QLineEdit;

class CDlgUserCategories : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFirstName = 1072;
    static constexpr int kCount = 14;

    explicit CDlgUserCategories(QWidget* parent = nullptr);

    // The names as shown and as taken back after OK (any length; the caller keeps 31).
    std::string names[kCount];

    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* edits_[kCount] = {};
};
