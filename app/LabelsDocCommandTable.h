#pragma once
// The label document's command table: one row per command id or id range, each with the rule
// that enables it, the rule that checks it and the action it runs. The rules are pure functions
// of a small state record gathered from the document (current tool, the selection's kind and
// count, whether a text box is being edited, the command flags, the attribute copies, the page
// count and a few switches), so the whole table can be checked without a window.
//
// A row without an enable rule is enabled by the framework because it has a handler; a row
// without an action registers only its update (the item carries a popup, or another part of the
// program handles the command). For a popup entry the framework asks the rule of the popup's
// first item, so the "(popup)" rules need no code of their own.
#include "document/ToolRecords.h"
#include "document/LabelPrefs.h"
#include "platform/Types.h"

#include <memory>
#include <span>

class CLabelsDoc;
class CLTxtMng;
class CMainFrame;
class CStdFontMenu;
class FwMenu;
class QWidget;
class TextEngineHost;

// What the rules read.
struct DocCommandState {
    static constexpr int32 kFirstFlag = 130;
    static constexpr int32 kFlagCount = 5; // 130-134

    int16 tool = -1;          // current tool number, -1 none
    int16 kind = 0;           // the selection's frame kind (with tool 0)
    int32 selected = 0;       // frames selected (with tool 0)
    bool textBoxActive = false; // tool 1 with a text box being edited
    uint32 flags[kFlagCount] = {};
    GraphicAttributes graphic;
    TextAttributes text;      // the text attribute copy with the document's working values
    int32 faceIndex = -1;     // the installed face of the copy's font, -1 none
    int32 pageCount = 0;
    bool modified = false;
    bool database = false;    // a current database exists
    bool showGuides = false;
    bool showNonprinting = false;

    uint32 Flag(int32 index) const
    {
        const int32 i = index - kFirstFlag;
        return i >= 0 && i < kFlagCount ? flags[i] : 0;
    }
};

using CommandRule = bool (*)(const DocCommandState& state, uint32 id);
using CommandAction = void (*)(CLabelsDoc& document, uint32 id);

struct DocCommandRow {
    uint32 first = 0;
    uint32 last = 0;
    CommandRule enabled = nullptr; // null: enabled through its handler
    CommandRule checked = nullptr; // null: no check mark
    CommandAction action = nullptr; // null: update only
};

std::span<const DocCommandRow> DocCommandRows();
// The row holding the id, or null.
const DocCommandRow* FindDocCommandRow(uint32 id);

struct CommandOutcome {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandOutcome&) const = default;
};
// What the table makes of an id in a state: an id with no row is disabled (no handler), a row
// without an enable rule is enabled when it has an action.
CommandOutcome EvaluateDocCommand(const DocCommandState& state, uint32 id);

// The state of a document as the rules see it.
DocCommandState GatherCommandState(const CLabelsDoc& document);

// The document's text host (null when the document has none); its text engine is
// DocumentTextEngine (document/LabelsDoc.h).
TextEngineHost* DocumentTextHost(const CLabelsDoc* document);
// The text tool is current and edits a text box.
bool IsTextBoxActive(const CLabelsDoc& document);
// The window the document's dialogs open over (null without a view).
QWidget* DocumentDialogParent(const CLabelsDoc* document);
// The application's main frame (null without the application or before its frame exists).
CMainFrame* MainFrameOfApp();

// The text tool's context menu (536) with its "Font" item opening the font list: the loaded
// menu and the font menu it shows, which must live while the menu is shown. Null members when
// the menu could not be loaded.
struct TextContextMenu {
    TextContextMenu();
    ~TextContextMenu();
    TextContextMenu(TextContextMenu&&) noexcept;
    TextContextMenu& operator=(TextContextMenu&&) noexcept;
    std::unique_ptr<FwMenu> menu;
    std::unique_ptr<CStdFontMenu> font;
};
inline constexpr uint32 kTextContextMenuId = 536;
TextContextMenu LoadTextContextMenu();

// ---- the values the command ids carry
// Text > Size items 33443-33458 in points; 0 for any other id.
int32 FontSizeOfCommand(uint32 id);
// Line Width items by their labels: 32945 1, 32946 2, 32948 4, 32949 8, 32950 12; -1 otherwise.
int32 LineWidthOfCommand(uint32 id);
// A size within 6 to 400 points.
int32 ClampFontSize(int32 points);
// Larger (+2) and Smaller (-2): a mixed size counts as 12, the sum wraps as 16 bits and is then
// held within 6 to 400.
int32 SteppedFontSize(int32 stored, int32 delta);
// A type style toggle of one bit: the style to apply and its change mask (the bit, plus 0x4000
// when it is now set). An unknown style (-1, -1111) counts as 0.
void ToggledTypeStyle(int32 stored, int32 bit, int32* style, int32* mask);
// A choice of the current value turns it off (vertical position, line spacing).
inline int32 ToggledValue(int32 stored, int32 chosen) { return chosen == stored ? 0 : chosen; }
// Where the Other value dialog starts: the value, or the minimum when the value lies outside the
// range (mixed sizes and shades, an absent width).
int32 OtherDialogStart(int32 value, int32 minimum, int32 maximum);
// The page Insert Page inserts after: position 0 "Into the beginning", 1 "Before page", 2 "After
// page", 3 "Into the end".
int32 InsertionPointFor(int32 position, int32 page, int32 pageCount);

// What a change of the preferences asks for: the page loaded again (the pasteboard's size), the
// stories reflowed (small caps, superscript and subscript sizes, tab width, justification, line
// ends), the sheet repainted (guide colour, the unprintable area's colour, guides in back).
struct PreferenceFollowUp {
    bool reload = false;
    bool reflow = false;
    bool repaint = false;
    bool operator==(const PreferenceFollowUp&) const = default;
};
PreferenceFollowUp ComparePreferences(const LabelDefaults& before, const LabelDefaults& after);
