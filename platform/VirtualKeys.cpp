/*
 * Maps Qt key codes and typed characters to virtual-key codes, without any state. A Qt key is
 * tried as a keypad key, then as a printable character through VirtualKeyForChar, then as a
 * function key, then by name. The two functions mark "no key" differently, 0 for Qt keys and 0xFF
 * for characters, and the first converts the second's mark.
 */
#include "platform/VirtualKeys.h"

#include <Qt>

namespace plat {

int VirtualKeyFromQtKey(int qtKey, bool keypad)
{
    // The keypad must come first: Key_5 would otherwise match the ASCII range and give '5' (0x35),
    // not 0x60 + 5 = 0x65. Other keypad keys, such as Home, fall through to the general tables.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return kVkNumpad0 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return kVkMultiply;
        case Qt::Key_Plus: return kVkAdd;
        case Qt::Key_Minus: return kVkSubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma: return kVkDecimal;
        case Qt::Key_Slash: return kVkDivide;
        case Qt::Key_Enter: return kVkReturn;
        default: break;
        }
    }
    // Qt's codes of the printable ASCII keys are their characters.
    if (qtKey >= 0x20 && qtKey <= 0x7E) {
        const uint8 vk = VirtualKeyForChar(char(qtKey));
        return vk == 0xFF ? 0 : vk;
    }
    // F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kVkF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return kVkBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, though the key is the same.
    case Qt::Key_Backtab: return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Shift: return kVkShift;
    case Qt::Key_Control: return kVkControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return kVkMenu;
    case Qt::Key_Pause: return kVkPause;
    case Qt::Key_CapsLock: return kVkCapital;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_PageUp: return kVkPrior;
    case Qt::Key_PageDown: return kVkNext;
    case Qt::Key_End: return kVkEnd;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Insert: return kVkInsert;
    case Qt::Key_Delete: return kVkDelete;
    case Qt::Key_Meta: return kVkLeftWin;
    case Qt::Key_Menu: return kVkApps;
    case Qt::Key_NumLock: return kVkNumLock;
    case Qt::Key_ScrollLock: return kVkScroll;
    default: return 0;
    }
}

uint8 VirtualKeyForChar(char c)
{
    // Plain char may be signed; as unsigned, bytes from 0x80 up miss the ranges and reach 0xFF.
    const uint8 u = uint8(c);
    if (u >= 'a' && u <= 'z') return uint8(u - 32);
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return u;
    switch (u) {
    case '\b': return kVkBack;
    case '\t': return kVkTab;
    case '\r':
    case '\n': return kVkReturn;
    case 0x1B: return kVkEscape;
    case ' ': return kVkSpace;
    // Shifted characters give the key that carries them, so '!' and '1' both return 0x31 and the
    // Shift state is lost.
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    case ')': return '0';
    case ';':
    case ':': return kVkOemSemicolon;
    case '=':
    case '+': return kVkOemPlus;
    case ',':
    case '<': return kVkOemComma;
    case '-':
    case '_': return kVkOemMinus;
    case '.':
    case '>': return kVkOemPeriod;
    case '/':
    case '?': return kVkOemSlash;
    case '`':
    case '~': return kVkOemTilde;
    case '[':
    case '{': return kVkOemOpenBracket;
    case '\\':
    case '|': return kVkOemBackslash;
    case ']':
    case '}': return kVkOemCloseBracket;
    case '\'':
    case '"': return kVkOemQuote;
    default: return 0xFF;
    }
}

} // namespace plat
