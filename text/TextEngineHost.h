#pragma once
// TextEngineHost: what the text engine asks of the label document around it (the frame table,
// the story table, the text tool, the caret, the view, the current-page manager, the document's
// settings, fonts and colours). The document implements it and hands it to its text engine with
// CLTxtMng::SetHost; an engine without a host works on its story alone (style "Normal", no
// boxes, no selection). Later parts of the engine add what they need here.
#include "platform/Types.h"

class CSheet;
class TextBoxLink;

class TextEngineHost {
public:
    virtual ~TextEngineHost() = default;

    // The document's style sheet; null gives the "Normal" style for every id.
    virtual const CSheet* StyleSheet() const = 0;
    // The attached story is selected as a whole (the story table's flag).
    virtual bool IsStorySelected() const = 0;
    // The document's justification switch: justified paragraphs leave their last line alone.
    virtual bool JustifiesAllButLastLine() const = 0;
    // The text tool's active box, or null.
    virtual TextBoxLink* ActiveTextBox() const = 0;
};
