#pragma once
// The splash window, also the About box: the program's picture (bitmap 548) with its version
// and a link to the maker's web site. It opens for 5 seconds while the main window is made at a
// start without a file and for 10 seconds from Help > About, and closes on its timer, a click on
// the picture or any key. The first time in a run that it closes while no document is open it
// runs New Label, so that a plain start leads straight to the label chooser.
#include "platform/Types.h"
#include "platform/VersionInfo.h"

#include <QImage>
#include <QWidget>

#include <string>

struct AppServices;
class CHyperLink;
class QEvent;
class QObject;

class CSplashWnd : public QWidget {
public:
    static constexpr uint32 kPictureId = 548;
    // The dialog frame and the client edge around the picture, each side.
    static constexpr int kFrameWidth = 5;
    // The link's place in the picture: centred, 160 pixels wide, from y 220 to 246.
    static constexpr int kLinkWidth = 160;
    static constexpr int kLinkTop = 220;
    static constexpr int kLinkBottom = 246;
    // The version text starts this far from the picture's right and bottom edges.
    static constexpr int kVersionFromRight = 181;
    static constexpr int kVersionFromBottom = 50;
    // The notices of the parts of others the program carries, at the picture's bottom left.
    static constexpr const char* kNoticeText =
        "Spelling dictionary: SCOWL word list (wamerican), notice in English.dic.copyright";
    static constexpr int kNoticeLeft = 8;
    static constexpr int kNoticeFromBottom = 16;

    // Whether the next ShowSplash may open the window.
    static void AllowSplash(bool allow);
    static bool IsAllowed();
    // Opens the window over the parent for the given time when it is allowed and none is open.
    // A picture that cannot be loaded opens nothing.
    static void ShowSplash(QWidget* parent, int milliseconds, uint32 pictureId = kPictureId);
    // Closes the open window; the first close with no document open runs New Label.
    static void CloseSplash();
    // True when it took the event: a key pressed while the window is open closes it.
    static bool FilterAppMessage(QObject* receiver, QEvent* event);
    // The open window, or null.
    static CSplashWnd* Current();
    // The delay of the last opening (10,000 until one).
    static int Delay();
    // A new run: not allowed, the delay 10,000 ms, New Label not yet run from here.
    static void ResetState();

    // "Version " and the file version as "%d.%d.%d".
    static std::string VersionText(const plat::FileVersionInfo& info);
    // The version text of the program file; empty when it has none.
    static std::string ProgramVersionText();

    // Centred over its owner and brought to the front, for an owner shown after it.
    void StandOverOwner();

    CHyperLink* Link() const { return link_; }
    // The picture's place in the window.
    QRect ClientRect() const;
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CSplashWnd(QWidget* parent, QImage picture);
    ~CSplashWnd() override;
    void CentreOverParent();
    void StopTimer();

    QImage picture_;
    std::string version_;
    CHyperLink* link_ = nullptr;
    uint32 timer_ = 0;
};

// Fills the splash entries of the program's services that are still empty, and starts a new run
// of the splash state.
void InstallSplashServices(AppServices& services);
