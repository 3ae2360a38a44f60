#pragma once
// CCurrPageMng: the display manager of a label document. It holds which pages are shown (side
// 0, and side 1 with the spread option), the two label cells on the pasteboard, the zoom, and
// the guides of the shown pages; it loads a page's view state (guides, zoom) from the page list
// when a page is shown and stores it back when the page is released.
//
// The zoom it holds is always usable (numerator and denominator above 0): ratios read from page
// records or set by callers with a term of 0 or below become 100 % at level 4.
//
// The frames on display and their redrawing come with the frame table.
#include "document/Pages.h"
#include "document/SheetGeometry.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CLabelsDoc;

class CCurrPageMng {
public:
    static constexpr int32 kDisplayCapacity = 450;
    static constexpr int32 kGroupCapacity = 450;
    static constexpr int32 kSides = 2;

    explicit CCurrPageMng(CLabelsDoc* document);
    virtual ~CCurrPageMng();

    // Zoom. SetZoom keeps the old level and ratio as the previous ones; with recompute every
    // shown frame recomputes its screen geometry.
    void GetZoom(int16* numerator, int16* denominator, int16* level) const;
    ZoomRatio Zoom() const { return zoom_; }
    ZoomRatio PreviousZoom() const { return previous_; }
    void SetZoom(int16 numerator, int16 denominator, int16 level, bool recompute);
    // Saves level, ratio and the two view values, then sets the ratio; RestoreZoom puts back
    // what was saved.
    void PushZoom(bool recompute, int16 numerator, int16 denominator);
    void RestoreZoom(bool recompute);
    int16 ViewValue1() const { return viewValue1_; }
    int16 ViewValue2() const { return viewValue2_; }

    // The two cells on the pasteboard (document units).
    void SetCellRects(const plat::Rect& side0, const plat::Rect& side1);
    plat::Rect CellRect(int32 side) const { return cells_[side & 1]; }

    // Looks up both page ids; false when numbers and ids are what they were, else stores them.
    bool SetShownPages(int16 side0, int16 side1, uint8 flag);
    int16 ShownPageNumber(int32 side) const { return number_[side & 1]; }
    int32 ShownPageId(int32 side) const { return id_[side & 1]; }
    void SetShownPageNumbers(int16 side0, int16 side1);
    int16 FrameCount(int32 side) const { return frameCount_[side & 1]; }

    // Reads the shown pages' records: guides, frame count, view values and, with "Save Page
    // Scale" on, the zoom. A side without a (known) page shows no page and has no guides.
    void LoadPageState();
    // Stores the view state into the shown pages' records (471 when a record is missing).
    void SavePageState();

    const GuideEntry* Guides(int32 side) const { return guides_[side & 1]; }
    GuideEntry* Guides(int32 side) { return guides_[side & 1]; }

    // Frames on display: none until the frame table exists.
    int32 FrameCountOnDisplay() const { return 0; }
    void RecomputeAll() {}
    // Every shown frame gets the redraw state (0 clears only state 1).
    void SetRedrawState(int32 state) { (void)state; }

    CLabelsDoc* Document() const { return document_; }

private:
    struct SavedZoom {
        ZoomRatio zoom;
        int16 viewValue1 = 0;
        int16 viewValue2 = 0;
    };

    CLabelsDoc* document_;
    plat::Rect cells_[kSides];
    int16 number_[kSides] = {kNoPageNumber, kNoPageNumber};
    int32 id_[kSides] = {kNoPageId, kNoPageId};
    int16 frameCount_[kSides] = {0, 0};
    ZoomRatio zoom_{1, 1, kZoom100};
    ZoomRatio previous_{1, 1, kZoom100};
    int16 viewValue1_ = 0;
    int16 viewValue2_ = 0;
    SavedZoom pushed_;
    GuideEntry guides_[kSides][kGuidesPerPage]{};
    uint8 pageFlag_ = 0;
    uint8 messageArming_ = 255;
};
