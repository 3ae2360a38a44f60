#pragma once
// The program's main window: the status bar with its two information panes, the database
// toolbar, the text toolbar and the floating tool palette, the attribute popups hung into the
// label and database menu bars, the pending toolbar choice, and the window placement and bar
// layout kept in the settings. The frame keeps a colour table of its own, a copy of the active
// label document's, which its colour menus draw from.
#include "document/ColorTable.h"
#include "platform/Rect.h"
#include "text/TextAttributes.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwObject.h"

#include <memory>
#include <string>

class FwToolBar;
class CMainFrameMenus;

class CMainFrame : public FwMdiFrame {
    Q_OBJECT
public:
    // Bars (their resource ids) and commands of the frame.
    static constexpr uint32 IdDatabaseToolBar = 196;
    static constexpr uint32 IdTextToolBar = 198;
    static constexpr uint32 IdToolPalette = 200;
    static constexpr uint32 IdShowDatabaseToolBar = 32861;
    static constexpr uint32 IdShowTextToolBar = 32862;
    static constexpr uint32 IdShowToolPalette = 32863;
    static constexpr uint32 IdPaneDatabaseName = 34006;
    static constexpr uint32 IdPaneLabelType = 34005;

    CMainFrame();
    ~CMainFrame() override;

    int OnCreate() override;

    FwToolBar* DatabaseToolBar() const { return databaseBar_; }
    FwToolBar* TextToolBar() const { return textBar_; }
    FwToolBar* ToolPalette() const { return toolPalette_; }
    bool ToolPaletteAllowed() const { return toolPaletteAllowed_; }

    // The pending toolbar choice: a new one replaces (and deletes) the previous one.
    void SetPendingChoice(std::unique_ptr<FwObject> choice) { pendingChoice_ = std::move(choice); }
    FwObject* PendingChoice() const { return pendingChoice_.get(); }

    // Called by the child frames: build the attribute popups into the menu bar now shown (once
    // per kind and run), and switch the bars as a kind of window becomes active or not.
    void BuildLabelMenus();
    void BuildDatabaseMenus();
    bool LabelMenusBuilt() const { return labelMenusBuilt_; }
    // The submenus themselves, made when first asked for; they live as long as the frame.
    CMainFrameMenus& AttributeMenus();

    // The frame's colour table; SetColorTable copies a document's table into it (nothing for null).
    const ColorTable& GetColorTable() const { return colorTable_; }
    void SetColorTable(const ColorTable* table);
    // The text toolbar shows the record: face (the record's font id holds the installed face's
    // index), size, the style buttons (all off for a mixed or unknown style), alignment and
    // line spacing.
    void ShowTextAttributes(const TextAttributes& record);
    bool DatabaseMenusBuilt() const { return databaseMenusBuilt_; }
    void OnDatabaseFrameActivate(bool active);
    void OnLabelFrameActivate(bool active);

    // Window placement in "Window size": "Rect" ("%04d %04d %04d %04d"), "icon" and "max".
    void SaveWindowPlacement();
    void RestoreWindowPlacement();
    // The rectangle of a stored "Rect" text, kept on the screen: FirstStartRect for an empty,
    // malformed or degenerate text.
    static plat::Rect PlacementRect(const std::string& text, const plat::Rect& screen);
    // Where a main window opens that has no stored placement: most of the screen, centred
    // (10, 10, 500, 400 without a screen).
    static plat::Rect FirstStartRect(const plat::Rect& screen);
    static std::string PlacementText(const plat::Rect& rect);
    // The show command and placement flags of the stored icon and max values.
    static void PlacementShow(int icon, int max, int& showCmd, uint32& flags);

    // The help context of a command's help id (0x10000 plus its id); 0 means the help contents.
    // The program has no help file to open at it (its help commands stay grey).
    static uint32 HelpContextFor(uint32 helpId);

    void OnClose() override;

private:
    void OnFontChange();
    void ToggleBar(QWidget* bar);

    FwToolBar* databaseBar_ = nullptr;
    FwToolBar* textBar_ = nullptr;
    FwToolBar* toolPalette_ = nullptr;
    std::unique_ptr<FwObject> pendingChoice_;
    ColorTable colorTable_;
    std::unique_ptr<CMainFrameMenus> attributeMenus_;
    bool toolPaletteAllowed_ = false;
    bool databaseMenusBuilt_ = false;
    bool labelMenusBuilt_ = false;
};
