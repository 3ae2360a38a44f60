#pragma once
// Virtual-key codes: the numbers the program uses for keys, whatever the keyboard reports.
// Letters and digits are their capital ASCII characters ('A' 0x41, '0' 0x30).
#include "platform/Types.h"

namespace plat {

inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12; // Alt
inline constexpr int kVkPause = 0x13;
inline constexpr int kVkCapital = 0x14;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkPrior = 0x21; // Page Up
inline constexpr int kVkNext = 0x22;  // Page Down
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkDelete = 0x2E;
inline constexpr int kVkLeftWin = 0x5B;
inline constexpr int kVkRightWin = 0x5C;
inline constexpr int kVkApps = 0x5D;
inline constexpr int kVkNumpad0 = 0x60; // .. 0x69 for 9
inline constexpr int kVkMultiply = 0x6A;
inline constexpr int kVkAdd = 0x6B;
inline constexpr int kVkSubtract = 0x6D;
inline constexpr int kVkDecimal = 0x6E;
inline constexpr int kVkDivide = 0x6F;
inline constexpr int kVkF1 = 0x70; // .. 0x87 for F24
inline constexpr int kVkNumLock = 0x90;
inline constexpr int kVkScroll = 0x91;
inline constexpr int kVkOemSemicolon = 0xBA; // ; :
inline constexpr int kVkOemPlus = 0xBB;      // = +
inline constexpr int kVkOemComma = 0xBC;     // , <
inline constexpr int kVkOemMinus = 0xBD;     // - _
inline constexpr int kVkOemPeriod = 0xBE;    // . >
inline constexpr int kVkOemSlash = 0xBF;     // / ?
inline constexpr int kVkOemTilde = 0xC0;     // ` ~
inline constexpr int kVkOemOpenBracket = 0xDB;  // [ {
inline constexpr int kVkOemBackslash = 0xDC;    // \ |
inline constexpr int kVkOemCloseBracket = 0xDD; // ] }
inline constexpr int kVkOemQuote = 0xDE;        // ' "

// The virtual key of a Qt key code (Qt::Key); keypad keys give the keypad codes. 0 for a key
// without one.
int VirtualKeyFromQtKey(int qtKey, bool keypad);

// The key that types a character on the US keyboard layout, as the low byte of a key scan:
// 0xFF when no key types it.
uint8 VirtualKeyForChar(char c);

} // namespace plat
