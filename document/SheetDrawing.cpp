// The label work area and the printing of one sheet: CLabelsDoc's sheet layers (pasteboard and
// cell outline, the unprintable area, the guides, the frames) and PrintLabelSheet, with the
// sheet arithmetic they use.
#include "document/SheetDrawing.h"

#include "database/OpenDatabaseList.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelStock.h"
#include "document/LabelViewLink.h"
#include "document/LabelsDoc.h"
#include "document/PrintPictureCache.h"
#include "platform/DcDevice.h"
#include "platform/Region.h"
#include "support/DcSavers.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

// Sheets run through the document's pages in rounds. In the first round each sheet starts at
// labelCounter, so its pages share the same label numbers; a later round moves on by the cells of
// the rounds finished before it. A pageCount of 0 or less counts as 1, which also keeps the
// divisions below from dividing by zero.
SheetStart ComputeSheetStart(int32 pageCount, int32 firstPage, int32 sheet, int32 across,
                             int32 down, int32 firstColumn, int32 firstRow, int32 labelCounter,
                             int32 counterOffset)
{
    SheetStart out;
    if (pageCount <= 0) pageCount = 1;
    if (sheet <= pageCount) {
        out.page = firstPage + sheet - 1;
        out.firstNumber = labelCounter;
        return out;
    }
    const int32 rounds = sheet / pageCount;
    const int32 rest = sheet % pageCount;
    // A remainder of 0 is the last page of a round, not the first of the next: with 2 pages, sheet
    // 4 prints the second page and sheet 5 the first.
    out.page = rest == 0 ? firstPage + pageCount - 1 : firstPage + rest - 1;
    // The cells one sheet fills, multiplied in 64 bits. With 3 across, 10 down, firstRow 2 and
    // firstColumn 3 this is 3 x 9 = 27, less the 2 cells before the first column, so 25.
    int64 perSheet = firstRow <= 0 ? int64(across) * down : int64(across) * (down - firstRow + 1);
    if (firstColumn > 0) perSheet -= firstColumn - 1;
    // A sheet that closes a round does not count that round as done: with 2 pages, sheet 4 has 1
    // round before it and sheet 5 has 2. At 30 cells a sheet, labelCounter 1 and counterOffset 0,
    // sheet 5 starts at 61.
    const int64 done = rest == 0 && rounds > 1 ? rounds - 1 : rounds;
    out.firstNumber = plat::ClampToInt32(perSheet * done + labelCounter - counterOffset);
    return out;
}

// Skipped cells use up no number, so the first cell filled gets firstNumber wherever on the sheet
// printing starts.
std::vector<SheetCell> ListSheetCells(int32 across, int32 down, int32 firstColumn, int32 firstRow,
                                      int32 firstNumber, int32 lastNumber,
                                      const std::function<bool(int32)>& gotoRecord)
{
    std::vector<SheetCell> cells;
    int32 number = firstNumber;
    for (int32 row = 0; row < down; ++row) {
        if (firstRow > 0 && row < firstRow - 1) continue;
        for (int32 column = 0; column < across; ++column) {
            // Just the first printed row loses its leading cells: with firstRow 2 and firstColumn
            // 3, row 1 skips columns 0 and 1, and the rows below start at column 0.
            if (firstRow > 0 && row == firstRow - 1 && firstColumn > 0 && column < firstColumn - 1)
                continue;
            if (number > lastNumber) return cells;
            // The limit is tested before this call, so no record past lastNumber is asked for.
            // Each successful call leaves that record current.
            if (gotoRecord && !gotoRecord(number - 1)) return cells;
            cells.push_back({column, row, number});
            ++number;
        }
    }
    return cells;
}

void ForEachSheetCell(const std::vector<SheetCell>& cells, const std::function<bool(int32)>& gotoRecord,
                      const std::function<void(const SheetCell&)>& draw)
{
    for (const SheetCell& c : cells) {
        if (gotoRecord && !gotoRecord(c.number - 1)) return;
        draw(c);
    }
}

// The frames really move while draw runs, so draw must work with them where they now stand, and
// the second shift must get the same cell corner to bring them back. Without a page manager draw
// is not called.
void DrawInSheetCell(CLabelsDoc& doc, plat::Dc& dc, const plat::Rect& cell,
                     const std::function<void(const plat::Rect& view)>& draw)
{
    CCurrPageMng* mng = doc.CurrPageMng();
    if (!mng) return;
    mng->ShiftAllFrames(cell.left, cell.top, true);
    if (!mng->ApplyAlignLinks()) mng->ReflowTextFrames();
    plat::Rect r = cell;
    doc.DocToScreenRect(&r);
    const plat::Point org = dc.GetWindowOrg();
    // The clip region is in device pixels while r is in the context's logical units, so the window
    // origin is taken off: a left edge of 500 with the origin at 450 clips from 50.
    const plat::Point from = r.TopLeft() - org, to = r.BottomRight() - org;
    if (const plat::HRgn clip = plat::CreateRectRgn(from.x, from.y, to.x, to.y)) {
        dc.SelectClipRgn(clip);
        plat::DeleteObject(clip);
    }
    draw(r);
    mng->ShiftAllFrames(cell.left, cell.top, false);
    // A null region takes off all clipping; a clip the caller had set before is not put back.
    dc.SelectClipRgn(plat::HRgn{});
}

namespace {

constexpr int32 kMaxCellImageDpi = 600;
// At four bytes a pixel, an image of this size takes 160 MB.
constexpr int64 kMaxCellImagePixels = 40'000'000;
constexpr plat::ColorRef kSheetWhite = 0x00FFFFFF;
constexpr plat::ColorRef kSheetBlack = 0x00000000;
constexpr plat::ColorRef kNonprintGrey = 0x00C0C0C0;

// Clips the context to what no opaque frame covers; the saved clip (null when none) for
// RestoreClip.
plat::HRgn ClipToUncovered(CLabelsDoc& doc, plat::Dc& dc)
{
    // GetClipRgn fills a region that must already exist, hence the empty one. A result other than
    // 1 means there is no clip to copy, and null then stands for "no clip".
    plat::HRgn saved = plat::CreateRectRgn(0, 0, 0, 0);
    if (saved && dc.GetClipRgn(saved) != 1) {
        plat::DeleteObject(saved);
        saved = plat::HRgn{};
    }
    if (CCurrPageMng* mng = doc.CurrPageMng()) {
        if (plat::HRgn open = mng->GetUncoveredRegion(plat::HRgn{})) {
            if (doc.View()) doc.View()->RegionToDevice(open);
            // Selecting a region replaces the clip, so the earlier one is intersected in first;
            // otherwise a partial repaint would paint outside the region RepaintViewRegion set.
            if (saved) plat::CombineRgn(open, open, saved, plat::RGN_AND);
            dc.SelectClipRgn(open);
            plat::DeleteObject(open);
        }
    }
    return saved;
}

// Takes ownership of the region ClipToUncovered returned and may be called once for it; null
// removes the clip.
void RestoreClip(plat::Dc& dc, plat::HRgn saved)
{
    dc.SelectClipRgn(saved);
    if (saved) plat::DeleteObject(saved);
}

} // namespace

int32 CLabelsDoc::CornerRadiusPoints() const
{
    // Held to half the range, so the diameter the corners are drawn with never overflows.
    return std::clamp(UnitsToWholePoints(label_.cornerRadius, label_.unit), 0, INT32_MAX / 2);
}

// The region stays the caller's to delete. SaveDC and RestoreDC bracket the drawing so that the
// clip does not outlive this call, and the region's bounding box tells the view which part of its
// surface changed.
void CLabelsDoc::RepaintViewRegion(plat::HRgn deviceRegion)
{
    plat::Rect box;
    if (!view_ || view_->DcDepth() >= 0 || !deviceRegion ||
        plat::GetRgnBox(deviceRegion, box) == plat::NULLREGION)
        return;
    plat::Dc& dc = view_->CurrentDc();
    const int32 saved = dc.SaveDC();
    dc.SelectClipRgn(deviceRegion);
    DrawSheet(dc);
    dc.RestoreDC(saved);
    view_->ShowSurfaceChanged(box);
}

// The area comes by value because it is converted to device pixels in place. The redraw state is
// set before the repaint, which draws the frames.
void CLabelsDoc::RepaintViewArea(plat::Rect viewArea)
{
    if (viewArea.IsEmpty() || !view_ || view_->DcDepth() >= 0 || !currPage_) return;
    view_->RectToDevice(&viewArea);
    const plat::HRgn region = plat::CreateRectRgn(viewArea.left, viewArea.top, viewArea.right, viewArea.bottom);
    if (!region) return;
    currPage_->SetRedrawState(1);
    RepaintViewRegion(region);
    plat::DeleteObject(region);
}

// Later layers paint over earlier ones. Guides in the back are drawn before the frames and kept
// off what opaque frames cover; otherwise they come last, unclipped, on top of the frames.
void CLabelsDoc::DrawSheet(plat::Dc& dc)
{
    if (!sheetDrawing) return;
    DrawPageBackground(dc, true);
    const bool guidesInBack = defaults_.guidesInBack != 0;
    if (guidesInBack) DrawGuideLayer(dc, true);
    DrawFramesLayer(dc);
    if (!guidesInBack) {
        DrawNonprintingArea(dc);
        DrawGuides(dc);
    }
}

// The white fill covers the union of the client area and the pasteboard, so a board larger than
// the window is filled too. With clip set, areas under opaque frames are left untouched and the
// context's former clip is back on return.
void CLabelsDoc::DrawPageBackground(plat::Dc& dc, bool clip)
{
    const plat::HRgn saved = clip ? ClipToUncovered(*this, dc) : plat::HRgn{};
    plat::Rect client{0, 0, 0, 0};
    if (view_) view_->GetLogicalClientRect(&client);
    plat::Rect board;
    GetPasteboardRect(&board);
    DocToScreenRect(&board);
    client.left = std::min(client.left, board.left);
    client.top = std::min(client.top, board.top);
    client.right = std::max(client.right, board.right);
    client.bottom = std::max(client.bottom, board.bottom);
    const plat::HBrush white = dc.CreateSolidBrush(kSheetWhite);
    const plat::HBrush black = dc.CreateSolidBrush(kSheetBlack);
    dc.FillRect(client, white);
    dc.FrameRect(board, black);

    const int16 side = GetShownSide(1);
    // A negative side means there is no cell to outline; the mask keeps the index within the two
    // cell rectangles.
    if (side >= 0) {
        plat::Rect cell = settings_.cellRect[side & 1];
        DocToScreenRect(&cell);
        CPenSaver pen(dc);
        pen.SetPen(kSheetBlack, 2, 1 | 2, plat::PS_SOLID);
        const int32 radius = CornerRadiusPoints();
        if (radius > 0) {
            CBrushSaver brush(dc);
            brush.SetFill(kSheetWhite, kSheetWhite, 0, 1 | 4);
            // RoundRect takes the width and height of the corner ellipse, so the radius is
            // doubled: 9 points at 200 % give 36 pixels.
            const int32 d = DocToScreenValue(2 * radius);
            dc.RoundRect(cell.left, cell.top, cell.right, cell.bottom, d, d);
        } else {
            dc.FrameRect(cell, black);
            // FrameRect draws inside the rectangle, so a line at the bottom coordinate falls just
            // below the frame; starting one pixel in sets it off as a shadow.
            dc.MoveTo(cell.left + 1, cell.bottom);
            dc.LineTo(cell.right, cell.bottom);
            // With the bottom line, a shadow on the right.
            dc.MoveTo(cell.right, cell.top + 1);
            dc.LineTo(cell.right, cell.bottom);
        }
    }
    plat::DeleteObject(white);
    plat::DeleteObject(black);
    if (clip) RestoreClip(dc, saved);
}

void CLabelsDoc::DrawGuideLayer(plat::Dc& dc, bool clip)
{
    const plat::HRgn saved = clip ? ClipToUncovered(*this, dc) : plat::HRgn{};
    DrawNonprintingArea(dc);
    DrawGuides(dc);
    if (clip) RestoreClip(dc, saved);
}

// Fills the ring between the cell and the cell less its margins: a cell from 0 to 200 with
// nonprintLeft 10 and nonprintRight 5 keeps 10 to 195 free. Both rectangles are converted to view
// units before the regions are made.
void CLabelsDoc::DrawNonprintingArea(plat::Dc& dc)
{
    if (!showNonprinting) return;
    plat::Rect a = settings_.cellRect[0];
    DocToScreenRect(&a);
    // The margins come from the label type, which comes from a file: any size of them is held
    // in 32 bits.
    const plat::Rect& cell = settings_.cellRect[0];
    plat::Rect b{plat::ClampToInt32(int64(cell.left) + settings_.nonprintLeft),
                 plat::ClampToInt32(int64(cell.top) + settings_.nonprintTop),
                 plat::ClampToInt32(int64(cell.right) - settings_.nonprintRight),
                 plat::ClampToInt32(int64(cell.bottom) - settings_.nonprintBottom)};
    DocToScreenRect(&b);
    a.Inflate(1, 1);
    const plat::HRgn region = plat::CreateRectRgn(a.left, a.top, a.right, a.bottom);
    const plat::HRgn inner = plat::CreateRectRgn(b.left, b.top, b.right, b.bottom);
    if (!region || !inner) {
        if (region) plat::DeleteObject(region);
        if (inner) plat::DeleteObject(inner);
        return;
    }
    int32 kind = plat::CombineRgn(region, region, inner, plat::RGN_DIFF);
    const int32 radius = CornerRadiusPoints();
    if (radius > 0 && kind != plat::NULLREGION) {
        const int32 d = DocToScreenValue(2 * radius);
        // Cuts the ring to the rounded outline, so no grey shows outside the corners. If this
        // region cannot be made, the ring keeps its square corners.
        if (plat::HRgn round = plat::CreateRoundRectRgn(a.left, a.top, a.right, a.bottom, d, d)) {
            kind = plat::CombineRgn(region, region, round, plat::RGN_AND);
            plat::DeleteObject(round);
        }
    }
    if (kind != plat::NULLREGION && kind != plat::RGN_ERROR) {
        const plat::HBrush grey = dc.CreateSolidBrush(kNonprintGrey);
        dc.FillRgn(region, grey);
        plat::DeleteObject(grey);
    }
    plat::DeleteObject(region);
    plat::DeleteObject(inner);
}

// Guide positions count from the cell's corner in document units: with the cell's left edge at 36,
// a vertical guide at 72 is drawn at 108 before scaling. Entries of any other type are skipped.
void CLabelsDoc::DrawGuides(plat::Dc& dc)
{
    if (!showGuides || !currPage_) return;
    const int16 side = GetShownSide(1);
    if (side < 0) return;
    CPenSaver pen(dc);
    pen.SetPen(plat::ColorRef(defaults_.guideColor) & 0x00FFFFFF, 1, 1 | 2, plat::PS_SOLID);
    const plat::Rect cell = settings_.cellRect[side & 1];
    const GuideEntry* guides = currPage_->Guides(side);
    for (int32 i = 0; i < kGuidesPerPage; ++i) {
        const GuideEntry& g = guides[i];
        plat::Point from, to;
        if (g.type == kGuideVertical) {
            from = {cell.left + g.position, cell.top};
            to = {from.x, cell.top + settings_.labelHeight};
        } else if (g.type == kGuideHorizontal) {
            from = {cell.left, cell.top + g.position};
            to = {cell.left + settings_.labelWidth, from.y};
        } else {
            continue;
        }
        DocToScreenPoint(&from);
        DocToScreenPoint(&to);
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }
}

void CLabelsDoc::DrawFramesLayer(plat::Dc& dc)
{
    if (!currPage_) return;
    CBrushSaver brush(dc);
    brush.SetFill(kSheetBlack, kSheetWhite, 0, 1 | 4);
    CRop2Saver rop(dc);
    // Sets plain overwriting, so a raster operation left in the context cannot mix the frames with
    // what lies beneath.
    rop.SetRop2(plat::R2_COPYPEN);
    currPage_->DrawFrames(dc, true);
}

// Expects the frames already shifted into the cell, as DrawInSheetCell does. Returns false when no
// image could be made, and the caller then draws the frames directly; on either result the zoom is
// back at dpi.
bool CLabelsDoc::PrintCellAsImage(plat::Dc& dc, const plat::Rect& cell, const plat::Rect& target, int32 dpi)
{
    // At most 600 dpi (finer images only grow the job), and lower for a cell too large to hold
    // at that resolution.
    int32 imageDpi = std::min<int32>(dpi, kMaxCellImageDpi);
    const double area = double(std::max(cell.Width(), 1)) * std::max(cell.Height(), 1);
    // The resolution at which the cell just reaches the pixel limit, from its area in square
    // points. A cell of 1224 x 1584 points gives about 327, so a 600 dpi job renders it at 327.
    const double fitting = std::sqrt(double(kMaxCellImagePixels) / area) * 72.0;
    if (fitting < imageDpi) imageDpi = std::max<int32>(1, int32(fitting));
    // The frames are drawn at the page's zoom, so it has to match the image before the cell is
    // converted to pixels.
    if (imageDpi != dpi) currPage_->SetZoom(int16(imageDpi), 72, -1, true);
    plat::Rect r = cell;
    DocToScreenRect(&r);
    bool drawn = false;
    if (r.Width() > 0 && r.Height() > 0 && int64(r.Width()) * r.Height() <= kMaxCellImagePixels) {
        QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
        if (!image.isNull()) {
            image.fill(0xFFFFFFFF);
            plat::Dc imageDc(&image, imageDpi);
            // Maps the cell's top-left corner to pixel 0,0 of the image; the frames keep their
            // sheet coordinates.
            imageDc.SetWindowOrg(r.left, r.top);
            if (view_) view_->PushDC(&imageDc, 0);
            currPage_->DrawFrames(imageDc, false);
            if (view_) view_->PopDC();
            drawn = true;
            if (imageDpi != dpi) currPage_->SetZoom(int16(dpi), 72, -1, true);
            // The target is in the printer's pixels, so an image rendered at a lower resolution is
            // stretched to the full cell.
            dc.StretchDIBits(target.left, target.top, target.Width(), target.Height(), 0, 0,
                             image.width(), image.height(), image, plat::SRCCOPY);
        }
    }
    // Covers the paths that made no image; the successful one has already put the zoom back.
    if (!drawn && imageDpi != dpi) currPage_->SetZoom(int16(dpi), 72, -1, true);
    return drawn;
}

// Finds the sheet's page and first number, lists its cells, then draws the page once into each of
// them. BeginPrintPage and EndPrintPage, and PushDC and PopDC, must stay paired around that loop.
void CLabelsDoc::PrintLabelSheet(plat::Dc& dc, int32 resolutionX, int32 resolutionY, int32 sheet,
                                 int16 cellValue, int32 counterOffset, int32 labelCounter,
                                 plat::Point firstLabel, int32 lastNumber)
{
    if (!currPage_) return;
    const bool database = GetCurrentDatabase() != nullptr;
    const SheetStart start =
        ComputeSheetStart(GetPageCount(), settings_.firstPageNumber, sheet, settings_.across,
                          settings_.down, firstLabel.x, firstLabel.y, labelCounter, counterOffset);
    // With a database, a sheet that starts past the last number is left before its page is begun.
    // Without one the page is still begun and ended, with no cells in it.
    if (database && start.firstNumber > lastNumber) return;
    const int16 page = int16(std::clamp<int32>(start.page, INT16_MIN, INT16_MAX));
    BeginPrintPage(cellValue, page);
    // A sheet decodes each picture once, also when the print run has no job cache of its own.
    CPrintPictureCache::JobScope pictures;
    // Points to device pixels; the ratio is held to the zoom's 16-bit fields.
    const int32 dpi = std::clamp<int32>(std::min(resolutionX, resolutionY), 1, INT16_MAX);
    // Document units are points, 72 to the inch, so at 300 dpi a length of 72 becomes 300 pixels.
    // The lower of the two resolutions serves both directions.
    currPage_->SetZoom(int16(dpi), 72, -1, true);
    if (view_) view_->PushDC(&dc, 0);
    std::function<bool(int32)> gotoRecord;
    if (database) gotoRecord = [](int32 record) { return GotoCurrentDatabaseRecord(record); };
    // The cells' records are current one after another; the database is back on its own after.
    const RecordWalk walk;
    // Listing steps through the records to find where the sheet ends, so the loop below makes each
    // cell's record current again before drawing.
    const std::vector<SheetCell> cells =
        ListSheetCells(settings_.across, settings_.down, firstLabel.x, firstLabel.y,
                       start.firstNumber, lastNumber, gotoRecord);
    // True for a device without a pixel surface; a context that has one takes neither the image
    // path nor the paper scope.
    const bool vector = dc.Device() && !dc.Device()->Surface();
    ForEachSheetCell(cells, gotoRecord, [&](const SheetCell& c) {
        const plat::Rect cell = GetCellRectAt(c.column, c.row);
        DrawInSheetCell(*this, dc, cell, [&](const plat::Rect& r) {
            // Paper has no pixels to mix with: where a masked frame lies over another, the cell
            // is rendered as an image and placed whole.
            if (vector && currPage_->MaskMixOverlaps() && PrintCellAsImage(dc, cell, r, dpi)) return;
            // On paper, clipped to the cell: a white background over nothing drawn is left out.
            std::optional<CFUndef::PaperCellScope> paper;
            // Stays in force until this cell's drawing returns, so it covers the DrawFrames call
            // below.
            if (vector) paper.emplace();
            currPage_->DrawFrames(dc, false, &r);
        });
    });
    if (view_) view_->PopDC();
    EndPrintPage(page);
}
