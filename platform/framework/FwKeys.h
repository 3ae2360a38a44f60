#pragma once
// Key translation: a Qt key event becomes the key record the program's keyboard code works
// with: the virtual-key number of the key (letters and digits are their upper-case ASCII codes,
// VK_RETURN 0x0D, VK_DELETE 0x2E, ...) and, when the key types one, the Windows-1252 character
// (Enter 0x0D, Backspace 0x08, Tab 0x09, Esc 0x1B, Ctrl+letter 0x01-0x1A, the euro sign 0x80).
// Keys that type nothing (Delete, arrows, function keys) give no character; neither does a
// character 1252 cannot hold, nor an Alt combination (a menu key).
#include "platform/Types.h"

#include <QString>
#include <Qt>

class QKeyEvent;

namespace FwVk {
inline constexpr uint16 Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11,
                        Menu = 0x12, Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21,
                        Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                        Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Help = 0x2F, LWin = 0x5B, Apps = 0x5D,
                        Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E,
                        Divide = 0x6F, F1 = 0x70, NumLock = 0x90, Scroll = 0x91, OemSemicolon = 0xBA,
                        OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE, OemSlash = 0xBF,
                        OemTilde = 0xC0, OemOpenBracket = 0xDB, OemBackslash = 0xDC, OemCloseBracket = 0xDD,
                        OemQuote = 0xDE;
}

struct FwKeyRecord {
    uint16 vk = 0;        // 0 when the key has no virtual-key number
    bool hasChar = false; // the key types `ch`
    uint8 ch = 0;         // Windows-1252
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool keypad = false;
    bool autoRepeat = false;
};

FwKeyRecord FwTranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
FwKeyRecord FwTranslateKey(const QKeyEvent& event);
