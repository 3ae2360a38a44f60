#pragma once
// A label of no more than a test gives it, for frames, pages and the frame table built without a
// label document: no tables unless a test sets them, no view and no text tool, the colours and
// defaults it holds, a zoom the test chooses (or none, as a label without a page manager), and a
// record of what the parts asked of it (the modified flag, repaints, page changes).
#include "document/ColorTable.h"
#include "document/LabelOfFrames.h"
#include "document/LabelPrefs.h"
#include "document/SheetGeometry.h"

#include <vector>

class SmallLabel : public LabelOfFrames {
public:
    CCurrPageMng* CurrPageMng() const override { return nullptr; }
    CDPages* Pages() const override { return nullptr; }
    CFrames* Frames() const override { return frames; }
    CPasteboardFrames* PasteboardFrames() const override { return nullptr; }
    CGTxtMng* Stories() const override { return nullptr; }
    CLogFontArray* FontTable() const override { return nullptr; }
    const CSheet* StyleSheet() const override { return nullptr; }
    CTFileMng* SwapFile() const override { return nullptr; }
    const ColorTable& Colors() const override { return colors; }
    ColorTable& Colors() override { return colors; }
    const LabelDefaults& Defaults() const override { return defaults; }
    int16 FirstPageNumber() const override { return firstPage; }

    LabelViewLink* View() const override { return nullptr; }
    TextToolLink* TextTool() const override { return nullptr; }
    int16 CurrentToolNumber() const override { return -1; }

    bool ShowsGuides() const override { return guides; }
    bool IsPreviewing() const override { return previewing; }

    bool IsModified() const override { return modified; }
    void SetModifiedFlag(bool on = true) override { modified = on; }

    bool GetZoom(int16* numerator, int16* denominator, int16* level) const override
    {
        if (!hasZoom) return false;
        *numerator = zoom.numerator;
        *denominator = zoom.denominator;
        *level = zoom.level;
        return true;
    }
    int32 DocToScreenValue(int32 v) const override { return ScaleToScreen(v, Ratio()); }
    double DocToScreenReal(double x) const override { return x * Ratio().numerator / Ratio().denominator; }
    void DocToScreenPoint(plat::Point* p) const override
    {
        p->x = DocToScreenValue(p->x);
        p->y = DocToScreenValue(p->y);
    }
    void DocToScreenRect(plat::Rect* r) const override
    {
        r->left = DocToScreenValue(r->left);
        r->top = DocToScreenValue(r->top);
        r->right = DocToScreenValue(r->right);
        r->bottom = DocToScreenValue(r->bottom);
    }
    void ScreenToDocPoint(plat::Point* p) const override
    {
        p->x = ScaleToDocument(p->x, Ratio());
        p->y = ScaleToDocument(p->y, Ratio());
    }
    void ScreenToDocRect(plat::Rect* r) const override
    {
        r->left = ScaleToDocument(r->left, Ratio());
        r->top = ScaleToDocument(r->top, Ratio());
        r->right = ScaleToDocument(r->right, Ratio());
        r->bottom = ScaleToDocument(r->bottom, Ratio());
    }

    void RepaintViewRegion(plat::HRgn) override { ++regionRepaints; }
    void RepaintViewArea(plat::Rect area) override { repaintedAreas.push_back(area); }
    int32 GoToPage(int16 page) override
    {
        pagesShown.push_back(page);
        return 0;
    }

    CFrames* frames = nullptr;
    ColorTable colors;
    LabelDefaults defaults;
    int16 firstPage = 1;
    bool guides = true;
    bool previewing = false;
    bool modified = false;
    bool hasZoom = true;
    ZoomRatio zoom{1, 1, kZoom100};
    int32 regionRepaints = 0;
    std::vector<plat::Rect> repaintedAreas;
    std::vector<int16> pagesShown;

private:
    ZoomRatio Ratio() const { return hasZoom ? zoom : ZoomRatio{}; }
};
