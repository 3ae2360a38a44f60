/*
 * Shows one splash window at a time and decides what follows when it goes. The static methods
 * share a single state record: ShowSplash stores the delay there and creates the window, whose
 * constructor reads that delay to start its timer. The timer, a left click and a key press all end
 * in CloseSplash, which unregisters the window, leaves its deletion to the event loop and may
 * start New Label. InstallSplashServices connects this to the rest of the program through
 * callbacks.
 */
#include "app/SplashWnd.h"

#include "controls/AppServices.h"
#include "app/HyperLink.h"
#include "app/LabelsApp.h"
#include "app/MainFrame.h"
#include "platform/Dc.h"
#include "platform/FileIo.h"
#include "platform/ResBitmap.h"
#include "platform/SlotText.h"
#include "platform/framework/FwTimers.h"
#include "support/SystemServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kDefaultDelay = 10000;
constexpr int32 kVersionRoom = 50;

// Outlives each window. The permission is not used up by an opening, so it holds until AllowSplash
// or ResetState changes it.
struct SplashState {
    CSplashWnd* open = nullptr;
    bool allowed = false;
    int delay = kDefaultDelay;
    bool newLabelDone = false;
};

SplashState& State()
{
    static SplashState state;
    return state;
}

// The picture of the resource as an RGB image; a null image when it is missing.
QImage LoadPicture(uint32 id)
{
    const plat::HBitmap bitmap = plat::LoadResBitmap(id);
    if (!bitmap) return QImage();
    QImage picture;
    // The handle is released below whether or not it yielded an image.
    if (const QImage* image = plat::GetBitmapImage(bitmap)) picture = image->convertToFormat(QImage::Format_RGB32);
    plat::DeleteObject(bitmap);
    return picture;
}

std::string LinkTarget()
{
    CLabelsApp* app = CLabelsApp::Get();
    return app ? app->CompanyWebAddress() : std::string(CLabelsApp::kCompanyWebAddress);
}

} // namespace

void CSplashWnd::AllowSplash(bool allow) { State().allowed = allow; }
bool CSplashWnd::IsAllowed() { return State().allowed; }
CSplashWnd* CSplashWnd::Current() { return State().open; }
int CSplashWnd::Delay() { return State().delay; }

// The open pointer is left alone, so a window that is up stays registered and can still be closed.
void CSplashWnd::ResetState()
{
    SplashState& s = State();
    s.allowed = false;
    s.delay = kDefaultDelay;
    s.newLabelDone = false;
}

void CSplashWnd::ShowSplash(QWidget* parent, int milliseconds, uint32 pictureId)
{
    SplashState& s = State();
    if (!s.allowed || s.open) return;
    // Must come before the constructor, which takes the timer's delay from the state. The new
    // value stays even when the picture then fails to load.
    s.delay = milliseconds;
    QImage picture = LoadPicture(pictureId);
    if (picture.isNull()) return; // no picture, no window (and no New Label from here)
    auto* splash = new CSplashWnd(parent, std::move(picture));
    s.open = splash;
    splash->show();
    // Paints at once, without waiting for control to return to the event loop.
    splash->repaint();
}

void CSplashWnd::CloseSplash()
{
    SplashState& s = State();
    CSplashWnd* splash = s.open;
    if (!splash) return;
    // Cleared before anything else, so a CloseSplash reached from one of the calls below returns
    // at its null check.
    s.open = nullptr;
    splash->StopTimer();
    splash->hide();
    // The window may be the one whose event is running: it goes from the event loop.
    splash->deleteLater();
    CLabelsApp* app = CLabelsApp::Get();
    if (app && app->MainWnd()) app->MainWnd()->repaint();
    // With a document open the flag stays false, so a later close can still run New Label.
    if (!s.newLabelDone && app && app->GetOpenDocumentCount() == 0) {
        // Set before the call, so that a close during New Label cannot start it a second time.
        s.newLabelDone = true;
        app->OnFileNewLabel();
    }
}

bool CSplashWnd::FilterAppMessage(QObject*, QEvent* event)
{
    if (!State().open || !event || event->type() != QEvent::KeyPress) return false;
    // A key typed into a box (the link's error box) stays there.
    if (QApplication::activeModalWidget()) return false;
    CloseSplash();
    return true;
}

std::string CSplashWnd::VersionText(const plat::FileVersionInfo& info)
{
    char text[kVersionRoom];
    FormatVersionInfo(info, text, kVersionRoom, 0);
    return std::string("Version ") + text;
}

std::string CSplashWnd::ProgramVersionText()
{
    std::string path;
    if (!plat::PathFromQString(QCoreApplication::applicationFilePath(), path)) return std::string();
    char text[kVersionRoom] = {};
    // Zero is the success result here. The empty string returned on failure makes paintEvent leave
    // the version out.
    if (ReadVersionInfo(path.c_str(), text, kVersionRoom, 0) != 0) return std::string();
    return std::string("Version ") + text;
}

CSplashWnd::CSplashWnd(QWidget* parent, QImage picture)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(std::move(picture))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    // These margins are what ClientRect returns the inside of. A 400 by 300 picture gives a window
    // of 410 by 310 with the picture at (5, 5).
    setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    resize(picture_.width() + 2 * kFrameWidth, picture_.height() + 2 * kFrameWidth);
    version_ = ProgramVersionText();

    // Needs the final size, so it follows resize.
    CentreOverParent();
    // A tick that comes while start-up still runs (the main window not shown yet, on a slow
    // machine) leaves the window up for the next one: New Label after it needs the main window.
    timer_ = FwSetThreadTimer(uint32(std::max(0, State().delay)), [](uint32) {
        CLabelsApp* app = CLabelsApp::Get();
        if (app && (!app->MainWnd() || !app->MainWnd()->isVisible())) return;
        CloseSplash();
    });

    const QRect client = ClientRect();
    link_ = new CHyperLink(this);
    // In a 400 pixel wide picture the link starts at x 5 + (400 - 160) / 2 = 125 and y 5 + 220 =
    // 225, and is 26 pixels high.
    link_->setGeometry(client.left() + (client.width() - kLinkWidth) / 2, client.top() + kLinkTop, kLinkWidth,
                       kLinkBottom - kLinkTop);
    link_->SetURL(LinkTarget());
    link_->SetColours(plat::kWhite, plat::Rgb(0, 0, 255), plat::Rgb(0, 0, 255));
    link_->SetAutoSize(false);
    link_->SetTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    link_->Attach();
}

// Also covers a window destroyed with its parent, without CloseSplash. Since deletion is deferred,
// another window may be registered by now; the comparison keeps that one's pointer.
CSplashWnd::~CSplashWnd()
{
    StopTimer();
    if (State().open == this) State().open = nullptr;
}

void CSplashWnd::StopTimer()
{
    if (timer_) FwKillThreadTimer(timer_);
    // Zero means no timer, so the destructor's call after CloseSplash does nothing.
    timer_ = 0;
}

QRect CSplashWnd::ClientRect() const { return contentsRect(); }

void CSplashWnd::StandOverOwner()
{
    CentreOverParent();
    raise();
}

void CSplashWnd::CentreOverParent()
{
    QWidget* owner = parentWidget();
    QRect area;
    // A hidden or minimised owner gives no useful place, so its screen is used. With no valid area
    // the window stays where it is.
    if (owner && owner->isVisible() && !owner->isMinimized()) {
        area = owner->frameGeometry();
    } else {
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) area = screen->availableGeometry();
    }
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

namespace {

// Light text written on the picture in Verdana of the given height (pixels) and weight.
void WriteOnPicture(QImage& canvas, int32 x, int32 y, const std::string& text, int32 height, int32 weight)
{
    plat::Dc dc(&canvas);
    plat::LogFont lf;
    // By the LOGFONT convention a negative height asks for the character height, not the cell
    // height.
    lf.height = -height;
    lf.weight = weight;
    lf.charSet = 0;
    lf.pitchAndFamily = plat::VARIABLE_PITCH | plat::FF_ROMAN;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, "Verdana");
    const plat::HFont font = dc.CreateFontIndirect(lf);
    const plat::HFont oldFont = dc.SelectObject(font);
    const plat::ColorRef oldColour = dc.SetTextColor(plat::Rgb(230, 230, 230));
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    dc.TextOut(x, y, text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    // The old font goes back into the context before the new one is deleted, because a selected
    // font must not be destroyed.
    if (oldFont) dc.SelectObject(oldFont);
    plat::DeleteObject(font);
}

} // namespace

void CSplashWnd::paintEvent(QPaintEvent*)
{
    // The picture with the version and the notices written on it.
    QImage canvas = picture_.copy();
    // Both texts go onto the copy, so picture_ stays unmarked for the next paint. In a 400 by 300
    // picture the version starts at (219, 250).
    if (!version_.empty())
        WriteOnPicture(canvas, canvas.width() - kVersionFromRight, canvas.height() - kVersionFromBottom, version_, 10, 700);
    WriteOnPicture(canvas, kNoticeLeft, canvas.height() - kNoticeFromBottom, kNoticeText, 9, 400);

    QPainter painter(this);
    // The dialog frame, a raised outer edge and a sunken client edge.
    const QRect all = rect();
    const QPalette& pal = palette();
    painter.fillRect(all, pal.color(QPalette::Window));
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(all.topLeft(), all.topRight());
    painter.drawLine(all.topLeft(), all.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(all.bottomLeft(), all.bottomRight());
    painter.drawLine(all.topRight(), all.bottomRight());
    const QRect client = ClientRect();
    // One pixel outside the picture at the top and left, so drawing the picture afterwards does
    // not cover these lines.
    const QRect edge = client.adjusted(-1, -1, 0, 0);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.drawImage(client.topLeft(), canvas);
}

void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) CloseSplash();
}

void InstallSplashServices(AppServices& services)
{
    // Runs on each call, even when every entry below is already filled.
    CSplashWnd::ResetState();
    if (!services.enableSplash) services.enableSplash = [](bool allow) { CSplashWnd::AllowSplash(allow); };
    if (!services.showSplash)
        services.showSplash = [](CMainFrame& frame, int milliseconds) { CSplashWnd::ShowSplash(&frame, milliseconds); };
    if (!services.isSplashOpen) services.isSplashOpen = [] { return CSplashWnd::Current() != nullptr; };
    if (!services.splashFilter) services.splashFilter = CSplashWnd::FilterAppMessage;
}
