#pragma once
// CDlgSelCategories, "Select Categories to View": all records, or the records of the checked
// categories.
#include "database/DbFileHeader.h"
#include "platform/framework/FwModal.h"

class QCheckBox;

class CDlgSelCategories : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdViewAll = 1149;

    explicit CDlgSelCategories(QWidget* parent = nullptr);

    // The 14 names and the view: [0] all records, [1..14] the checked categories.
    void SetData(const char (*names)[kDbNameSize], const int32 values[15]);
    void GetData(int32 values[15]) const;

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void TakeValues();
    void EnableBoxes();

    char names_[kDbCategoryCount][kDbNameSize] = {};
    int32 values_[15] = {1};
    QCheckBox* viewAll_ = nullptr;
    QCheckBox* boxes_[kDbCategoryCount] = {};
};
