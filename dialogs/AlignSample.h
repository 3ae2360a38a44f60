#pragma once
// CPreviewAlign, the live sample of the align dialog: a miniature page with a shadow, and the
// selected frames on it as outlines moved by the offsets of the dialog's current choice. With
// "To First Selected Frame" the anchor is drawn 2 pixels wide in green, every other item 1
// pixel wide in black. Rectangles, text boxes, pictures and the kinds above 6 are framed as
// rectangles (a group with a 50 % checker), rounded rectangles and ovals as their regions, a
// line between the two corners its ends choose, an arc as its quarter oval. Repeated groups and
// items of kind 0 are not drawn.
#include "dialogs/GraphicSamples.h"

class CDlgAlignFrame;

class CPreviewAlign : public CGraphicSample {
    Q_OBJECT
public:
    using CGraphicSample::CGraphicSample;

    // The dialog whose page, items and choice are drawn (not owned); null draws the background.
    void SetDialog(CDlgAlignFrame* dialog) { dialog_ = dialog; }

protected:
    void Draw(plat::Dc& dc, const plat::Rect& client) override;

private:
    CDlgAlignFrame* dialog_ = nullptr;
};
