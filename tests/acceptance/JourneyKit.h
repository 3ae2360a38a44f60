#pragma once
// The journey kit: the real program, started as main starts it, driven as a person drives it,
// and checked on what a person sees or keeps.
//
// - The program: `Journey::RunProgram` makes the real CLabelsApp and calls its Run (start-up with
//   every production service, the event loop, shut-down); the journey's steps run from inside
//   that event loop, and the program ends through File > Exit as a user ends it.
// - Input: only QTest mouse and key events, sent to the real widgets through the window system
//   (QTEST_QPA_MOUSE_HANDLING, so grabs, popups, focus and the button state are Qt's own). A
//   press is sent at once and what follows it arrives from the event loop, so a drag loop that
//   starts on the press sees the moves and the release as it would from a hand on a mouse.
// - Only the platform's edges are replaced: dialogs run for real (shown, with their own event
//   loop) and are answered by steps that operate their widgets; message boxes, file choosers and
//   the browser are scripted; the clock is the timers' scale. A dialog, box or chooser that no
//   step expects fails the journey and is cancelled, so nothing waits for a person.
// - Checks: what reaches the screen is read from the top-level window's backing store
//   (QScreen::grabWindow) after the event loop has run; `ScreenMatchesFullRepaint` compares it with
//   the same window after every retained surface was drawn again from the document and the whole
//   window repainted, so both "drawn but not shown" and "shown but stale" fail. Files are read
//   back as files; printed PDFs through pdfinfo and pdftotext.
#include "app/LabelsApp.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/UrlOpener.h"
#include "platform/framework/FwModal.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CFText;
class CLabelsDoc;
class CLabelsView;
class CMainFrame;
class FwDocument;
class FwToolBar;
class QAbstractButton;
class QDialog;
class QMenu;
class QWidget;

namespace journey {

// How long the kit waits for a state before the journey fails. It only bounds a journey that has
// already gone wrong: long enough for a sanitizer build on a machine loaded to twice its cores.
inline constexpr int kWaitMs = 60000;

// ---- The platform's edges ----------------------------------------------------------------------

// Steps on a shown dialog that end it (set a control, click OK). They run from the dialog's own
// event loop once it is on the screen.
using DialogSteps = std::function<void(QDialog& dialog)>;

class ModalScript : public FwModalRunner {
public:
    int RunDialog(QDialog& dialog) override;
    uint32 RunPopupMenu(FwMenu& menu, const QPoint& screenPos) override;

    struct Expected {
        std::string className; // empty: any dialog
        DialogSteps steps;
    };
    std::deque<Expected> dialogs;
    // The text of the item to click, or "#n" for the n-th item (from 1, separators not counted:
    // for menus of pictures); empty: close the popup.
    std::deque<QString> popupChoices;
    std::vector<std::string> shown;   // class names of the dialogs run, in order
    int watchdogMs = 2 * kWaitMs; // ends a dialog left waiting for a person, however loaded the machine
};

// Message boxes: answered in order from the script; each expected box may name a part of its
// text. A box that no answer expects fails the journey and gets its default answer.
class AlertScript : public plat::AlertService {
public:
    int Show(const plat::AlertRequest& request) override;
    struct Expected {
        int answer;
        std::string textPart; // empty: any box
        int holdOpenMs = 0;   // how long the box stays up before it is answered
        std::function<void()> whileOpen; // steps while the box is on the screen (ShowStandIn)
        // The program's own box is shown (the Qt service); whileOpen runs from its loop once it
        // is on the screen and must close it as a person does. The box's answer is the answer.
        bool realBox = false;
    };
    std::deque<Expected> script;
    std::vector<plat::AlertRequest> shown;
    bool quietly = false; // while the kit shuts the program down: default answers, no failure
};

// File choosers: a name per request, in order, as the system's chooser gives it; nullopt is
// Cancel. The program takes the name as it takes the chooser's (plat::UsableFileName).
class FileChooserScript : public plat::FilePicker {
public:
    bool Pick(const plat::FileDialogRequest& request, std::string& chosenPath) override;
    struct Expected {
        std::optional<QString> path; // as the system gives it; none cancels
        std::function<void()> whileOpen; // steps while the chooser is on the screen (ShowStandIn)
    };
    std::deque<Expected> script;
    std::vector<plat::FileDialogRequest> requests;
};

// A scripted box or chooser that a step works under: a window of its title stands on the screen
// in its place, modal to the whole program as the real one is (key events sent to the program's
// other windows meanwhile are dropped), and `steps` run from its event loop once it has the
// keyboard; then it closes.
void ShowStandIn(const QString& title, const std::function<void()>& steps);

struct PlatformEdges {
    ModalScript modals;
    AlertScript alerts;
    FileChooserScript files;
    plat::RecordingUrlOpener urls;
    QString scratch; // the process's own scratch folder
};
PlatformEdges& Edges();

// The offscreen screen of every journey: 1600 x 1000 at 96 dpi.
QByteArray ScreenConfigJson();
void InstallPlatformEdges(const QString& scratch);
void RemovePlatformEdges();
// The timers' scale the journeys run at (the splash's 5 seconds take 50 ms).
inline constexpr double kTimerScale = 0.01;

// The picture browser's steps: `first`, then the one picture of the home folder (a red square
// the kit writes there when it is missing), found under the browser's home item and
// double-clicked.
DialogSteps PickRedSquare(std::function<void()> first = {});

// ---- Input -------------------------------------------------------------------------------------

// Runs the event loop until nothing is pending (posted events, zero timers, repaints).
void Settle();
// Runs the event loop until `done` holds; false after `timeoutMs` (kWaitMs). Each caller says
// what it waited for when it ran out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs);
// Settles, then waits until the program's idle-time work (the bars' and panes' updates) has run
// on the state of now, as it does whenever the program waits for a person.
void SettleIdle();

// A click: the press now, the release a moment later from the event loop.
void Click(QWidget* widget, QPoint pos = {}, Qt::KeyboardModifiers modifiers = {},
           Qt::MouseButton button = Qt::LeftButton);
void DoubleClick(QWidget* widget, QPoint pos = {}, Qt::KeyboardModifiers modifiers = {});
// `count` clicks at one point, each the one before's double-click interval apart at most (two
// make a double click, three a triple click); every press and release after the first comes from
// the event loop, as Click's release does.
void Clicks(QWidget* widget, QPoint pos, int count, Qt::KeyboardModifiers modifiers = {});
// A pause longer than the double-click interval between two clicks, on the events' clock (no
// time passes): the next press begins a new series.
void PauseBetweenClicks();
// Press at `from`, move in steps to `to`, release there.
void Drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, int steps = 8);
// The pointer moves with no button down.
void MoveMouse(QWidget* widget, QPoint pos);
// A click whose button stays down `holdMs` before it goes up, at the same point.
void ClickHeld(QWidget* widget, QPoint pos, int holdMs, Qt::KeyboardModifiers modifiers = {});
// A drag begun with `modifier` held (its key pressed first), the key let go after `keyUpStep` of
// the `steps` moves; the events after that carry no modifier.
void DragLettingGoOfModifier(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifier modifier, int keyUpStep,
                             int steps = 8);

// Keys go to the window that has the keyboard focus, as the window system sends them.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void Type(const QString& text);

// Clicks the control of a dialog that carries `controlId`; fails the journey when there is none
// or it is disabled.
void ClickControl(QWidget* dialog, int controlId);
// Clicks a dialog's check box or radio button on its mark (a button stretched by its layout
// takes clicks only on its mark and text, not at its middle).
void ClickButtonMark(QWidget* dialog, int controlId);
// Sets a text field of a dialog the way a person does: select all, type.
void TypeInto(QWidget* field, const QString& text);
// The field a caption names (the label's buddy), below `root`; null when none shows.
QWidget* FieldByCaption(QWidget* root, const QString& caption);
// Picks the entry of a combo box whose text is `text` with the mouse (open, click the entry).
void ChooseInCombo(QWidget* combo, const QString& text);

// A menu command through the menu bar: the titles as shown, without their '&' and without the
// shortcut after a tab ({"File", "New", "Label..."}). Fails the journey when an item is missing
// or disabled.
void ChooseMenu(QWidget* mainWindow, const QStringList& path);
// The items of a menu as shown when it opens (opened through the menu bar, then closed with
// Esc); a disabled item is marked with a trailing " (disabled)".
QStringList MenuItems(QWidget* mainWindow, const QStringList& path);
// An item of a menu as it shows when the menu opens.
struct ShownMenuItem {
    QString text;      // without '&' and the shortcut
    bool enabled = false;
    bool checked = false; // its check mark (an item without one: false)
    bool submenu = false;
};
// The items of a menu (separators left out), read as MenuItems reads them.
std::vector<ShownMenuItem> ShownMenu(QWidget* mainWindow, const QStringList& path);
// A tool bar button by its tooltip ("Rectangle"); fails when missing or disabled.
void ClickToolBarButton(FwToolBar* bar, const QString& tooltip);

// Two tables of named states (a menu's items, a dialog's fields) compared: "" when equal, else
// one line per name whose state differs, with both states.
std::string TableDifferences(const std::map<std::string, std::string>& expected,
                             const std::map<std::string, std::string>& shown);

// ---- What reaches the screen -------------------------------------------------------------------

// The widget's part of its top-level window's backing store, after the event loop has run.
QImage ScreenImage(QWidget* widget);
// The whole window repainted at once; with `fromDocument`, every view's retained surface (and the
// record lists') is first drawn again from its document.
void ForceFullRepaint(QWidget* window, bool fromDocument);
// The screen now against the screen after a forced full repaint, in the widget's area: first the
// retained surfaces copied out again (a difference: drawn but not shown), then the views drawn
// again from their documents (a difference: shown but stale). Pixels
// inside `ignored` (widget coordinates) do not count (for a fault a later change mends, named
// where it is used).
::testing::AssertionResult ScreenMatchesFullRepaint(QWidget* widget, const std::string& what,
                                                    const std::vector<QRect>& ignored = {});
// As ScreenMatchesFullRepaint, then also against every view drawn from its document onto a blank
// surface, as a new window draws it: a pixel that no drawing of the document paints keeps, on a
// retained surface, whatever was drawn there before (an outline taken off wrongly), and only
// this comparison sees it. Not for a view that shows what its document does not draw (a text
// box being edited: the caret).
::testing::AssertionResult ScreenMatchesRepaintOnBlank(QWidget* widget, const std::string& what,
                                                       const std::vector<QRect>& ignored = {});
// Two screen images; on a difference both are kept as artefacts under `what`.
::testing::AssertionResult SameImage(const QImage& expected, const QImage& actual, const std::string& what,
                                     const std::vector<QRect>& ignored = {});
// Pixels of `image` inside `rect` that are not `background`.
int InkPixels(const QImage& image, const QRect& rect, QRgb background = 0xFFFFFFFF);
// Keeps an image of a check (the test's artefact folder) and gives its path. The folder is
// emptied when the test starts and removed when it passes, so what stays is one failed run's.
QString SaveArtifact(const QImage& image, const std::string& name);
QString ArtifactFolder();
// A window `width` pixels wide shows `caption` whole: the caption in the title font, with room
// for a title bar's icon and buttons beside it.
::testing::AssertionResult WideEnoughForCaption(const QString& caption, int width);
// The whole window, its frame included, lies inside the available area of its screen. The kit
// checks every dialog so once it is on the screen (its showing done).
::testing::AssertionResult LiesInsideScreen(const QWidget* window);

// While it stands, the program's own message boxes or file choosers (the system's kind) take the
// place of the scripts, for a journey that checks those windows themselves; each one must be
// answered by the journey's steps (a WindowWatch).
class SystemEdges {
public:
    enum Kind { MessageBoxes = 1, FileChoosers = 2 };
    explicit SystemEdges(int kinds);
    ~SystemEdges();
    SystemEdges(const SystemEdges&) = delete;
    SystemEdges& operator=(const SystemEdges&) = delete;

private:
    plat::AlertService* alerts_;
    plat::FilePicker* files_;
};
// While it stands, each top-level window that `matches` accepts is handed to `shown` from the
// event loop once it is on the screen, once each; Seen() counts them.
class WindowWatch {
public:
    WindowWatch(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> shown);
    ~WindowWatch();
    int Seen() const { return seen_; }

private:
    std::function<bool(QWidget&)> matches_;
    std::function<void(QWidget&)> shown_;
    std::vector<QPointer<QWidget>> handled_;
    QTimer timer_;
    int seen_ = 0;
};

// ---- The document -----------------------------------------------------------------------------

// The story of a text box as plain text (paragraph marks as '\r').
std::string StoryText(CLabelsDoc* doc, const CFText* box);

// ---- Files -------------------------------------------------------------------------------------

struct ToolOutput {
    int exitCode = -1;
    QString out;
};
ToolOutput RunTool(const QString& program, const QStringList& arguments);
// A file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString& path);
int PdfPageCount(const QString& path);
QSizeF PdfPageSize(const QString& path); // points, of the first page
QString PdfText(const QString& path);
// A page of a PDF as the reader shows it (pdftoppm), at `dpi`; null when it cannot be made.
QImage PdfPageImage(const QString& path, int page = 1, int dpi = 72);
// The words of a PDF with their boxes in points from the page's top left (pdftotext -bbox).
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};
std::vector<PdfWord> PdfWords(const QString& path);

// ---- The journey -------------------------------------------------------------------------------

class Journey : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program as main does, runs `steps` from its event loop, then ends it through
    // File > Exit (questions answered No) unless the steps ended it; the program's exit code.
    int RunProgram(const std::function<void()>& steps, const QStringList& arguments = {});
    // Starts the program with `arguments` for a start-up that ends it (a file it cannot open);
    // its exit code. An event loop that runs after all fails the journey and is ended.
    int RunProgramEndingAtStart(const QStringList& arguments);

    CLabelsApp& App() const;
    CMainFrame& Main() const;
    // The scratch folder's file of this name (a place for the journey's own files).
    QString ScratchFile(const QString& name) const;

    // The class names of the top-level windows the program showed, in order (dialogs, the
    // splash window, popups), since the program started.
    const std::vector<std::string>& ShownWindows() const { return shownWindows_; }
    // The class name of the top-level window on top after each change of the stacking since the
    // program started, as a display without a window manager stacks windows (the one shown or
    // raised last over the others; empty when none is up).
    const std::vector<std::string>& TopWindows() const { return topWindows_; }

    // Scripts of the platform's edges (consumed in order; anything left at the end fails).
    void ExpectDialog(const std::string& className, DialogSteps steps);
    void ExpectAlert(int answer, const std::string& textPart = {});
    // A box that stays up for `holdOpenMs` (the program's event loop and timers run meanwhile, as
    // under a box a person is reading), then is answered.
    void ExpectAlertHeldOpen(int answer, const std::string& textPart, int holdOpenMs);
    void ChooseFileNext(const QString& path);
    // A message box (a file chooser) that stays on the screen while `whileOpen` runs, then is
    // answered (cancelled).
    void ExpectAlertWhileOpen(int answer, const std::string& textPart, std::function<void()> whileOpen);
    void CancelFileChooserWhileOpen(std::function<void()> whileOpen);
    // The program's own message box, shown as the program shows it; `whileOpen` runs once it is
    // on the screen (the box is QApplication::activeModalWidget()) and closes it with the
    // keyboard or the mouse. A box still open two minutes later fails the journey and is closed.
    void ExpectRealAlert(const std::string& textPart, std::function<void()> whileOpen);

    // ---- Steps a user takes ----
    // File > New > Label..., then in "Select a Label" the type whose list text holds
    // `typeText`, picked with the keyboard, and OK. The new label window is active after it.
    void NewLabel(const QString& typeText);
    // The chooser's steps alone.
    static DialogSteps ChooseLabelType(const QString& typeText);
    // A start without a file: the splash window closes and runs New Label; this answers its
    // chooser with `typeText`; the journey's steps begin once it has closed. WaitForLabelWindow,
    // as the first step, waits for the label window.
    void ExpectStartingNewLabel(const QString& typeText);
    // The same chooser closed with Esc, for journeys that begin elsewhere.
    void ExpectStartingNewLabelCancelled();
    void WaitForLabelWindow();
    // The active label window's view and document.
    CLabelsView* ActiveLabelView() const;
    CLabelsDoc* ActiveLabelDoc() const;
    FwDocument* ActiveDocument() const;
    // A tool of the floating palette by its name ("Rectangle", "Pointer", ...).
    void ChooseTool(const QString& name);
    // A drag on the active label view (view coordinates).
    void DragOnLabel(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
    // The view position of a point given in points from the active label's top-left corner.
    QPoint LabelPoint(double xPoints, double yPoints) const;
    // File > Save As... to `path`.
    void SaveLabelAs(const QString& path);
    // File > Close of the active window.
    void CloseActiveWindow();
    // File > Open > Label... of `path`.
    void OpenLabel(const QString& path);
    // File > New > Database... at `path` (a new file).
    void NewDatabase(const QString& path);
    // File > Open > Database... of `path`.
    void OpenDatabase(const QString& path);
    // The database window's import of a delimited text file, with its field order as the
    // import dialog offers it.
    void ImportDelimited(const QString& path);
    // Ctrl+P in the active label window, the "PDF file" printer, the file `path`, OK; waits for
    // the file. A file that is there already is replaced after a question (ExpectAlert first).
    void PrintLabelsToPdf(const QString& path);
    // File > Sheet of Active Labels... (printing without a database), the "PDF file" printer,
    // the file `path`, OK; waits for the file.
    void PrintSheetToPdf(const QString& path);

private:
    CLabelsApp* app_ = nullptr;
    std::vector<std::string> shownWindows_;
    std::vector<std::string> topWindows_;
    bool startsWithChooser_ = false;
};

} // namespace journey
