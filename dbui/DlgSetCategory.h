#pragma once
// CDlgSetCategory, "Set Category": the categories that Set, Reset or Invert Categories change
// in every record of the list. The caption names the operation.
#include "database/DbFileHeader.h"
#include "platform/framework/FwModal.h"

#include <string>

class QCheckBox;

class CDlgSetCategory : public FwDialog {
    Q_OBJECT
public:
    explicit CDlgSetCategory(QWidget* parent = nullptr);

    // The caption (at most 255 characters) and the 14 names (at most 31 each).
    void SetData(const std::string& caption, const char (*names)[kDbNameSize]);
    // [0] always 0, [1..14] the checked categories.
    void GetData(int32 values[15]) const;

    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string caption_;
    char names_[kDbCategoryCount][kDbNameSize] = {};
    int32 values_[15] = {};
    QCheckBox* boxes_[kDbCategoryCount] = {};
};
