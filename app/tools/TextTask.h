#pragma once
// CTextTask: the drag through which the text tool selects text with the mouse. While the button
// is held it inverts the selected part of each line on the view's surface (NOT-XOR, a black
// brush): the rest of the anchor's line, every full line between and the start of the line
// under the pointer. Each pass paints only the difference between the old and the new region,
// so only what changed inverts; Finish takes the highlight off when nothing was selected and
// leaves it otherwise (the text tool takes it over as the engine's highlight).
#include "app/tools/UndefTask.h"
#include "platform/GdiObjects.h"
#include "text/TextEngineHost.h"

class CLTxtMng;

class CTextTask : public CUndefTask {
public:
    CTextTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved);
    ~CTextTask() override;

    void Begin(plat::Point& anchor) override;
    void Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool constrain) override;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;
    void SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                   bool afterFeedback) override;

    // The highlight's region (view units), owned by the task; null once handed over.
    plat::HRgn TakeRegion();

    uint8 selected = 0;
    int16 anchorHeight = 0;
    // The selection's ends as the engine numbers them: the anchor's and the pointer's.
    StoryPosition startPosition;
    StoryPosition endPosition;
    int32 startLine = 0;
    int32 endLine = 0;

private:
    CLTxtMng* Engine() const;
    // The region from the anchor to the point (empty when they meet or miss the lines).
    plat::HRgn SelectionRegion(plat::Point anchor, plat::Point current, StoryPosition* from, StoryPosition* to,
                               int32* fromLine, int32* toLine);
    void Paint(plat::HRgn region);

    plat::HRgn region_;
};
