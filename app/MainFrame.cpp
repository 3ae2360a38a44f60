/*
 * Runs the application's main window: it creates the status bar and tool bars, fills the menus
 * with attribute popups, and saves and restores the window's place on the screen. Optional work
 * goes through the callbacks in Services(), which the constructor completes where nothing else has
 * filled them. The constructor registers command handlers before the bars exist; OnCreate then
 * makes the bars. Activating a label or database window switches the palette's permission and
 * refreshes the field menus. Placement is written on closing and read back as text, which is
 * checked and fitted to a screen before use.
 */
#include "app/MainFrame.h"

#include "controls/AppServices.h"
#include "app/LabelsApp.h"
#include "app/ToolBars.h"
#include "database/OpenDatabaseList.h"
#include "dialogs/AttributeMenus.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMenu.h"

#include <QGuiApplication>
#include <QScreen>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kPlacementSection = "Window size";
// Without a screen to go by; a first start takes its share of the screen instead.
constexpr plat::Rect kDefaultPlacement{10, 10, 500, 400};
// A first start opens on this part of the screen's width and height, centred.
constexpr int kFirstStartPercent = 80;
// A stored window smaller than this is taken for a damaged value.
constexpr int kMinimumPlacementSize = 100;

// The menu items the attribute popups replace, in the order they are built.
constexpr uint32 kLabelPopupItems[] = {33088, 33138, 33121, 33404, 33141, 33143, 33216, 33217};
// Looked up only inside the "&Text" submenu, unlike the items above, which are replaced through
// the whole menu bar.
constexpr uint32 kFontItem = 33442;
constexpr uint32 kCreateUserFieldsItem = 32844;
constexpr uint32 kBrowseFieldItem = 32805;

// Help contexts of the commands that have one (help id = 0x10000 + command id).
struct HelpPair {
    uint32 helpId;
    uint32 context;
};
// Several commands may share a context: 0x10000 + 32780 and 0x10000 + 32781 both give 1617. An id
// that is not listed gives 0.
constexpr HelpPair kHelpContexts[] = {
    {0x10000 + 32780, 1617}, {0x10000 + 32781, 1617}, {0x10000 + 32826, 1618}, {0x10000 + 32827, 1618},
    {0x10000 + 57603, 1619}, {0x10000 + 57604, 1620}, {0x10000 + 32828, 1621},
};

CLabelsApp* App() { return CLabelsApp::Get(); }

// Fills the attribute-popup entry of Services() with the main frame's own menus, and the field
// menus' renaming, when nothing else filled them.
void InstallAttributeMenuServices()
{
    AppServices& s = Services();
    // A callback that is already set is kept, so whoever fills the entry first decides.
    if (!s.attributePopup)
        s.attributePopup = [](CMainFrame& frame, uint32 itemId) { return frame.AttributeMenus().PopupFor(itemId); };
    // The user fields were renamed: the field menus of the program's main frame follow at once.
    if (!s.renameDbFieldMenuItems)
        s.renameDbFieldMenuItems = [] {
            // The application and its frame are looked up at each call rather than captured, so
            // the callback does nothing when either is absent.
            if (CLabelsApp* app = CLabelsApp::Get(); app && app->MainFrame()) app->MainFrame()->AttributeMenus().RenameFieldItems();
        };
}

} // namespace

CMainFrame::CMainFrame()
{
    // Takes a pointer to the member, not the bar itself: the bars are created later in OnCreate,
    // so each handler must read the member when it runs. A bar that is still null shows as
    // unchecked, and toggling it does nothing.
    auto toggle = [this](uint32 id, FwToolBar* CMainFrame::*bar, bool needsPermission) {
        OnCommand(id, [this, bar] { ToggleBar(this->*bar); });
        OnUpdate(id, [this, bar, needsPermission](FwCmdUI& ui) {
            ui.Enable(!needsPermission || toolPaletteAllowed_);
            ui.SetCheck(this->*bar && (this->*bar)->isVisibleTo(this) ? 1 : 0);
        });
    };
    toggle(IdShowDatabaseToolBar, &CMainFrame::databaseBar_, false);
    toggle(IdShowTextToolBar, &CMainFrame::textBar_, false);
    toggle(IdShowToolPalette, &CMainFrame::toolPalette_, true);

    // The name is fetched anew at each update, so the pane follows a change of database without
    // being told; without the callback it is blank.
    OnUpdate(IdPaneDatabaseName, [](FwCmdUI& ui) {
        ui.SetText(Services().currentDatabaseFileName ? Services().currentDatabaseFileName() : std::string());
    });
    OnUpdate(IdPaneLabelType, [](FwCmdUI& ui) { ui.SetText(std::string()); });

    // Help: the program has no help file, so the help commands stay grey.
    for (uint32 id : {FwId::HelpFinder, FwId::DefaultHelp, FwId::Help, FwId::ContextHelp})
        OnUpdate(id, [](FwCmdUI& ui) { ui.Enable(false); });

    // Passing this as the context object ends the connection when the frame is destroyed.
    connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] { OnFontChange(); });
    InstallAttributeMenuServices();
    InstallToolBarServices();
    AppServices& s = Services();
    if (!s.currentDatabaseFileName)
        s.currentDatabaseFileName = [] {
            std::string name;
            GetCurrentDatabaseFileName(name);
            return name;
        };
}

CMainFrame::~CMainFrame() = default;

// Returns 0 on success and -1 when the status bar's panes or the tool bars' contents cannot be set
// up.
int CMainFrame::OnCreate()
{
    auto* status = new FwStatusBar(this);
    // The order matters: the pane indexes 1 and 2 given to SetPaneInfo below are positions in this
    // list, with the message pane at 0.
    if (!status->SetIndicators({0, IdPaneDatabaseName, IdPaneLabelType, FwId::IndicatorCaps, FwId::IndicatorNum,
                                FwId::IndicatorScroll}))
        return -1;
    status->SetPaneInfo(1, IdPaneDatabaseName, FwStatusBar::PaneNormal, 120);
    status->SetPaneInfo(2, IdPaneLabelType, FwStatusBar::PaneNormal, 120);
    SetStatusBar(status);
    SetMessageText(FwId::IdleMessage);

    databaseBar_ = new FwToolBar(IdDatabaseToolBar, QStringLiteral("Database Toolbar"), this);
    textBar_ = new FwToolBar(IdTextToolBar, QStringLiteral("Label Toolbar"), this);
    toolPalette_ = new FwToolBar(IdToolPalette, QStringLiteral("Tool Palette"), this);
    // Each bar docks on a row of its own.
    AddControlBar(databaseBar_, Qt::TopToolBarArea);
    addToolBarBreak(Qt::TopToolBarArea);
    AddControlBar(textBar_, Qt::TopToolBarArea);
    AddControlBar(toolPalette_, Qt::LeftToolBarArea);
    AppServices& s = Services();
    // Called once all three bars exist, because the callback receives nothing but this frame. A
    // missing callback is no failure; one that returns false stops the creation.
    if (s.createToolBarContents && !s.createToolBarContents(*this)) return -1;

    pendingChoice_.reset();
    if (s.fillFontList) s.fillFontList(*this);
    if (s.showSplash) s.showSplash(*this, 5000);
    return 0;
}

// Created on first use. The menus keep a pointer to colorTable_, so that member has to outlive
// them and stay at the same address.
CMainFrameMenus& CMainFrame::AttributeMenus()
{
    if (!attributeMenus_) attributeMenus_ = std::make_unique<CMainFrameMenus>(&colorTable_);
    return *attributeMenus_;
}

// Copies into the existing table, so the pointer held by the attribute menus stays valid. Null
// leaves the colours as they are.
void CMainFrame::SetColorTable(const ColorTable* table)
{
    if (table) colorTable_.CopyFrom(*table);
}

// Visibility is asked relative to this frame, so a bar counts as shown even while the frame itself
// is hidden.
void CMainFrame::ToggleBar(QWidget* bar)
{
    if (bar) ShowControlBar(bar, !bar->isVisibleTo(this), false);
}

// Changes the menu that is current at the time of the call, once only. Without a menu it returns
// before the flag is set, so a later call can still do the work.
void CMainFrame::BuildLabelMenus()
{
    if (labelMenusBuilt_) return;
    FwMenu* bar = CurrentMenu();
    if (!bar) return;
    AppServices& s = Services();
    if (s.attributePopup) {
        // An item for which no popup is supplied stays an ordinary item.
        for (uint32 item : kLabelPopupItems)
            if (FwMenu* popup = s.attributePopup(*this, item)) bar->ModifyToPopup(item, popup);
        FwMenu* text = bar->FindSubMenuByText("&Text");
        if (FwMenu* font = s.attributePopup(*this, kFontItem); font && text) text->ModifyToPopup(kFontItem, font);
    }
    if (FwMenu* edit = bar->SubMenu(1)) {
        // The position is searched for because a negative result means the item is absent, and
        // then nothing is removed.
        const int pos = edit->FindItemPosition(kCreateUserFieldsItem);
        if (pos >= 0) edit->RemoveAt(pos);
    }
    if (CLabelsApp* app = App()) {
        app->SetAboutMenuText();
        app->AddCompanyWebMenuItem();
    }
    labelMenusBuilt_ = true;
    DrawMenuBar();
}

// The database counterpart of BuildLabelMenus, with its own flag: each of the two menus is changed
// once, whichever comes first.
void CMainFrame::BuildDatabaseMenus()
{
    if (databaseMenusBuilt_) return;
    FwMenu* bar = CurrentMenu();
    if (!bar) return;
    AppServices& s = Services();
    if (s.attributePopup)
        if (FwMenu* popup = s.attributePopup(*this, kBrowseFieldItem)) bar->ModifyToPopup(kBrowseFieldItem, popup);
    if (CLabelsApp* app = App()) {
        app->SetAboutMenuText();
        app->AddCompanyWebMenuItem();
    }
    databaseMenusBuilt_ = true;
    DrawMenuBar();
}

void CMainFrame::ShowTextAttributes(const TextAttributes& record)
{
    if (Services().showTextAttributes)
        Services().showTextAttributes(*this, record.fontId, record.fontSize, record.typeStyle, record.alignment,
                                      record.lineSpacing);
}

// Activation hides the palette and greys its command. Deactivation does not undo this; the
// permission returns when a label window is activated.
void CMainFrame::OnDatabaseFrameActivate(bool active)
{
    if (active) {
        ShowControlBar(toolPalette_, false, false);
        toolPaletteAllowed_ = false;
    }
    // Tests the member instead of calling AttributeMenus(), so activation does not create menus
    // merely to rename their items.
    if (active && attributeMenus_) attributeMenus_->RenameFieldItems();
    if (Services().enableToolBarControls) Services().enableToolBarControls(*this, true, active);
    RecalcLayout();
    if (CLabelsApp* app = App()) app->AddCompanyWebMenuItem();
}

// Activation allows the palette command again but does not show the palette itself.
void CMainFrame::OnLabelFrameActivate(bool active)
{
    if (active) toolPaletteAllowed_ = true;
    if (active && attributeMenus_) attributeMenus_->RenameFieldItems();
    if (Services().enableToolBarControls) Services().enableToolBarControls(*this, false, active);
    RecalcLayout();
    if (CLabelsApp* app = App()) app->AddCompanyWebMenuItem();
}

// The selection is saved before the fonts are listed again and restored afterwards, so the order
// must stay. Each step is skipped when its callback is missing.
void CMainFrame::OnFontChange()
{
    AppServices& s = Services();
    if (s.saveFontSelection) s.saveFontSelection(*this);
    if (s.enumerateFonts) s.enumerateFonts();
    if (s.restoreFontSelection) s.restoreFontSelection(*this);
}

// Pads each number to at least four characters: 10, 10, 500, 400 gives "0010 0010 0500 0400", and
// -8 gives "-008". PlacementRect reads this form back.
std::string CMainFrame::PlacementText(const plat::Rect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", int(r.left), int(r.top), int(r.right), int(r.bottom));
    return text;
}

// Unusable text gives the first-start rectangle instead of an error. An empty screen skips the
// final fitting, which RestoreWindowPlacement uses to learn where the window was before a screen
// is chosen.
plat::Rect CMainFrame::PlacementRect(const std::string& text, const plat::Rect& screen)
{
    // Four whole numbers separated by blanks; anything else is not a rectangle we wrote.
    std::vector<long> numbers;
    const char* p = text.c_str();
    bool ok = true;
    while (ok) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        char* end = nullptr;
        errno = 0;
        // Base 10 is stated explicitly so that the padding zeros are not read as an octal prefix:
        // "0010" is 10, not 8.
        const long v = std::strtol(p, &end, 10);
        // Rejects text without digits, overflow, and a number running into other characters, such
        // as "5x". The limit of a million keeps the conversion to int32 and the later subtractions
        // from overflowing. A rejected number also ends the loop.
        ok = end != p && errno == 0 && v > -1000000 && v < 1000000 && (*end == 0 || *end == ' ' || *end == '\t');
        if (ok) numbers.push_back(v);
        p = end;
    }
    plat::Rect r = FirstStartRect(screen);
    if (ok && numbers.size() == 4) {
        // The size test also turns away rectangles whose edges are swapped, since their width or
        // height is negative.
        const plat::Rect stored{int32(numbers[0]), int32(numbers[1]), int32(numbers[2]), int32(numbers[3])};
        // The small default earlier versions stored at their first start counts as none.
        if (stored.Width() >= kMinimumPlacementSize && stored.Height() >= kMinimumPlacementSize && stored != kDefaultPlacement)
            r = stored;
    }
    if (screen.IsEmpty()) return r;
    // Keep the window on the screen: no larger than it, moved inside it.
    const int32 w = std::min(r.Width(), screen.Width());
    const int32 h = std::min(r.Height(), screen.Height());
    // Since w is at most the screen's width, the upper bound is never below the lower one, as
    // std::clamp requires. On a screen from 0 to 1920, a stored 1800 to 2600 keeps its width of
    // 800 and moves to 1120 to 1920.
    const int32 left = std::clamp(r.left, screen.left, screen.right - w);
    const int32 top = std::clamp(r.top, screen.top, screen.bottom - h);
    return {left, top, left + w, top + h};
}

plat::Rect CMainFrame::FirstStartRect(const plat::Rect& screen)
{
    if (screen.IsEmpty()) return kDefaultPlacement;
    // Multiplies in 64 bits so that the product cannot overflow. A 1920 by 1080 screen at the
    // origin gives 1536 by 864, placed at 192, 108.
    const int32 w = int32(int64(screen.Width()) * kFirstStartPercent / 100);
    const int32 h = int32(int64(screen.Height()) * kFirstStartPercent / 100);
    const int32 left = screen.left + (screen.Width() - w) / 2;
    const int32 top = screen.top + (screen.Height() - h) / 2;
    return {left, top, left + w, top + h};
}

// The icon state takes precedence over max; for a minimised window, max only decides whether
// restoring it leads to the maximised state. Any nonzero value counts as set.
void CMainFrame::PlacementShow(int icon, int max, int& showCmd, uint32& flags)
{
    if (icon) {
        showCmd = FwSwShowMinNoActive;
        flags = max ? FwWindowPlacement::RestoreToMaximized : FwWindowPlacement::SetMinPosition;
    } else if (max) {
        showCmd = FwSwShowMaximized;
        flags = FwWindowPlacement::RestoreToMaximized;
    } else {
        showCmd = FwSwShowNormal;
        flags = FwWindowPlacement::SetMinPosition;
    }
}

void CMainFrame::SaveWindowPlacement()
{
    CLabelsApp* app = App();
    if (!app) return;
    const FwWindowPlacement p = GetWindowPlacement();
    int icon = 0, max = 0;
    if (p.showCmd == FwSwShowMaximized) {
        max = 1;
    } else if (p.showCmd == FwSwShowMinimized || p.showCmd == FwSwShowMinNoActive || p.showCmd == FwSwMinimize) {
        icon = 1;
        max = p.flags != 0 ? 1 : 0;
    }
    // The normal position is stored even while the window is maximised or minimised, so its
    // ordinary size survives to the next start.
    app->WriteProfileString(kPlacementSection, "Rect", PlacementText(p.normalPosition));
    app->WriteProfileInt(kPlacementSection, "icon", icon);
    app->WriteProfileInt(kPlacementSection, "max", max);
    SaveBarState(app->ProfileName());
}

void CMainFrame::RestoreWindowPlacement()
{
    CLabelsApp* app = App();
    if (!app) return;
    // The screen the stored window's middle is on (the primary one when it is on none).
    const std::string stored = app->GetProfileString(kPlacementSection, "Rect");
    // With an empty screen the result is the stored rectangle unmoved, or the built-in default
    // when the text is unusable. Its middle then picks the screen.
    const plat::Rect unclamped = PlacementRect(stored, plat::Rect{});
    QScreen* s = QGuiApplication::screenAt(QPoint((unclamped.left + unclamped.right) / 2, (unclamped.top + unclamped.bottom) / 2));
    if (!s) s = QGuiApplication::primaryScreen();
    plat::Rect screen;
    if (s) {
        const QRect a = s->availableGeometry();
        // Right and bottom are computed as exclusive edges, because QRect::right() and bottom()
        // lie one pixel inside them.
        screen = {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    }
    FwWindowPlacement p;
    p.normalPosition = PlacementRect(stored, screen);
    // PlacementRect returns exactly this rectangle when nothing usable was stored, so equality
    // marks a first start.
    if (p.normalPosition == FirstStartRect(screen)) {
        // A first start: wide enough for the widest tool bar, where the screen allows.
        plat::Rect& r = p.normalPosition;
        int32 w = r.Width();
        for (FwToolBar* bar : {databaseBar_, textBar_})
            if (bar) w = std::max(w, int32(bar->sizeHint().width()));
        w = std::min(w, screen.Width());
        // Centres again after widening; top and bottom stay. On a screen 1000 wide at 0, the width
        // of 800 grows to 950 for such a bar, giving 25 to 975.
        r.left = screen.left + (screen.Width() - w) / 2;
        r.right = r.left + w;
    }
    PlacementShow(app->GetProfileInt(kPlacementSection, "icon", 0), app->GetProfileInt(kPlacementSection, "max", 0),
                  p.showCmd, p.flags);
    p.minPosition = {0, 0};
    p.maxPosition = {-1, -1};
    app->showCmd = p.showCmd;
    // Has to come before the palette is hidden, since the loaded state could show it again.
    LoadBarState(app->ProfileName());
    // The tool palette comes back with the first label window.
    ShowControlBar(toolPalette_, false, true);
    RecalcLayout();
    // Applied last, once the bars are restored and the layout is recalculated.
    SetWindowPlacement(p);
}

uint32 CMainFrame::HelpContextFor(uint32 helpId)
{
    for (const HelpPair& h : kHelpContexts)
        if (h.helpId == helpId) return h.context;
    return 0;
}

// The placement is saved first, while the window still exists to be asked for it.
void CMainFrame::OnClose()
{
    SaveWindowPlacement();
    FwMdiFrame::OnClose();
}
