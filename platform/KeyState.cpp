/*
 * Keeps one process-wide table of the keys that are down and answers queries from it. A filter on
 * the application hands the events it sees to NoteKeyEvent, which writes presses and releases into
 * the table, and it empties the table when the application is deactivated. IsAsyncKeyDown makes
 * sure the filter is installed, reads the table and then falls back on the live modifier state.
 * AgreeKeyStatesWithKeyboard rebuilds the table from the modifiers alone.
 */
#include "platform/KeyState.h"

#include "platform/VirtualKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>

namespace plat {
namespace {

class KeyStateFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Releases made while another program has the keyboard are not delivered here, so without
        // the clearing a key held at the switch would stay down.
        if (!NoteKeyEvent(event) && event->type() == QEvent::ApplicationDeactivate) KeyStates().Clear();
        return QObject::eventFilter(watched, event);
    }
};

bool gFilterInstalled = false;

} // namespace

bool NoteKeyEvent(const QEvent* event)
{
    switch (event->type()) {
    // A shortcut may take a key before its press is delivered; its override query comes first.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<const QKeyEvent*>(event);
        const bool press = event->type() != QEvent::KeyRelease;
        // Auto-repeat can deliver a release before each repeated press; skipping those releases
        // keeps a held key down without gaps.
        if (press || !key->isAutoRepeat()) {
            const int vk = VirtualKeyFromQtKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
            if (vk != 0) KeyStates().SetDown(vk, press);
        }
        return true;
    }
    default: return false;
    }
}

bool KeyStateTable::IsDown(int virtualKey) const
{
    return virtualKey >= 0 && virtualKey < 256 && down_[virtualKey];
}

void KeyStateTable::SetDown(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256) down_[virtualKey] = down;
}

void KeyStateTable::Clear()
{
    for (bool& d : down_) d = false;
}

KeyStateTable& KeyStates()
{
    static KeyStateTable table;
    return table;
}

void InstallKeyStateFilter()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application the flag stays false, so a later call tries again.
    if (gFilterInstalled || !app) return;
    app->installEventFilter(new KeyStateFilter(app));
    gFilterInstalled = true;
}

void AgreeKeyStatesWithKeyboard()
{
    // Only the modifiers can be asked of the window system; any other key noted down is taken as
    // up (one still held down repeats, and its next press notes it again).
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const Qt::KeyboardModifiers held = gui ? QGuiApplication::queryKeyboardModifiers() : Qt::KeyboardModifiers();
    KeyStates().Clear();
    KeyStates().SetDown(kVkShift, held.testFlag(Qt::ShiftModifier));
    KeyStates().SetDown(kVkControl, held.testFlag(Qt::ControlModifier));
    KeyStates().SetDown(kVkMenu, held.testFlag(Qt::AltModifier));
}

bool IsAsyncKeyDown(int virtualKey)
{
    InstallKeyStateFilter();
    // The table misses a modifier pressed before the filter was installed; the live query below
    // catches it.
    if (KeyStates().IsDown(virtualKey)) return true;
    Qt::KeyboardModifier modifier;
    switch (virtualKey) {
    case kVkShift: modifier = Qt::ShiftModifier; break;
    case kVkControl: modifier = Qt::ControlModifier; break;
    case kVkMenu: modifier = Qt::AltModifier; break;
    default: return false;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

} // namespace plat
