#pragma once
// Keyboard input for widget tests: key presses sent straight to a widget, as a person typing.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace pmltest {

// One key pressed and released on the widget.
inline void PressKey(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// Replaces the edit's text by typing it, one key at a time (Latin-1 characters).
inline void TypeReplacing(QLineEdit* edit, const char* text)
{
    edit->selectAll();
    PressKey(edit, Qt::Key_Backspace);
    for (const char* p = text; *p; ++p) PressKey(edit, 0, QString(QChar::fromLatin1(*p)));
}

} // namespace pmltest
