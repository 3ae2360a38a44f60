/*
 * Routes message boxes and beeps to the installed service, or to the Qt one when none is
 * installed. Alerts() hands out a wrapper that looks the service up at each Show, so its reference
 * stays right after SetAlertService; Beeps() returns the service itself and must be asked again
 * after a change. The installed pointers are plain globals without locking. The recorder opens no
 * window and takes its answers from a queue.
 */
#include "platform/Alerts.h"

#include "platform/Cp1252.h"
#include "platform/ModalLoop.h"
#include "platform/WindowCaption.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>

namespace plat {
namespace {

QtAlertService gQtAlerts;
QtBeepService gQtBeeps;
// Only the address is kept, so an installed service must live until it is replaced.
AlertService* gAlerts = nullptr;
BeepService* gBeeps = nullptr;

// Every box, whichever service shows it, is a modal loop of the program.
class ModalAlerts final : public AlertService {
public:
    int Show(const AlertRequest& request) override
    {
        // Lives until Show returns, so the whole time the box is up lies inside the scope.
        ModalLoopScope modal;
        return (gAlerts ? *gAlerts : gQtAlerts).Show(request);
    }
};

} // namespace

AlertService& Alerts()
{
    static ModalAlerts alerts;
    return alerts;
}

BeepService& Beeps() { return gBeeps ? *gBeeps : gQtBeeps; }

AlertService* SetAlertService(AlertService* service)
{
    // The result may be null, meaning the Qt service; passing it back restores just that state.
    // Nested recorders therefore have to end in reverse order.
    AlertService* old = gAlerts;
    gAlerts = service;
    return old;
}

BeepService* SetBeepService(BeepService* service)
{
    BeepService* old = gBeeps;
    gBeeps = service;
    return old;
}

int QtAlertService::Show(const AlertRequest& request)
{
    QMessageBox box;
    box.setWindowTitle(FromCp1252(request.caption));
    box.setText(FromCp1252(request.text));
    switch (request.icon) {
    case AlertIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case AlertIcon::Information: box.setIcon(QMessageBox::Information); break;
    case AlertIcon::Question: box.setIcon(QMessageBox::Question); break;
    case AlertIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case AlertIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    struct B {
        QMessageBox::StandardButton button;
        int answer;
    };
    // Each case must fill this list, because the last fallback takes its first entry.
    std::vector<B> buttons;
    switch (request.buttons) {
    case AlertButtons::Ok: buttons = {{QMessageBox::Ok, kAnswerOk}}; break;
    case AlertButtons::OkCancel:
        buttons = {{QMessageBox::Ok, kAnswerOk}, {QMessageBox::Cancel, kAnswerCancel}};
        break;
    case AlertButtons::YesNo: buttons = {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}}; break;
    case AlertButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo},
                   {QMessageBox::Cancel, kAnswerCancel}};
        break;
    case AlertButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, kAnswerRetry}, {QMessageBox::Cancel, kAnswerCancel}};
        break;
    case AlertButtons::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, kAnswerAbort}, {QMessageBox::Retry, kAnswerRetry},
                   {QMessageBox::Ignore, kAnswerIgnore}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons) set |= b.button;
    box.setStandardButtons(set);
    // A default that is not among the buttons sets nothing: kAnswerOk with YesNo leaves the choice
    // to Qt.
    for (const B& b : buttons)
        if (b.answer == request.defaultAnswer) box.setDefaultButton(b.button);
    // At least as wide as its caption needs, as the dialogs are: the box takes the width its
    // layout asks for, so the layout asks for that much.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        // The layout adds its margins again, so they come off here: a caption of 300 with margins
        // of 10 and 10 needs a spacer of 280.
        const int room = CaptionWidth(box) - margins.left() - margins.right();
        // A new last row across all columns, with no height of its own, widens the box without
        // moving its contents.
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const int pressed = box.exec();
    // exec() gives Qt's button value, not the answer number, so it is looked up: Yes becomes 6.
    for (const B& b : buttons)
        if (b.button == pressed) return b.answer;
    // Closed without a button: the Escape answer.
    for (const B& b : buttons)
        if (b.answer == kAnswerCancel || b.answer == kAnswerNo) return b.answer;
    // Reached when the set has neither Cancel nor No: Ok alone gives 1, AbortRetryIgnore gives 3.
    return buttons.front().answer;
}

void QtBeepService::Beep(BeepKind) { QApplication::beep(); }

// Scripted answers are used up in the order queued and not checked against the buttons. With 6 and
// 7 queued, three boxes get 6, 7 and then the third one's default.
int RecordingAlertService::Show(const AlertRequest& request)
{
    shown.push_back(request);
    if (script.empty()) return request.defaultAnswer;
    int answer = script.front();
    script.pop_front();
    return answer;
}

} // namespace plat
