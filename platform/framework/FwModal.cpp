#include "platform/framework/FwModal.h"

#include "platform/ModalLoop.h"
#include "platform/framework/FwMenu.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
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
    if (event->spontaneous() || !isWindow()) {
        QDialog::showEvent(event);
        return;
    }
    // A dialog that set its own place keeps it (inside the screen); the others are centred, and
    // centred again at their next show.
    const bool centre = !testAttribute(Qt::WA_Moved);
    FwPlaceDialog(*this, centre);
    QDialog::showEvent(event); // placed already: it leaves the position alone
    if (centre) setAttribute(Qt::WA_Moved, false);
}

namespace {

// The frame the window system draws around a window (none is known before its first show).
QMargins FrameMargins(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

void FwPlaceDialog(QWidget& dialog, bool centre)
{
    // Controls added to the layouts of a shown window are shown by a queued call; those calls are
    // made now, so that the size taken below counts every control the content has.
    for (QWidget* child : dialog.findChildren<QWidget*>()) QCoreApplication::sendPostedEvents(child, QEvent::MetaCall);
    if (QLayout* layout = dialog.layout()) layout->activate();
    if (!dialog.testAttribute(Qt::WA_Resized)) {
        dialog.adjustSize();
        dialog.setAttribute(Qt::WA_Resized, false); // not a size of its own: the next show sizes it again
    }
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : dialog.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameMargins(dialog);
    const QSize room = area.size().shrunkBy(frame);
    // Wide enough for its caption to read whole, as far as the screen has room.
    const int caption = std::min(FwCaptionWidth(dialog), room.width());
    if (dialog.width() < caption && dialog.maximumWidth() >= caption) {
        const bool resized = dialog.testAttribute(Qt::WA_Resized);
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), caption));
        dialog.resize(caption, dialog.height());
        dialog.setAttribute(Qt::WA_Resized, resized);
    }
    if (dialog.width() > room.width() || dialog.height() > room.height()) {
        const bool resized = dialog.testAttribute(Qt::WA_Resized);
        dialog.resize(dialog.size().boundedTo(room).expandedTo(dialog.minimumSize()));
        dialog.setAttribute(Qt::WA_Resized, resized);
    }
    QRect outer(dialog.pos(), dialog.size().grownBy(frame));
    if (centre) outer.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    // The top left corner wins where the window is larger than the area.
    if (outer.right() > area.right()) outer.moveRight(area.right());
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.left() < area.left()) outer.moveLeft(area.left());
    if (outer.top() < area.top()) outer.moveTop(area.top());
    dialog.move(outer.topLeft());
}

int FwCaptionWidth(const QWidget& window)
{
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The icon and three buttons take about a square of the bar's height each.
    const int bar =
        std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), metrics.height());
    return metrics.horizontalAdvance(window.windowTitle()) + 4 * bar;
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
