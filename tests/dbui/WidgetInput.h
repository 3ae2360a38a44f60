#pragma once
// Keys and waits sent to widgets the way the tests of the database windows need them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <string>

namespace dbuitest {

// A press and a release of the key, sent straight to the widget.
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// Types Latin-1 text key by key.
inline void Type(QWidget* w, const std::string& text)
{
    for (const char c : text) {
        const QChar ch = QChar::fromLatin1(c);
        Key(w, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    }
}

// Runs the event loop for a while.
inline void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace dbuitest
