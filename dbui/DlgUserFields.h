#pragma once
// CDlgUserFields, "Name User Fields": the names of a database's four user fields, at most 31
// characters each (a longer one is refused and the dialog stays open).
#include "controls/DbDialogKit.h"

class CDlgUserFields : public dbdlg::NamesDialog {
    Q_OBJECT
public:
    static constexpr int IdFirstName = 1073;
    static constexpr int kCount = 4;
    static constexpr int32 kMaxNameChars = 31;

    explicit CDlgUserFields(QWidget* parent = nullptr);
};
