#pragma once
// CChildFrame: the window of a label document inside the main frame. Around the label view it
// places the horizontal ruler along the top, the vertical ruler along the left with a corner
// box where they meet, a vertical scroll bar on the right, and the label bar along the bottom
// (CLabelBar: zoom popup button, zoom field, page buttons, page field, horizontal scroll bar).
// The frame owns both scroll bars for the view, which sets and reads them only through the
// frame, and switches the main window's tool palette as label windows become active or not.
//
// A scroll bar's settings are kept as the system keeps them: a range minimum .. maximum, a page
// and a position that stays within minimum .. maximum - page + 1. A bar shows exactly when its
// range is not empty and larger than its page. The bars compute nothing themselves: the view
// decides every position (a bar's own move is taken back and replaced by the view's).
#include "app/LabelBar.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/framework/FwMdiChild.h"

#include <string>

class CLabelsView;
class CMiddleRuler;
class CRuler;
class QLabel;
class QScrollBar;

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
    static constexpr uint32 IdHScrollBar = CLabelBar::IdHScrollBar;
    static constexpr uint32 IdZoomButton = CLabelBar::IdZoomButton;
    static constexpr uint32 IdZoomField = CLabelBar::IdZoomField;
    static constexpr uint32 IdPrevPage = CLabelBar::IdPrevPage;
    static constexpr uint32 IdNextPage = CLabelBar::IdNextPage;
    static constexpr uint32 IdPageField = CLabelBar::IdPageField;
    static constexpr uint32 IdLabelBar = CLabelBar::IdTemplate;
    static constexpr uint32 IdVScrollBar = 4;
    static constexpr uint32 IdShowRulers = 32855;
    static constexpr int kRulerWidth = 28;  // the vertical ruler
    static constexpr int kRulerHeight = 22; // the horizontal ruler
    static constexpr int kMinTrackSize = 100;

    CChildFrame();
    ~CChildFrame() override;

    bool OnCreateClient() override;
    void ActivateFrame() override;
    // The size the window area gives the frame when it places it (a new window, a label opened
    // without a stored placement, a cascade): three quarters of the area each way, at least the
    // smallest size the frame takes.
    QSize sizeHint() const override;
    void OnMDIActivate(bool activate, FwMdiChild* other) override;

    void SetZoomText(const std::string& text);
    // Touches a button only when its state changes.
    void EnablePageButtons(bool previous, bool next);
    // "pg. %i of %i"
    void SetPageIndicator(int current, int count);
    // Either record may be null.
    void GetScrollBarInfo(ScrollBarInfo* horizontal, ScrollBarInfo* vertical) const;
    void GetScrollBarVisibility(bool* horizontal, bool* vertical) const;
    void SetScrollBarInfo(const ScrollBarInfo* horizontal, const ScrollBarInfo* vertical);
    // The view's area: the client less the rulers (when shown), the label bar and always the
    // vertical bar's width (the view adds it back when its content fits vertically).
    void GetViewAreaSize(int32* width, int32* height) const;

    // Places rulers, corner box, view, vertical bar and label bar in the client area; in print
    // preview all but the view are hidden. Nothing until all the parts exist.
    void RecalcLayout();
    // The client area changed size: the view hears of its new area and, unless the frame is
    // minimized, the frame lays out again.
    void OnSize();
    // Show Rulers (32855).
    void OnShowRulers();
    bool RulersShown() const { return rulersShown_; }
    void OnSetPreviewMode(bool preview);
    bool InPreview() const { return preview_; }

    CLabelsView* LabelView() const { return view_; }
    CRuler* HorizontalRuler() const { return hRuler_; }
    CRuler* VerticalRuler() const { return vRuler_; }
    CMiddleRuler* Corner() const { return corner_; }
    CLabelBar* LabelBar() const { return labelBar_; }
    QScrollBar* VerticalScrollBar() const { return vBar_.widget; }
    QWidget* Client() const { return client_; }
    // A label bar control by its id, or null.
    QWidget* LabelBarControl(uint32 id) const;
    // The width of a vertical scroll bar.
    static int ScrollBarWidth();
    // How often the frame was laid out (for tests of when it is not).
    int LayoutCount() const { return layouts_; }
    bool ToolPaletteRemembered() const { return paletteVisible_; }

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
    bool CreateRulers();
    QWidget* ToolPalette() const;

    QWidget* client_ = nullptr;
    CLabelsView* view_ = nullptr;
    CRuler* hRuler_ = nullptr;
    CRuler* vRuler_ = nullptr;
    CMiddleRuler* corner_ = nullptr;
    CLabelBar* labelBar_ = nullptr;
    Bar hBar_;
    Bar vBar_;
    plat::HFont rulerFont_;
    bool rulersShown_ = true;
    bool preview_ = false;
    bool vBarShown_ = false;
    bool paletteVisible_ = true;
    int layouts_ = 0;
};
