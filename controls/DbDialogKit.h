#pragma once
// Small pieces the database dialogs are built from: controls made with their ids, OK/Cancel
// rows, field lists in combos, name slots and the length check of a dialog's edits.
#include "platform/Cp1252.h"
#include "platform/Types.h"
#include "platform/framework/FwModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <string_view>
#include <vector>

namespace dbdlg {

template <class W> W* Make(QWidget* parent, int id, std::string_view text = {})
{
    W* w = new W(parent);
    FwSetControlId(w, id);
    if constexpr (requires { w->setText(QString()); }) {
        if (!text.empty()) w->setText(plat::FromCp1252(text));
    }
    return w;
}

// A push button that runs `onClick`.
template <class Fn> QPushButton* Button(QWidget* parent, int id, std::string_view text, Fn onClick)
{
    QPushButton* b = Make<QPushButton>(parent, id, text);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, parent, onClick);
    return b;
}

// OK (id 1, default) and Cancel (id 2) to the dialog's OnOK / OnCancel.
QHBoxLayout* OkCancelRow(FwDialog* dialog, std::string_view okText = "OK", std::string_view cancelText = "Cancel");

// The display names (user fields numbered) of the fields of a list, in order, with the ids.
void FillFieldCombo(QComboBox* combo, int32 list);

inline std::string Text(const QLineEdit* edit) { return edit ? plat::ToCp1252(edit->text()) : std::string(); }
inline void SetText(QLineEdit* edit, std::string_view text)
{
    if (edit) edit->setText(plat::FromCp1252(text));
}

// The 14 category boxes (ids 1238-1251) in two columns of a new grid, named from 32-byte slots.
inline constexpr int kFirstCategoryBox = 1238;
QGridLayout* CategoryBoxes(QWidget* parent, QCheckBox* boxes[14]);
void NameCategoryBoxes(QCheckBox* const boxes[14], const char (*names)[32]);

// Refuses (the message, the focus on the edit with its text selected) a text longer than
// maxChars, as the dialogs' own validation does: false when refused.
bool CheckMaxChars(QLineEdit* edit, int32 maxChars);

// A dialog of numbered name edits (the user categories, the user fields): the names shown and,
// after OK, taken back; the first edit has the focus with its text selected. maxChars > 0 refuses
// a longer name and keeps the dialog open.
class NamesDialog : public FwDialog {
    Q_OBJECT
public:
    NamesDialog(QWidget* parent, const char* title, int firstId, int count, int32 maxChars,
                QString (*label)(int index));
    std::vector<std::string> names;

    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<QLineEdit*> edits_;
    int32 maxChars_ = 0;
};

} // namespace dbdlg
