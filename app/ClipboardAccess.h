#pragma once
// What the selection and text tools ask of the program's clipboard store. The clipboard
// manager is the one implementation; it installs itself at start-up and removes itself at
// shut-down, so every caller checks for null (no clipboard: nothing can be cut, copied or
// pasted). Tests install their own.
#include "platform/Types.h"

class CFUndef;
class CLabelsDoc;
class CLTxtMng;

class ClipboardAccess {
public:
    virtual ~ClipboardAccess() = default;
    // The frames into the store and their picture onto the system clipboard: 0, or 1 when
    // count is 0 or the store is not ready.
    virtual int16 CopyFrames(CFUndef* const* frames, int32 count) = 0;
    // After the text engine has filled the store: the marker and the plain text out. 0.
    virtual int16 CopyText(CLabelsDoc& document) = 0;
    // Pastes by the best format on the system clipboard.
    virtual void Paste(CLabelsDoc& document) = 0;
    // Pastes styled or plain text at the text tool's caret.
    virtual void PasteText(CLabelsDoc& document) = 0;
    // The store's text engine, which the text engine fills with the copied paragraphs and
    // reads on paste (the text host's clipboard engine).
    virtual CLTxtMng* TextStore() = 0;
    // Context 0: the selection tool; 1: the text tool.
    virtual bool CanPaste(int16 context) = 0;
};

// The installed clipboard, or null.
ClipboardAccess* TheClipboard();
void SetTheClipboard(ClipboardAccess* clipboard);
