#pragma once
// CDlgUserCategories, "Name User Categories": the names of a database's 14 categories (any
// length shown; the caller keeps 31 characters).
#include "controls/DbDialogKit.h"

class CDlgUserCategories : public dbdlg::NamesDialog {
    Q_OBJECT
public:
    static constexpr int IdFirstName = 1072;
    static constexpr int kCount = 14;

    explicit CDlgUserCategories(QWidget* parent = nullptr);
};
