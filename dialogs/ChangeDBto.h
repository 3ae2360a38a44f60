#pragma once
// The Change Database dialog (518): a list of the open databases by file name; OK makes the
// held number the chosen entry's (1-based; 0 when nothing is chosen).
#include "platform/Types.h"
#include "platform/framework/FwModal.h"

class QComboBox;

class CDlgChangeDBto : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdDatabases = 1436;

    explicit CDlgChangeDBto(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // 1-based position among the open databases, 0 none.
    int16 databaseNumber = 0;

private:
    QComboBox* list_ = nullptr;
};
