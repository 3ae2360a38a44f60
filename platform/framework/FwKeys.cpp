#include "platform/framework/FwKeys.h"

#include "platform/Cp1252.h"

#include <QKeyEvent>

namespace {

// Keys whose virtual-key number is fixed, and whether they type a character of their own.
struct Fixed {
    int qt;
    uint16 vk;
    int ch; // -1: types nothing
};

constexpr Fixed kFixed[] = {
    {Qt::Key_Backspace, FwVk::Back, 0x08},  {Qt::Key_Tab, FwVk::Tab, 0x09},
    {Qt::Key_Backtab, FwVk::Tab, 0x09},     {Qt::Key_Clear, FwVk::Clear, -1},
    {Qt::Key_Return, FwVk::Return, 0x0D},   {Qt::Key_Enter, FwVk::Return, 0x0D},
    {Qt::Key_Shift, FwVk::Shift, -1},       {Qt::Key_Control, FwVk::Control, -1},
    {Qt::Key_Alt, FwVk::Menu, -1},          {Qt::Key_AltGr, FwVk::Menu, -1},
    {Qt::Key_Pause, FwVk::Pause, -1},       {Qt::Key_CapsLock, FwVk::Capital, -1},
    {Qt::Key_Escape, FwVk::Escape, 0x1B},   {Qt::Key_Space, FwVk::Space, 0x20},
    {Qt::Key_PageUp, FwVk::Prior, -1},      {Qt::Key_PageDown, FwVk::Next, -1},
    {Qt::Key_End, FwVk::End, -1},           {Qt::Key_Home, FwVk::Home, -1},
    {Qt::Key_Left, FwVk::Left, -1},         {Qt::Key_Up, FwVk::Up, -1},
    {Qt::Key_Right, FwVk::Right, -1},       {Qt::Key_Down, FwVk::Down, -1},
    {Qt::Key_Print, FwVk::Snapshot, -1},    {Qt::Key_Insert, FwVk::Insert, -1},
    {Qt::Key_Delete, FwVk::Delete, -1},     {Qt::Key_Help, FwVk::Help, -1},
    {Qt::Key_Meta, FwVk::LWin, -1},         {Qt::Key_Super_L, FwVk::LWin, -1},
    {Qt::Key_Menu, FwVk::Apps, -1},         {Qt::Key_NumLock, FwVk::NumLock, -1},
    {Qt::Key_ScrollLock, FwVk::Scroll, -1},
};

// Punctuation keys of the US layout: the unshifted and shifted characters they carry.
struct Oem {
    char plain;
    char shifted;
    uint16 vk;
};

constexpr Oem kOem[] = {
    {';', ':', FwVk::OemSemicolon}, {'=', '+', FwVk::OemPlus},         {',', '<', FwVk::OemComma},
    {'-', '_', FwVk::OemMinus},     {'.', '>', FwVk::OemPeriod},       {'/', '?', FwVk::OemSlash},
    {'`', '~', FwVk::OemTilde},     {'[', '{', FwVk::OemOpenBracket},  {'\\', '|', FwVk::OemBackslash},
    {']', '}', FwVk::OemCloseBracket}, {'\'', '"', FwVk::OemQuote},
};

constexpr char kShiftedDigits[] = ")!@#$%^&*("; // Shift+0 .. Shift+9

uint16 VkOfCharacterKey(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint16(qtKey); // 'A'..'Z'
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? uint16(FwVk::Numpad0 + (qtKey - Qt::Key_0)) : uint16(qtKey);
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk: return FwVk::Multiply;
        case Qt::Key_Plus: return FwVk::Add;
        case Qt::Key_Minus: return FwVk::Subtract;
        case Qt::Key_Period:
        case Qt::Key_Comma: return FwVk::Decimal;
        case Qt::Key_Slash: return FwVk::Divide;
        default: break;
        }
    }
    if (qtKey > 0 && qtKey < 0x80) {
        for (int d = 0; d < 10; ++d)
            if (kShiftedDigits[d] == qtKey) return uint16('0' + d);
        for (const Oem& o : kOem)
            if (o.plain == qtKey || o.shifted == qtKey) return o.vk;
    }
    return 0;
}

} // namespace

FwKeyRecord FwTranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    FwKeyRecord r;
    r.shift = (modifiers & Qt::ShiftModifier) != 0;
    r.ctrl = (modifiers & Qt::ControlModifier) != 0;
    r.alt = (modifiers & Qt::AltModifier) != 0;
    r.keypad = (modifiers & Qt::KeypadModifier) != 0;
    // Ctrl+Alt is the AltGr shift of many layouts: it types characters.
    const bool menuChord = r.alt && !r.ctrl;

    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        r.vk = uint16(FwVk::F1 + (qtKey - Qt::Key_F1));
        return r;
    }
    for (const Fixed& f : kFixed) {
        if (f.qt != qtKey) continue;
        r.vk = f.vk;
        if (f.ch < 0 || menuChord) return r;
        int ch = f.ch;
        if (r.ctrl && !r.alt) {
            // Ctrl+Enter types a line feed, Ctrl+Backspace DEL; Ctrl+Tab and Ctrl+Space nothing.
            if (f.vk == FwVk::Return) ch = 0x0A;
            else if (f.vk == FwVk::Back) ch = 0x7F;
            else if (f.vk == FwVk::Tab) return r;
        }
        r.hasChar = true;
        r.ch = uint8(ch);
        return r;
    }

    r.vk = VkOfCharacterKey(qtKey, r.keypad);
    if (menuChord) return r;
    if (r.ctrl && !r.alt) {
        // Ctrl with a letter or a bracket types the control character; other Ctrl keys nothing.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
            r.hasChar = true;
            r.ch = uint8(qtKey - Qt::Key_A + 1);
        } else if (qtKey == Qt::Key_BracketLeft || qtKey == Qt::Key_Backslash || qtKey == Qt::Key_BracketRight) {
            r.hasChar = true;
            r.ch = uint8(qtKey == Qt::Key_BracketLeft ? 0x1B : qtKey == Qt::Key_Backslash ? 0x1C : 0x1D);
        }
        return r;
    }
    if (text.isEmpty()) return r;
    const char32_t cp = text.toUcs4().value(0);
    if (cp < 0x20 || cp == 0x7F) return r; // control codes come only from the keys above
    uint8 byte = 0;
    if (plat::UnicodeToCp1252(cp, byte)) {
        r.hasChar = true;
        r.ch = byte;
    }
    return r;
}

FwKeyRecord FwTranslateKey(const QKeyEvent& event)
{
    FwKeyRecord r = FwTranslateKey(event.key(), event.modifiers(), event.text());
    r.autoRepeat = event.isAutoRepeat();
    return r;
}
