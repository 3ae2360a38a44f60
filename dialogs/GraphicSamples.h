#pragma once
// The live samples of the fill, frame and line dialogs. Each is a child window over a retained
// surface (FwSurface): Redraw paints the whole sample from its dialog's value record through a
// plat::Dc and shows it at once, so the mask mix mode of a clear fill has the pixels it needs.
//   CPreviewFillInfo   a grey box "behind" the frame and a rectangle in the fill over it
//   CPreviewFrameInfo  the grey box and a rectangle with the border and the fill inside it
//   CPreviewLineStyle  the hint text and a 10-pixel line with both end shapes; a click in its
//                      left half asks for the first end's shape menu, in its right half for the
//                      second end's (CapsClicked)
// Colours are indexes into a ColorTable at a shade. A pattern, style, shape or colour from a
// file that lies outside its table draws a stand-in (named below), never past the table.
#include "dialogs/FillFrameLineDialogs.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/framework/FwSurface.h"

#include <QWidget>

class ColorTable;

class CGraphicSample : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChildId = 4096;

    explicit CGraphicSample(QWidget* parent = nullptr);

    // Paints the sample anew on the surface and shows it at once.
    void Redraw();
    // The surface as last drawn (device pixels).
    const QImage& Image() { return surface_.Image(); }
    plat::Rect ClientRect() const { return surface_.ClientRect(); }

protected:
    // Paints the whole sample; client is the surface in device pixels.
    virtual void Draw(plat::Dc& dc, const plat::Rect& client) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    FwSurface& Surface() { return surface_; }

private:
    void DrawSurface();
    FwSurface surface_;
    bool dirty_ = true;
};

class CPreviewFillInfo : public CGraphicSample {
    Q_OBJECT
public:
    using CGraphicSample::CGraphicSample;
    // Neither is owned; both must outlive the pane's use. Null draws only the background.
    void SetValues(const FillInfoValues* values, const ColorTable* colors);

protected:
    // A fill pattern outside the pattern list draws as 1 (none).
    void Draw(plat::Dc& dc, const plat::Rect& client) override;

private:
    const FillInfoValues* values_ = nullptr;
    const ColorTable* colors_ = nullptr;
};

class CPreviewFrameInfo : public CGraphicSample {
    Q_OBJECT
public:
    using CGraphicSample::CGraphicSample;
    void SetValues(const FrameInfoValues* values, const ColorTable* colors);

    // The border width the sample shows for a record width: 2 for 0 (and less), at most 20.
    static int32 SampleWidth(int32 width);

protected:
    // A fill or border pattern outside the pattern list draws as 0 (solid), a style outside 1-9
    // as 1.
    void Draw(plat::Dc& dc, const plat::Rect& client) override;

private:
    const FrameInfoValues* values_ = nullptr;
    const ColorTable* colors_ = nullptr;
};

class CPreviewLineStyle : public CGraphicSample {
    Q_OBJECT
public:
    // Which zone a click fell in, as CapsClicked reports it.
    static constexpr int32 kFirstEnd = 1;
    static constexpr int32 kSecondEnd = 0;
    static constexpr int32 kNoEnd = -1;

    explicit CPreviewLineStyle(QWidget* parent = nullptr);
    ~CPreviewLineStyle() override;

    // The zones from the pane's client rectangle r: the first end's {r.left, r.top, r.right / 2,
    // r.bottom}, the second end's {r.right / 2, r.top, r.right, r.bottom}; the table is not
    // owned. Also makes the hint font ("Arial", 14 high). A press finds the zones of the pane's size
    // at that moment.
    void SetZones(const plat::Rect& client, const ColorTable* colors);
    plat::Rect FirstZone() const { return firstZone_; }
    plat::Rect SecondZone() const { return secondZone_; }
    // The zone of a client point: the first end's is tested first.
    int32 ZoneAt(const plat::Point& p) const;

    // A copy of the record (refreshed by the dialog before each redraw).
    void SetValues(const LineInfoValues& values) { values_ = values; }
    const LineInfoValues& Values() const { return values_; }
    const std::string& Hint() const { return hint_; }
    plat::Point LastClick() const { return lastClick_; }

signals:
    // A press in a zone: the point in screen coordinates and the end (kFirstEnd, kSecondEnd).
    void CapsClicked(QPoint screenPoint, int end);

protected:
    // Shapes outside 0-6 draw square ends, a style outside 1-9 as 1, a pattern outside the
    // pattern list as 0.
    void Draw(plat::Dc& dc, const plat::Rect& client) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FreeFont();

    LineInfoValues values_;
    std::string hint_ = "Click Left\\Right Caps";
    plat::Rect firstZone_;
    plat::Rect secondZone_;
    plat::Rect zonesClient_;
    const ColorTable* colors_ = nullptr;
    plat::HFont font_;
    bool zonesSet_ = false;
    plat::Point lastClick_;
};
