#pragma once
// CChildFrame: the window of a label document inside the main frame. Around the label view it
// places the horizontal ruler along the top, the vertical ruler along the left with a corner
// box where they meet, a vertical scroll bar on the right, and the label bar along the bottom:
// the zoom popup button (1377), the zoom field (1378), the previous- and next-page buttons
// (1379, 1380), the page field (1381) and the horizontal scroll bar (1376). The frame owns both
// scroll bars for the view, which sets and reads them only through the frame.
//
// A scroll bar's settings are kept as the system keeps them: a range minimum .. maximum, a page
// and a position that stays within minimum .. maximum - page + 1. A bar shows exactly when its
// range is not empty and larger than its page.
#include "platform/framework/FwMdiChild.h"

#include <string>

class CLabelsView;
class CRuler;
class QLabel;
class QScrollBar;
class QToolButton;

// What SetScrollBarInfo sets (and GetScrollBarInfo always fills).
inline constexpr uint32 kSifRange = 0x1;
inline constexpr uint32 kSifPage = 0x2;
inline constexpr uint32 kSifPos = 0x4;
inline constexpr uint32 kSifAll = 0x17;

struct ScrollBarInfo {
    uint32 mask = kSifAll;
    int32 min = 0;
    int32 max = 0;
    int32 page = 0;
    int32 pos = 0;
};

class CChildFrame : public FwMdiChild {
    Q_OBJECT
public:
    // Label bar controls.
    static constexpr uint32 IdHScrollBar = 1376;
    static constexpr uint32 IdZoomButton = 1377;
    static constexpr uint32 IdZoomField = 1378;
    static constexpr uint32 IdPrevPage = 1379;
    static constexpr uint32 IdNextPage = 1380;
    static constexpr uint32 IdPageField = 1381;
    static constexpr uint32 IdLabelBar = 103;
    static constexpr int kRulerWidth = 28;  // the vertical ruler
    static constexpr int kRulerHeight = 22; // the horizontal ruler

    CChildFrame();
    ~CChildFrame() override;

    bool OnCreateClient() override;

    void SetZoomText(const std::string& text);
    // Touches a button only when its state changes.
    void EnablePageButtons(bool previous, bool next);
    // "pg. %i of %i"
    void SetPageIndicator(int current, int count);
    // Either record may be null.
    void GetScrollBarInfo(ScrollBarInfo* horizontal, ScrollBarInfo* vertical) const;
    void GetScrollBarVisibility(bool* horizontal, bool* vertical) const;
    void SetScrollBarInfo(const ScrollBarInfo* horizontal, const ScrollBarInfo* vertical);

    CLabelsView* LabelView() const { return view_; }
    CRuler* HorizontalRuler() const { return hRuler_; }
    CRuler* VerticalRuler() const { return vRuler_; }
    // A label bar control by its id, or null.
    QWidget* LabelBarControl(uint32 id) const;

private:
    struct Bar {
        QScrollBar* widget = nullptr;
        ScrollBarInfo info;
        bool visible = false;
    };
    // Stores the parts the mask names, keeps the position inside the range and shows or hides
    // the bar; true when its visibility changed.
    bool ApplyScrollInfo(Bar& bar, const ScrollBarInfo& info);
    void UpdateRulerOffsets(bool horizontal, bool vertical);
    void OnBarAction(bool horizontal, int action);

    CLabelsView* view_ = nullptr;
    CRuler* hRuler_ = nullptr;
    CRuler* vRuler_ = nullptr;
    QWidget* corner_ = nullptr;
    QWidget* labelBar_ = nullptr;
    QLabel* zoomField_ = nullptr;
    QLabel* pageField_ = nullptr;
    QToolButton* prevButton_ = nullptr;
    QToolButton* nextButton_ = nullptr;
    Bar hBar_;
    Bar vBar_;
};
