#pragma once
// CPreviewBarCode, the live sample of Barcode Info: the dialog's barcode record drawn by the
// barcode library at 1 : 1 on the pane's own pixels, centred on the rectangle the library
// measures (quiet margin and text included), in the window-text colour on the window colour.
// The widths are the record's mils with the width adjustment folded in (bar + adjustment,
// space - adjustment), as the barcode frames print them; the human-readable text is "Arial"
// at 12 points of the pane. A symbology that refuses its data shows the library's placeholder,
// centred the same way.
#include "dialogs/GraphicSamples.h"
#include "document/barcode/BarcodeSpec.h"

class CPreviewBarCode : public CGraphicSample {
    Q_OBJECT
public:
    using CGraphicSample::CGraphicSample;

    // The pane keeps its own copy; the dialog hands over the record before each redraw.
    void SetRecord(const BarcodeSpec& spec) { spec_ = spec; }
    const BarcodeSpec& Record() const { return spec_; }

    // Where the last paint put the symbol's measured rectangle (client pixels), and whether the
    // symbol itself (not the placeholder) was drawn.
    plat::Rect LastBounds() const { return bounds_; }
    bool LastDrawn() const { return drawn_; }

protected:
    void Draw(plat::Dc& dc, const plat::Rect& client) override;

private:
    BarcodeSpec spec_;
    plat::Rect bounds_;
    bool drawn_ = false;
};
