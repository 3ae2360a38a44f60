#pragma once
// Key translation: a Qt key event becomes the key record the program's keyboard code works
// with: the virtual-key number of the key (platform/VirtualKeys.h) and, when the key types one, the Windows-1252 character
// (Enter 0x0D, Backspace 0x08, Tab 0x09, Esc 0x1B, Ctrl+letter 0x01-0x1A, the euro sign 0x80).
// Keys that type nothing (Delete, arrows, function keys) give no character; neither does a
// character 1252 cannot hold, nor an Alt combination (a menu key).
#include "platform/Types.h"

#include <QString>
#include <Qt>

class QKeyEvent;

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
