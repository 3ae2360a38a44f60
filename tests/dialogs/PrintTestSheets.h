#pragma once
// A sheet source for print tests: a document of `pages` pages of across x down labels that
// notes every sheet it is asked to draw (with the context's window origin at that moment), a
// counter that advances with each sheet and goes back to 0 when the counters are reset, and a
// hook that runs while a sheet is drawn (to press Cancel, say).
#include "dialogs/PrintRun.h"
#include "platform/Dc.h"

#include <functional>
#include <string>
#include <vector>

class FakeSheets : public PrintSheetSource {
public:
    struct Call {
        int32 sheet, mode, skip, firstLabel, column, row, lastLabel;
        plat::Point windowOrg;
    };

    int32 PageCount() const override { return pages; }
    int32 LabelsAcross() const override { return across; }
    int32 LabelsDown() const override { return down; }
    int32 LabelWidth() const override { return labelWidth; }
    int32 LabelHeight() const override { return labelHeight; }
    std::string DocumentName() const override { return "/labels/job.lbl"; }
    void PrintLabelSheet(plat::Dc& dc, int32, int32, int32 sheet, int16 mode, int32 skip, int32 firstLabel,
                         plat::Point position, int32 lastLabel) override
    {
        calls.push_back({sheet, mode, skip, firstLabel, position.x, position.y, lastLabel, dc.GetWindowOrg()});
        counter += 7; // a counter frame advancing as labels print
        if (onSheet) onSheet(int32(calls.size()));
    }
    void ResetCounters() override
    {
        counter = 0;
        ++resets;
    }
    void SetScreenDrawing(bool on) override { screenDrawing = on; }

    int32 pages = 1, across = 3, down = 10, labelWidth = 189, labelHeight = 72;
    std::vector<Call> calls;
    int32 counter = 0;
    int32 resets = 0;
    bool screenDrawing = true;
    std::function<void(int32 sheetsDrawn)> onSheet;
};

