#include "platform/framework/FwKeys.h"

#include "platform/Cp1252.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

FwKeyRecord FwTranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    FwKeyRecord r;
    r.shift = (modifiers & Qt::ShiftModifier) != 0;
    r.ctrl = (modifiers & Qt::ControlModifier) != 0;
    r.alt = (modifiers & Qt::AltModifier) != 0;
    r.keypad = (modifiers & Qt::KeypadModifier) != 0;
    r.vk = uint16(plat::VirtualKeyFromQtKey(qtKey, r.keypad));

    // Alt alone makes a menu key; Ctrl+Alt is the AltGr shift of many layouts and types.
    if (r.alt && !r.ctrl) return r;
    const bool ctrlOnly = r.ctrl && !r.alt;
    auto give = [&r](int ch) {
        r.hasChar = true;
        r.ch = uint8(ch);
        return r;
    };

    // Keys that type a control character of their own, whatever text the event carries.
    switch (r.vk) {
    case plat::kVkReturn: return give(ctrlOnly ? 0x0A : 0x0D);
    case plat::kVkBack: return give(ctrlOnly ? 0x7F : 0x08);
    case plat::kVkTab: return ctrlOnly ? r : give(0x09);
    case plat::kVkEscape: return give(0x1B);
    default: break;
    }
    if (ctrlOnly) {
        // Ctrl with a letter or a bracket types the control character; other Ctrl keys nothing.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return give(qtKey - Qt::Key_A + 1);
        if (qtKey == Qt::Key_BracketLeft) return give(0x1B);
        if (qtKey == Qt::Key_Backslash) return give(0x1C);
        if (qtKey == Qt::Key_BracketRight) return give(0x1D);
        return r;
    }
    if (text.isEmpty()) return r;
    // Delete, arrows and function keys carry control codes or nothing: they type nothing.
    const char32_t cp = text.toUcs4().value(0);
    if (cp < 0x20 || cp == 0x7F) return r;
    uint8 byte = 0;
    if (plat::UnicodeToCp1252(cp, byte)) give(byte);
    return r;
}

FwKeyRecord FwTranslateKey(const QKeyEvent& event)
{
    FwKeyRecord r = FwTranslateKey(event.key(), event.modifiers(), event.text());
    r.autoRepeat = event.isAutoRepeat();
    return r;
}
