#pragma once
// CBarCodeTask: the press of a barcode-like tool (barcode, counter, address block, database
// field). Nothing is drawn while the button is held; the result is a 5 by 5 rectangle whose
// left-top corner is where the button went up, and the frame made there sizes itself from its
// record.
#include "app/tools/UndefTask.h"

class CBarCodeTask : public CUndefTask {
public:
    using CUndefTask::CUndefTask;
    void Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor) override;
    void DrawFeedback(plat::Point from, plat::Point to) override;

    // The side of the placed rectangle (view units).
    static constexpr int32 kPlacedSide = 5;
};
