#pragma once
// Select Image: the modal dialog in which the user chooses the record's picture, zooms it with a
// slider, pans it by dragging and crops it to exactly what shows through a frame of the picture
// window's size. CImageCrop is its picture area: it draws the picture zoomed and panned with the
// red crop frame over it and keeps no state of its own, pointing into the dialog's.
//
// Pictures are decoded once per change of data (PrepareImage): a JPEG into a kit bitmap, a
// metafile ('WMF ', enhanced-metafile bits) into a metafile handle; painting works from those and
// only ever scales the part of the picture that lies under the area. A cropped picture is stored
// as JPEG. Whatever fails to load, paste or decode leaves the picture as it was.
#include "platform/Emf.h"
#include "platform/ImagingKit.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/framework/FwCmdTarget.h"
#include "platform/framework/FwModal.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"

#include <QImage>
#include <QWidget>

class QSlider;
class QPushButton;

inline constexpr int32 kCtlZoomSlider = 1632;
inline constexpr int32 kCtlCropArea = 1633;
inline constexpr int32 kCtlChooseImage = 1463;
inline constexpr int32 kCtlCropButton = 1634;
inline constexpr int32 kCtlClearButton = 1635;
inline constexpr uint32 kMenuImageSelect = 569;
inline constexpr uint32 kCursorPan = 423;

// Scroll codes of the zoom slider.
inline constexpr int32 kSliderLineLeft = 0;
inline constexpr int32 kSliderLineRight = 1;
inline constexpr int32 kSliderPageLeft = 2;
inline constexpr int32 kSliderPageRight = 3;
inline constexpr int32 kSliderThumbPosition = 4;
inline constexpr int32 kSliderThumbTrack = 5;
inline constexpr int32 kSliderLeft = 6;
inline constexpr int32 kSliderRight = 7;
inline constexpr int32 kSliderEndScroll = 8;

// The slider's range and the opening zoom for a picture of iw x ih in a crop frame of cw x ch.
struct ZoomRange {
    int32 sliderMin = 10;
    int32 sliderMax = 400;
    int32 position = 100;
    float zoom = 1.0f;
};
ZoomRange ComputeZoomRange(int32 iw, int32 ih, int32 cw, int32 ch);
// The rectangle moved by (dx, dy) and zoomed about the centre of `about`: each edge e becomes
// centre + trunc(zoom x (e + offset - centre) + 0.5).
plat::Rect ZoomRectAbout(const plat::Rect& rect, int32 dx, int32 dy, float zoom, const plat::Rect& about);
// A metafile's size as the dialog works with it: both sides divided by 10 while either exceeds
// 1000.
void ReduceMetafileSize(int32& width, int32& height);
// The pan movement in picture pixels for a mouse movement: delta x max(1 / zoom, 0.25),
// truncated.
int32 PanStep(int32 delta, float zoom);
// The slider position a scroll code gives: `stored` for the end of a scroll, `carried` (the
// message's position) for the thumb codes.
int32 SliderPositionForCode(int32 code, int32 position, int32 minimum, int32 maximum, int32 page, int32 stored,
                            int32 carried);
// The picture's rectangle as shown (zoomed and panned, centred on the frame) in the crop frame's
// coordinates, and the part of it inside the frame.
struct CropRects {
    plat::Rect shown;
    plat::Rect visible;
};
CropRects ComputeCropRects(const plat::Rect& image, const plat::Rect& crop, int32 panX, int32 panY, float zoom);

class CImageCrop : public QWidget {
    Q_OBJECT
public:
    explicit CImageCrop(QWidget* parent = nullptr);
    void Attach(const uint32* kind, const plat::KitBitmap* bitmap, const plat::HEnhMetaFile* metafile,
                const plat::Rect* crop, int32* pan, const float* zoom);
    // The area's drawing as painted now.
    QImage Rendered() const;
    // The crop frame's rectangle in the area.
    plat::Rect FrameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const uint32* kind_ = nullptr;
    const plat::KitBitmap* bitmap_ = nullptr;
    const plat::HEnhMetaFile* metafile_ = nullptr;
    const plat::Rect* crop_ = nullptr;
    int32* pan_ = nullptr;
    const float* zoom_ = nullptr;
    bool hasData_ = false;
    QPoint last_;
    bool dragging_ = false;
};

class CImageSelect : public FwDialog, public FwCmdTarget {
    Q_OBJECT
public:
    explicit CImageSelect(QWidget* parent = nullptr);
    ~CImageSelect() override;

    // The crop frame: the rectangle normalised and moved to (0, 0).
    void SetDisplayRect(const plat::Rect& rect);
    // Keeps a copy of the data (null for none).
    void SetData(MemoryHandle data, uint32 kind);
    // A new copy of the data, or null; the caller owns it.
    MemoryHandle GetData(uint32* kind) const;

    bool OnInitDialog() override;

    // The commands and buttons.
    void ChooseImage();
    void CropImage();
    void ClearButton();
    void ClearData();
    void Copy();
    void Cut();
    void Paste();
    // A file from a drop or a chooser: loaded and, on success, the new data.
    void LoadFile(const PathSpec& spec);
    void DropPath(const std::string& path);
    void ShowContextMenu(const QPoint& screenPos);
    // The slider moved with a scroll code (SB_*), or to a position (code -1).
    void SliderScrolled(int32 code, int32 position);

    float Zoom() const { return zoom_; }
    int32 PanX() const { return pan_[0]; }
    int32 PanY() const { return pan_[1]; }
    void SetPan(int32 x, int32 y);
    const plat::Rect& CropRect() const { return crop_; }
    const plat::Rect& ImageRect() const { return image_; }
    int32 SliderMin() const { return sliderMin_; }
    int32 SliderMax() const { return sliderMax_; }
    int32 SliderPos() const { return sliderPos_; }
    uint32 Kind() const { return kind_; }
    CImageCrop* CropArea() const { return area_; }
    QSlider* Slider() const { return slider_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CImageCrop;
    void PrepareImage();
    void UpdateButtons();
    void FreeDecoded();
    void ApplySlider();
    // Ctrl+X, C and V; true when the key was one of them.
    bool ShortcutKey(QKeyEvent* event);

    QSlider* slider_ = nullptr;
    CImageCrop* area_ = nullptr;
    QPushButton* crop_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
    bool initialised_ = false;
    MemoryHandle data_ = nullptr;
    uint32 kind_ = 0;
    float zoom_ = 1.0f;
    int32 pan_[2] = {0, 0};
    plat::Rect crop_{0, 0, 123, 123};
    plat::KitBitmap bitmap_;
    plat::HEnhMetaFile metafile_{};
    plat::Rect image_;
    int32 sliderPos_ = 100;
    int32 sliderMin_ = 10;
    int32 sliderMax_ = 400;
    bool settingSlider_ = false;
};
