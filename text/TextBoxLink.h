#pragma once
// TextBoxLink: what the text engine asks of one text box of a story's chain. The text frame
// implements it; the engine never sees the frame class itself, so the text engine and the frames
// can call each other without a loop between their headers. Later parts of the engine add what
// they need (the line table's records, the deferred-reflow byte, the wrap outlines).
#include "platform/Types.h"

// A rectangle in document units; right and bottom lie outside it.
struct TextArea {
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;

    int32 Width() const { return right - left; }
    bool operator==(const TextArea&) const = default;
};

class TextBoxLink {
public:
    virtual ~TextBoxLink() = default;

    // The box's id in the frame table.
    virtual uint16 FrameId() const = 0;
    // The area its lines are laid out in.
    virtual TextArea GetTextArea() const = 0;
    // The next and previous boxes of the chain, or null.
    virtual TextBoxLink* NextBox() const = 0;
    virtual TextBoxLink* PreviousBox() const = 0;
    // How many lines the box's line table holds.
    virtual int32 LineCount() const = 0;
    // The box shows record data, or is being drawn into a label cell.
    virtual bool ShowsRecordData() const = 0;
    virtual bool InCellMode() const = 0;

    // The box is drawn turned by an angle.
    virtual bool IsRotated() const { return false; }
    // The deferred-reflow byte: set when a local reflow cannot be trusted, so that the text tool
    // reflows and redraws the whole box once no more keys wait.
    virtual uint8 DeferredReflow() const { return 0; }
    virtual void SetDeferredReflow(uint8 value) { (void)value; }
};
