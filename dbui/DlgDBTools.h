#pragma once
// CDlgDBTools, "Fields Operations": one operation (clear, trim spaces, set a value, find and
// replace) on one field of every record in the list. The last choices are offered again.
#include "platform/framework/FwModal.h"

#include <string>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

class CDlgDBTools : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdOperation = 1653;
    static constexpr int IdField = 1654;
    static constexpr int IdLabel1 = 1655;
    static constexpr int IdLabel2 = 1656;
    static constexpr int IdEdit1 = 1657;
    static constexpr int IdEdit2 = 1658;

    struct Choice {
        int32 operation = 0; // 0 Clear, 1 Trim Spaces, 2 Set Value, 3 Find/Replace
        int32 fieldId = 1;
        std::string text;        // the value, or the text to find
        std::string replacement; // at most 255 characters each
    };

    explicit CDlgDBTools(QWidget* parent = nullptr);

    Choice GetChoice() const;
    // The choices every dialog starts from: the last ones taken (Clear of the Date field at
    // first).
    static Choice& LastChoice();

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void TakeValues();
    void ShowValues();
    void SetLayout();
    void FieldChanged();
    void OperationChanged();
    int FieldIndexOf(int32 fieldId) const;

    QComboBox* fields_ = nullptr;
    QComboBox* operations_ = nullptr;
    QLabel* labels_[2] = {};
    QLineEdit* edits_[2] = {};
    QGridLayout* grid_ = nullptr;
    bool started_ = false;
};
