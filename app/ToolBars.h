#pragma once
// The main frame's bars: the database toolbar (find, sort and insert-field boxes between the
// record buttons), the text toolbar (face and size boxes, style, alignment, spacing, clipboard
// and arrangement buttons), the floating tool palette and the status bar's pane tips.
//
// The bars themselves are the frame's FwToolBars and FwStatusBar; these classes fill them. A box
// does not act itself: it packs the user's choice into a choice object (controls/Choices.h), makes it
// the frame's pending choice and sends its command through the frame, which routes it to the
// active view and document.
#include "platform/Types.h"

#include <QObject>
#include <memory>
#include <string>

class CFontArray;
class CFontComboBox;
class CFontSizeComboBox;
class CMainFrame;
class FwStatusBar;
class FwToolBar;
class QAction;
class QComboBox;
class QIcon;

class CToolBarDB {
public:
    static constexpr uint32 IdFindBox = 33240;
    static constexpr uint32 IdSortBox = 33243;
    static constexpr uint32 IdInsertFieldBox = 33256;
    static constexpr uint32 FirstInsertFieldCommand = 35200;

    CToolBarDB(CMainFrame& frame, FwToolBar& bar) : frame_(frame), bar_(bar) {}
    // Fills the bar (resource 196); false when a part cannot be made.
    bool CreateBar();

    void EnableControls(bool on);
    void EnableInsertField(bool on);
    // Sort box: "None", "Bulk Mail" and the sortable fields (list 2); insert-field box: list 3.
    void FillFieldLists();
    // An index outside the list (-1, -1111) leaves no entry selected.
    void SelectSortField(int32 index);
    void SelectInsertField(int32 index);
    // Entry `index` of the find box, or for -1 the text in its edit field (Windows-1252).
    void SetFindChoice(int32 index, const std::string& text);

    QComboBox* FindBox() const { return find_; }
    QComboBox* SortBox() const { return sort_; }
    QComboBox* InsertFieldBox() const { return insert_; }

private:
    void FindPicked(int index);
    void FindTyped();

    CMainFrame& frame_;
    FwToolBar& bar_;
    QComboBox* find_ = nullptr;
    QComboBox* sort_ = nullptr;
    QComboBox* insert_ = nullptr;
};

class CToolBarDraw {
public:
    static constexpr uint32 IdFontBox = 33257;
    static constexpr uint32 IdSizeBox = 33258;
    static constexpr uint32 IdBold = 33260;
    static constexpr uint32 IdItalic = 33261;
    static constexpr uint32 IdUnderlined = 33262;
    static constexpr uint32 IdAlignLeft = 33263;
    static constexpr uint32 IdJustify = 33266;
    static constexpr uint32 IdSingleSpacing = 33267;
    static constexpr uint32 IdDoubleSpacing = 33268;
    // ShowTextAttributes mask bits.
    static constexpr uint32 ShowFace = 2, ShowSize = 4, ShowBold = 8, ShowItalic = 16, ShowUnderline = 32;
    static constexpr int32 kMixed = -1111;

    CToolBarDraw(CMainFrame& frame, FwToolBar& bar) : frame_(frame), bar_(bar) {}
    // Fills the bar (resource 198) over the installed-font list; false when a part cannot be made.
    bool CreateBar(CFontArray* fonts);

    // Refills the face box, selects the first face and runs the face-picked handling.
    void FillFontList();
    void EnableFontControls(bool on);
    void ShowTextAttributes(uint32 mask, int32 faceIndex, int32 size, bool bold, bool italic, bool underline);
    // Checks 33262 + alignment (0 counts as 1); unchecks the other alignment buttons.
    void CheckAlignment(int32 alignment);
    // 33267 checked exactly for 3, 33268 exactly for 4.
    void CheckSpacing(int32 spacing);
    void SaveFontSelection();
    void RestoreFontSelection();

    CFontComboBox* FontBox() const { return font_; }
    CFontSizeComboBox* SizeBox() const { return size_; }
    QAction* Button(uint32 id) const;

private:
    void FacePicked();
    void FillSizes(int32 face);
    void SendFontChoice(uint32 command, const std::string& sizeText);

    CMainFrame& frame_;
    FwToolBar& bar_;
    CFontComboBox* font_ = nullptr;
    CFontSizeComboBox* size_ = nullptr;
    // The selection kept across a rebuild of the installed-font list.
    int32 savedFace_ = -1;
    int32 savedSizeIndex_ = -1;
    std::string savedName_;
    int32 savedType_ = 0;
    int32 savedSize_ = 0;
};

class CToolBarDrawTools {
public:
    explicit CToolBarDrawTools(FwToolBar& bar) : bar_(bar) {}
    // The twelve tool buttons 33284-33295 (resource 200).
    bool CreateBar();

private:
    FwToolBar& bar_;
};

// The status bar's tips over its two information panes (strings 34006 and 34005).
class CStatusBarTT {
public:
    explicit CStatusBarTT(FwStatusBar& bar) : bar_(bar) {}
    bool AddPaneTips();

private:
    FwStatusBar& bar_;
};

// The four fillers of one main frame, kept as a child object of the frame.
class CMainFrameBars : public QObject {
    Q_OBJECT
public:
    explicit CMainFrameBars(CMainFrame& frame);
    ~CMainFrameBars() override;
    bool Create();

    static CMainFrameBars* Of(const CMainFrame& frame);

    CToolBarDB* Database() const { return database_.get(); }
    CToolBarDraw* Text() const { return text_.get(); }

private:
    CMainFrame& frame_;
    std::unique_ptr<CToolBarDB> database_;
    std::unique_ptr<CToolBarDraw> text_;
    std::unique_ptr<CToolBarDrawTools> tools_;
    std::unique_ptr<CStatusBarTT> status_;
};

// The first `count` 16 x 15 buttons of a toolbar bitmap (resources/bitmaps/<id>.png).
QIcon ToolBarButtonIcon(uint32 bitmapId, int index);

// Fills the toolbar entries of Services() that are still empty.
void InstallToolBarServices();
