#pragma once
// The key event the text engine takes (CLTxtMng::HandleKey), made by the text tool from the
// framework's key record, and the records of find and replace.
//
// A key event is {character code, virtual-key code, Shift}. A navigation key counts only when both
// codes equal its virtual-key code (Delete, Home, End and the arrows); Backspace is the character
// 8; everything else is typed. Typed characters keep the virtual-key code of their own key, so a
// '&' (38) or a '(' (40) is never taken for Up or Down.
#include "platform/Types.h"

struct FwKeyRecord;

struct TextKeyEvent {
    int32 character = 0;
    int32 virtualKey = 0;
    bool shift = false;
};

enum class TextKey { Type, Backspace, Delete, Home, End, Left, Up, Right, Down };

// What a key event does.
TextKey ClassifyTextKey(const TextKeyEvent& key);

// The event for a framework key record; false when the key is not handed to the engine (keys that
// type nothing other than Delete, Home, End and the arrows; control characters other than
// Backspace 8, Tab 9 and Enter 13).
bool MakeTextKeyEvent(const FwKeyRecord& record, TextKeyEvent* out);

// What the find dialog hands to the engine: the find and replace texts (length-prefixed,
// Windows-1252) and its two switches.
struct FindReplaceRecord {
    uint8 find[256] = {};
    uint8 replace[256] = {};
    uint8 wholeWord = 0;
    uint8 ignoreCase = 0;
};

// The match last found: paragraph -1 at the end when there is none; the end is exclusive.
struct FoundRange {
    int32 startPara = 0;
    int32 startChar = 0;
    int32 endPara = -1;
    int32 endChar = 0;
};
