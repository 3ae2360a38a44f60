#pragma once
// CLabelBar: the bar along the bottom of a label window, laid out from its dialog template in
// dialog units of the dialog font: the zoom popup button (1377), the zoom field (1378), the
// previous- and next-page buttons (1379, 1380), the page field (1381), the horizontal scroll
// bar (1376) and the size-grip bitmap (1383). Its buttons' commands and the zoom menu's go to
// the window's command route; scroll actions go to the frame, which hands them to the view.
#include "platform/Types.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>
#include <memory>

class FwMdiFrame;
class FwMenu;
class QLabel;
class QScrollBar;

// A push button showing one of three pictures: up, down (pressed) and disabled.
class CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);
    // Resource bitmaps; 0 leaves a picture out (the up picture stands in for it).
    void LoadBitmaps(uint32 up, uint32 down, uint32 disabled = 0);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage up_, down_, disabled_;
};

class CLabelBar : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32 IdHScrollBar = 1376;
    static constexpr uint32 IdZoomButton = 1377;
    static constexpr uint32 IdZoomField = 1378;
    static constexpr uint32 IdPrevPage = 1379;
    static constexpr uint32 IdNextPage = 1380;
    static constexpr uint32 IdPageField = 1381;
    static constexpr uint32 IdCornerBitmap = 1383;
    static constexpr uint32 IdTemplate = 103;
    static constexpr uint32 IdZoomMenu = 215;

    explicit CLabelBar(QWidget* parent = nullptr);
    ~CLabelBar() override;

    // Creates the controls from the template (in dialog units of the dialog font); false when
    // the template's controls cannot be made.
    bool Create();
    // Loads the buttons' pictures, disables the page buttons and loads the zoom menu.
    bool Init();

    // Dialog units of the bar's font in pixels (x: quarters of the average character width,
    // y: eighths of the character height).
    static int DialogUnitsX(int units);
    static int DialogUnitsY(int units);
    // The template's height in pixels.
    static int TemplateHeight() { return DialogUnitsY(10); }
    // The width of a vertical scroll bar and the height of a horizontal one.
    static int ScrollBarExtent();

    QWidget* Control(uint32 id) const;
    QScrollBar* ScrollBar() const { return scrollBar_; }
    QLabel* ZoomField() const { return zoomField_; }
    QLabel* PageField() const { return pageField_; }
    CBitmapButton* ZoomButton() const { return zoomButton_; }
    CBitmapButton* PrevButton() const { return prevButton_; }
    CBitmapButton* NextButton() const { return nextButton_; }
    FwMenu* ZoomMenu() const { return zoomMenu_.get(); }

    // Opens the zoom popup below and right of the zoom button; the chosen command goes to the
    // window's command route. The command, or 0.
    uint32 OpenZoomMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The main window of the label window holding the bar, or null.
    FwMdiFrame* MainFrame() const;
    void SendCommand(uint32 id);

    CBitmapButton* zoomButton_ = nullptr;
    CBitmapButton* prevButton_ = nullptr;
    CBitmapButton* nextButton_ = nullptr;
    QLabel* zoomField_ = nullptr;
    QLabel* pageField_ = nullptr;
    QLabel* corner_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    std::unique_ptr<FwMenu> zoomMenu_;
};
