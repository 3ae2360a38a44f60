/*
 * Draws the live barcode sample centred in its pane. Draw works on a copy of the record, converts
 * its mil widths to points, measures the symbol at the origin and then draws it at the centred
 * position. The outcome and the covered rectangle are left in drawn_ and bounds_.
 */
#include "dialogs/BarcodeSample.h"

#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/SlotText.h"
#include "platform/SysColors.h"

#include <cstdlib>

namespace {

// An inch is 72 points or 1000 mils, so one mil is 0.072 points.
constexpr double kPointsPerMil = 0.072;
constexpr int32 kTextPoints = 12;
// Stroke clipping of the font request (the rasteriser clips every font alike).
constexpr uint8 kClipStrokePrecis = 2;

} // namespace

void CPreviewBarCode::Draw(plat::Dc& dc, const plat::Rect& client)
{
    const plat::ColorRef text = plat::GetSysColor(plat::COLOR_WINDOWTEXT);
    const plat::HBrush window = dc.CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOW));
    const plat::HBrush ink = dc.CreateSolidBrush(text);
    const plat::HPen pen = dc.CreatePen(plat::PS_SOLID, 1, text);

    plat::LogFont lf{};
    // At 96 dots per inch this gives -16; a negative height asks for the character height without
    // internal leading.
    lf.height = -(kTextPoints * dc.GetDeviceCaps(plat::LOGPIXELSY) / 72);
    lf.weight = plat::FW_NORMAL;
    lf.outPrecision = plat::OUT_TT_ONLY_PRECIS;
    lf.clipPrecision = kClipStrokePrecis;
    lf.pitchAndFamily = plat::VARIABLE_PITCH | plat::FF_SWISS;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, "Arial");
    const plat::HFont font = dc.CreateFontIndirect(lf);

    dc.FillRect(client, window);
    const plat::HBrush oldBrush = dc.SelectObject(ink);
    const plat::HPen oldPen = dc.SelectObject(pen);
    const plat::HFont oldFont = dc.SelectObject(font);
    const plat::ColorRef oldColor = dc.SetTextColor(text);

    BarcodeSpec work = spec_;
    // The adjustment moves width from bars to spaces: 10 mils each with -2 gives bars of 8 and
    // spaces of 12, so a pair still takes 20.
    work.barWidth = (spec_.barWidth + spec_.widthAdjust) * kPointsPerMil;
    work.spaceWidth = (spec_.spaceWidth - spec_.widthAdjust) * kPointsPerMil;
    work.angle = 0.0;
    work.textSize = std::abs(lf.height);
    work.origin = {0, 0};
    plat::Rect m;
    MeasureBarcode(dc, work, &m, 1, 1);
    // The origin is the top-left corner of the measured rectangle (quiet margin included):
    // centre that rectangle in the pane.
    const int64 symbolWidth = int64(m.right) - m.left;
    const int64 symbolHeight = int64(m.bottom) - m.top;
    // A symbol larger than the pane gets a negative offset and overhangs equally on both sides:
    // 400 in a width of 300 starts at -50.
    work.origin = {plat::ClampToInt32(client.left + (client.Width() - symbolWidth) / 2),
                   plat::ClampToInt32(client.top + (client.Height() - symbolHeight) / 2)};
    work.rotationCentre = work.origin;
    drawn_ = DrawBarcode(dc, work, 1, 1);
    bounds_ = {work.origin.x, work.origin.y, plat::ClampToInt32(work.origin.x + symbolWidth),
               plat::ClampToInt32(work.origin.y + symbolHeight)};

    // The old objects go back first, because a pen, brush or font must not be deleted while
    // selected.
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    plat::DeleteObject(font);
    plat::DeleteObject(pen);
    plat::DeleteObject(ink);
    plat::DeleteObject(window);
}
