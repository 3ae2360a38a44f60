#include "platform/framework/FwModal.h"

#include "platform/ModalLoop.h"
#include "platform/framework/FwMenu.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QMetaObject>
#include <QVariant>

#include <algorithm>

namespace {

FwQtModalRunner gQtRunner;
FwModalRunner* gRunner = nullptr;

constexpr const char* kControlIdProperty = "controlId";

} // namespace

FwModalRunner& FwModal() { return gRunner ? *gRunner : gQtRunner; }

FwModalRunner* FwSetModalRunner(FwModalRunner* runner)
{
    FwModalRunner* old = gRunner;
    gRunner = runner;
    return old;
}

FwDialog::FwDialog(QWidget* parent) : QDialog(parent) {}

int FwDialog::DoModal()
{
    ended_ = false;
    result_ = 0;
    plat::ModalLoopScope modal;
    return FwModal().RunDialog(*this);
}

void FwDialog::EndDialog(int result)
{
    ended_ = true;
    result_ = result;
    done(result == IdOk ? QDialog::Accepted : QDialog::Rejected);
}

void FwDialog::RunInitOnce()
{
    if (initialised_) return;
    initialised_ = true;
    OnInitDialog();
}

void FwDialog::showEvent(QShowEvent* event)
{
    RunInitOnce();
    QDialog::showEvent(event);
}

QWidget* FwFindControl(const QWidget* parent, int id)
{
    if (!parent || id == 0) return nullptr;
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (FwControlId(w) == id) return w;
    return nullptr;
}

void FwSetControlId(QWidget* control, int id)
{
    if (control) control->setProperty(kControlIdProperty, id);
}

void FwFitComboToEntries(QComboBox* combo, int minimumWidth)
{
    if (!combo) return;
    // The whole advance of the longest text, in the box the style draws around it.
    const QFontMetrics metrics = combo->fontMetrics();
    int text = 0;
    for (int i = 0; i < combo->count(); ++i) text = std::max(text, metrics.horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QSize box = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), combo);
    combo->setFixedWidth(std::max(minimumWidth, box.width()));
}

int FwControlId(const QWidget* control)
{
    if (!control) return 0;
    const QVariant v = control->property(kControlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

int FwQtModalRunner::RunDialog(QDialog& dialog)
{
    plat::ModalLoopScope modal;
    const int code = dialog.exec();
    if (auto* fw = qobject_cast<FwDialog*>(&dialog)) return fw->Ended() ? fw->EndResult() : FwDialog::IdCancel;
    return code == QDialog::Accepted ? FwDialog::IdOk : FwDialog::IdCancel;
}

uint32 FwQtModalRunner::RunPopupMenu(FwMenu& menu, const QPoint& screenPos)
{
    plat::ModalLoopScope modal;
    QAction* chosen = menu.QtMenu()->exec(screenPos);
    return chosen && chosen->data().isValid() ? chosen->data().toUInt() : 0;
}

uint32 FwScriptedModalRunner::RunPopupMenu(FwMenu& menu, const QPoint&)
{
    shownDialogs.push_back("popup menu");
    if (popups.empty()) {
        if (unexpected) unexpected("popup menu");
        return 0;
    }
    const uint32 id = popups.front();
    popups.pop_front();
    if (id == 0) return 0;
    // The choice must be an enabled item of the menu, as a person could pick it.
    int pos = -1;
    FwMenu* holder = menu.FindMenuHolding(id, &pos);
    if (!holder || !holder->IsEnabledAt(pos)) {
        if (unexpected) unexpected("popup menu has no enabled item " + std::to_string(id));
        return 0;
    }
    return id;
}

int FwScriptedModalRunner::RunDialog(QDialog& dialog)
{
    const std::string name = dialog.metaObject()->className();
    shownDialogs.push_back(name);
    auto* fw = qobject_cast<FwDialog*>(&dialog);
    if (fw) fw->RunInitOnce();
    if (dialogs.empty()) {
        if (unexpected) unexpected("dialog " + name);
        if (fw) fw->EndDialog(FwDialog::IdCancel);
        return FwDialog::IdCancel;
    }
    DialogAnswer answer = std::move(dialogs.front());
    dialogs.pop_front();
    const int result = answer(dialog);
    if (!fw) return result;
    if (result == FwDialog::IdOk)
        fw->OnOK();
    else if (result == FwDialog::IdCancel)
        fw->OnCancel();
    else
        fw->EndDialog(result);
    if (!fw->Ended()) {
        // OnOK refused to close (a value failed its check): a person would now correct it.
        if (unexpected) unexpected("dialog " + name + " did not close on OK");
        fw->EndDialog(FwDialog::IdCancel);
    }
    return fw->EndResult();
}

QDialogButtonBox* FwAddOkCancel(FwDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    FwSetControlId(buttons->button(QDialogButtonBox::Ok), FwDialog::IdOk);
    FwSetControlId(buttons->button(QDialogButtonBox::Cancel), FwDialog::IdCancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->OnCancel(); });
    return buttons;
}
