/*
 * Builds the contents of the main frame's bars and carries choices between them and the rest of
 * the program. A user's pick is packed into a choice object, left pending on the frame, and
 * followed by a command. In the other direction, services installed at the end find the frame's
 * CMainFrameBars and set boxes and buttons to match the document. Those updates use Qt calls that
 * do not emit the signals connected for user picks, so showing a state does not send it back as a
 * command. CMainFrameBars must be created before the services have any effect on a frame.
 */
#include "app/ToolBars.h"

#include "controls/AppServices.h"
#include "controls/Choices.h"
#include "app/LabelsApp.h"
#include "app/MainFrame.h"
#include "database/DatabaseFieldTable.h"
#include "document/FontArray.h"
#include "dialogs/FontComboBox.h"
#include "dialogs/FontMenu.h"
#include "platform/Cp1252.h"
#include "platform/StringTable.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwModal.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;
constexpr int kDropDownRows = 20; // 300 pixels of 15-pixel items
// The database bar's boxes are at least this wide, wider when an entry needs it.
constexpr int kBoxWidth = 105;

// The find box's five choices.
constexpr const char* kFindChoices[] = {"Find One", "Find All", "Search All Fields", "Query", "Show All Records"};

// A gap of the given width in a bar (the bar's separators as wide as the bar resource asks).
void AddGap(FwToolBar& bar, int width)
{
    auto* gap = new QWidget(&bar);
    gap->setFixedSize(width, 1);
    bar.addWidget(gap);
}

QLabel* AddLabel(FwToolBar& bar, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), &bar);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed at the text's own width plus two pixels, so the bar's layout cannot stretch the label.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + 2);
    bar.addWidget(label);
    return label;
}

// Boxes start disabled and stay so until one of the enable methods turns them on. The object name,
// such as Box followed by the id, allows a lookup by id.
template <class Box>
Box* AddBox(FwToolBar& bar, uint32 id, int width)
{
    auto* box = new Box(&bar);
    box->setObjectName(QStringLiteral("Box%1").arg(id));
    box->setFixedWidth(width);
    box->setMaxVisibleItems(kDropDownRows);
    box->setEnabled(false);
    bar.addWidget(box);
    return box;
}

// The first three characters of a size text, read as a decimal number.
int32 SizeFromText(const std::string& text) { return int32(std::atoi(text.substr(0, 3).c_str())); }

// Only the second character of the format is looked at: 'u' prints unsigned, anything else prints
// signed. The two forms give the same text for sizes of zero and up.
std::string SizeText(const char* format, int32 size)
{
    char text[16];
    if (format[1] == 'u') std::snprintf(text, sizeof text, "%u", unsigned(size));
    else std::snprintf(text, sizeof text, "%li", long(size));
    return text;
}

} // namespace

// Cuts one cell out of a horizontal strip. Index 3 takes x 48 to 63, so the strip must be at least
// 64 pixels wide; a missing or shorter strip gives an empty icon, and the button is still added.
QIcon ToolBarButtonIcon(uint32 bitmapId, int index)
{
    const QPixmap strip(QStringLiteral(":/pml/bitmaps/%1.png").arg(bitmapId));
    if (strip.isNull() || (index + 1) * kButtonWidth > strip.width()) return QIcon();
    return QIcon(strip.copy(index * kButtonWidth, 0, kButtonWidth, kButtonHeight));
}

// ---- database toolbar

bool CToolBarDB::CreateBar()
{
    AddLabel(bar_, "Find:");
    AddGap(bar_, 6);
    find_ = AddBox<QComboBox>(bar_, IdFindBox, kBoxWidth);
    find_->setEditable(true);
    find_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* c : kFindChoices) find_->addItem(QString::fromLatin1(c));
    // The box opens without a choice, although it already has entries.
    find_->setCurrentIndex(-1);
    FwFitComboToEntries(find_, kBoxWidth);
    AddGap(bar_, 12);
    AddLabel(bar_, "Sort by:");
    AddGap(bar_, 6);
    sort_ = AddBox<QComboBox>(bar_, IdSortBox, kBoxWidth);
    AddGap(bar_, 15);
    // Counts images across both button groups, independently of the ids: 33248 to 33251 take
    // images 0 to 3, then 33252 and 33254 take 4 and 5. A new button therefore shifts the images
    // of those after it.
    int button = 0;
    for (uint32 id : {33248u, 33249u, 33250u, 33251u})
        if (!bar_.AddButton(id, ToolBarButtonIcon(196, button++))) return false;
    AddGap(bar_, 14);
    for (uint32 id : {33252u, 33254u})
        if (!bar_.AddButton(id, ToolBarButtonIcon(196, button++))) return false;
    AddGap(bar_, 10);
    AddLabel(bar_, "Insert Field:");
    AddGap(bar_, 6);
    insert_ = AddBox<QComboBox>(bar_, IdInsertFieldBox, kBoxWidth);

    // QComboBox::activated and QLineEdit::textEdited fire for user actions only. The Select and
    // Set methods below rely on this, as they change the boxes without sending a command.
    QObject::connect(find_, &QComboBox::activated, find_, [this](int index) { FindPicked(index); });
    QObject::connect(find_->lineEdit(), &QLineEdit::textEdited, find_, [this] { FindTyped(); });
    QObject::connect(sort_, &QComboBox::activated, sort_, [this](int index) {
        if (index < 0) return;
        // The choice is made pending before the command goes out. The index counts the two fixed
        // entries: None is 0, Bulk Mail is 1 and the first field is 2.
        frame_.SetPendingChoice(std::make_unique<CChoosenField>(plat::ToCp1252(sort_->itemText(index)), int32(index)));
        frame_.SendCommand(IdSortBox);
    });
    QObject::connect(insert_, &QComboBox::activated, insert_, [this](int index) {
        if (index < 0) return;
        // Drops any choice left from an earlier pick, because this command carries its meaning in
        // its number alone.
        frame_.SetPendingChoice(nullptr);
        // The box's own command, which the text tool takes too: the field goes in at the caret.
        frame_.SendControlCommand(FirstInsertFieldCommand + insert_->itemData(index).toUInt());
    });
    // Has to follow the creation of both field boxes, since FillFieldLists returns early when
    // either is null.
    FillFieldLists();
    bar_.setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    return true;
}

void CToolBarDB::FindPicked(int index)
{
    const std::string text = plat::ToCp1252(index >= 0 ? find_->itemText(index) : find_->currentText());
    frame_.SetPendingChoice(std::make_unique<CChoosenFind>(text, int32(index)));
    frame_.SendCommand(IdFindBox);
}

void CToolBarDB::FindTyped()
{
    // The document sees every keystroke while the focus and caret stay in the box.
    QLineEdit* edit = find_->lineEdit();
    // Caret and selection are read before the command, because its handling may rewrite the box,
    // for instance through SetFindChoice.
    const int cursor = edit->cursorPosition();
    const int selStart = edit->selectionStart();
    const int selLength = edit->selectedText().size();
    // Index -1 marks typed text, as opposed to one of the listed choices.
    frame_.SetPendingChoice(std::make_unique<CChoosenFind>(plat::ToCp1252(edit->text()), -1));
    frame_.SendCommand(IdFindBox);
    edit->setFocus();
    if (selStart >= 0 && selLength > 0) {
        // A caret at the selection's start means it was made from right to left. With start 2 and
        // length 3 the call is setSelection(5, -3), which puts the caret back at 2.
        if (cursor == selStart) edit->setSelection(selStart + selLength, -selLength);
        else edit->setSelection(selStart, selLength);
    } else {
        edit->setCursorPosition(cursor);
    }
}

// Covers all three boxes, the insert box included, so a caller wanting a different state for that
// one must call EnableInsertField afterwards. Boxes not yet created are skipped.
void CToolBarDB::EnableControls(bool on)
{
    for (QComboBox* box : {find_, sort_, insert_})
        if (box) box->setEnabled(on);
}

void CToolBarDB::EnableInsertField(bool on)
{
    if (insert_) insert_->setEnabled(on);
}

void CToolBarDB::FillFieldLists()
{
    if (!sort_ || !insert_) return;
    sort_->clear();
    insert_->clear();
    sort_->addItem(QStringLiteral("None"));
    sort_->addItem(QStringLiteral("Bulk Mail"));
    std::string name;
    // Positions in a field list count from 1. Entries without a positive field id are left out, so
    // a row in the box need not match the position in the list.
    auto fill = [&name](QComboBox* box, int32 list) {
        const int32 n = CountFieldsInList(list);
        for (int32 p = 1; p <= n; ++p) {
            const int32 field = GetFieldIdInList(p, list);
            if (field <= 0) continue;
            GetFieldDisplayName(field, name, true, false);
            // The item data keeps the zero-based list position, unaffected by skipped entries. The
            // field at position 4 carries 3, and picking it in the insert box sends
            // FirstInsertFieldCommand + 3.
            box->addItem(plat::FromCp1252(name), uint32(p - 1));
        }
    };
    fill(sort_, 2);
    fill(insert_, 3);
    // Adding to an empty box that is not editable makes its first entry current, so the selection
    // is removed after filling.
    sort_->setCurrentIndex(-1);
    insert_->setCurrentIndex(-1);
    FwFitComboToEntries(sort_, kBoxWidth);
    FwFitComboToEntries(insert_, kBoxWidth);
}

// An index outside the list clears the selection instead of keeping an outdated one.
void CToolBarDB::SelectSortField(int32 index)
{
    if (sort_) sort_->setCurrentIndex(index >= 0 && index < sort_->count() ? index : -1);
}

void CToolBarDB::SelectInsertField(int32 index)
{
    if (insert_) insert_->setCurrentIndex(index >= 0 && index < insert_->count() ? index : -1);
}

void CToolBarDB::SetFindChoice(int32 index, const std::string& text)
{
    if (!find_) return;
    if (index == -1) {
        // Clearing the index also empties the edit field, so the text has to be set second. Other
        // indexes outside the list change nothing.
        find_->setCurrentIndex(-1);
        find_->setEditText(plat::FromCp1252(text));
    } else if (index >= 0 && index < find_->count()) {
        find_->setCurrentIndex(index);
    }
}

// ---- text toolbar

bool CToolBarDraw::CreateBar(CFontArray* fonts)
{
    font_ = AddBox<CFontComboBox>(bar_, IdFontBox, 150);
    // On failure the size box and the buttons are not created.
    if (!font_->Init(fonts, CFontComboBox::kTrueTypeMark, CFontComboBox::kTrueTypeMask, CFontComboBox::kDeviceMark,
                     CFontComboBox::kDeviceMask))
        return false;
    AddGap(bar_, 6);
    size_ = AddBox<CFontSizeComboBox>(bar_, IdSizeBox, 40);
    AddGap(bar_, 6);
    // An id of 0 stands for a separator; check tells whether the button stays pressed.
    struct Button {
        uint32 id;
        bool check;
    };
    static constexpr Button kButtons[] = {
        {33260, true}, {33261, true}, {33262, true}, {0, false}, {33263, true}, {33264, true}, {33265, true},
        {33266, true}, {0, false}, {33267, true}, {33268, true}, {0, false}, {57635, false}, {57634, false},
        {57637, false}, {0, false}, {33273, false}, {33274, false}, {33276, false}, {33278, false}, {0, false},
        {33280, false}, {33281, false}, {33474, false}};
    // Advances for real buttons only. The first three take images 0 to 2, and 33263, after the
    // separator, takes image 3.
    int image = 0;
    for (const Button& b : kButtons) {
        if (!b.id) {
            bar_.addSeparator();
            continue;
        }
        if (!bar_.AddButton(b.id, ToolBarButtonIcon(198, image++), b.check)) return false;
    }

    QObject::connect(font_, &QComboBox::activated, font_, [this] { FacePicked(); });
    QObject::connect(size_, &QComboBox::activated, size_, [this](int index) {
        if (index >= 0) SendFontChoice(IdSizeBox, plat::ToCp1252(size_->itemText(index)));
    });
    // Sends the text as it stands in the box, so a size missing from the list can be chosen too.
    QObject::connect(size_, &CFontSizeComboBox::FontSizeComboBoxEnter, size_,
                     [this] { SendFontChoice(IdSizeBox, plat::ToCp1252(size_->currentText())); });
    bar_.setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    return true;
}

QAction* CToolBarDraw::Button(uint32 id) const { return bar_.ButtonById(id); }

void CToolBarDraw::FillFontList()
{
    if (!font_) return;
    font_->Fill();
    if (font_->count() > 0) {
        font_->setCurrentIndex(0);
        // Setting the index from code emits no activated signal, so the pick is handled by hand.
        // Filling the list therefore also sends a font command for the first face.
        FacePicked();
    }
}

void CToolBarDraw::EnableFontControls(bool on)
{
    if (font_) font_->setEnabled(on);
    if (size_) size_->setEnabled(on);
}

// Leaves the box empty when there is no font list or the face reports no sizes. Clearing drops the
// chosen size, so callers that need it must read it first.
void CToolBarDraw::FillSizes(int32 face)
{
    size_->clear();
    std::vector<int32> sizes;
    if (font_->List() && font_->List()->GetFaceSizes(face, sizes))
        for (int32 s : sizes) size_->addItem(QString::fromLatin1(SizeText("%li", s)));
}

void CToolBarDraw::FacePicked()
{
    const int32 face = font_->currentIndex();
    if (face < 0) return;
    // Keep the chosen size when the new face has it, else take the face's first size.
    const std::string kept = plat::ToCp1252(size_->currentText()).substr(0, 255);
    FillSizes(face);
    const int match = size_->findText(plat::FromCp1252(kept), Qt::MatchExactly);
    // If 12 was chosen and the new face has 8, 10 and 12, it stays at 12; if the face has only 10
    // and 14, it becomes 10. Without any sizes nothing is selected.
    size_->setCurrentIndex(match >= 0 ? match : size_->count() > 0 ? 0 : -1);
    SendFontChoice(IdFontBox, plat::ToCp1252(size_->currentText()));
}

// Each command carries the whole font state: face, size and the three style buttons. The command
// id tells which box caused it. Without a valid face the name and type keep their initial values,
// and faceIndex holds the box's index.
void CToolBarDraw::SendFontChoice(uint32 command, const std::string& sizeText)
{
    auto choice = std::make_unique<CFontChoosen>();
    const int32 face = font_->currentIndex();
    CFontArray* list = font_->List();
    if (face >= 0 && list && list->IsValidIndex(face)) {
        std::string name;
        list->GetFaceName(face, name);
        choice->SetFaceName(name);
        choice->fontType = list->Face(face).fontType;
    }
    choice->faceIndex = face;
    // Empty text gives 0, and only the first three characters count, so 999 is the largest size
    // that can be sent.
    choice->size = SizeFromText(sizeText);
    auto checked = [this](uint32 id) -> uint8 {
        QAction* a = Button(id);
        return a && a->isChecked() ? 1 : 0;
    };
    choice->bold = checked(IdBold);
    choice->italic = checked(IdItalic);
    choice->underline = checked(IdUnderlined);
    frame_.SetPendingChoice(std::move(choice));
    frame_.SendCommand(command);
}

// The mask selects which parts are updated. The face comes before the size, because FillSizes
// rebuilds the list in which the size is then looked up.
void CToolBarDraw::ShowTextAttributes(uint32 mask, int32 faceIndex, int32 size, bool bold, bool italic,
                                      bool underline)
{
    if (!font_ || !size_) return;
    if (mask & ShowFace) {
        // A size of -1 blanks the face box as well, whereas kMixed blanks only the size.
        if (faceIndex >= 0 && faceIndex < font_->count() && size != -1) {
            font_->setCurrentIndex(faceIndex);
            FillSizes(faceIndex);
        } else {
            font_->setCurrentIndex(-1);
        }
    }
    if (mask & ShowSize) {
        if (size == -1 || size == kMixed) {
            size_->setCurrentIndex(-1);
            size_->setEditText(QString());
        } else {
            const QString text = QString::fromLatin1(SizeText("%u", size));
            const int match = size_->findText(text, Qt::MatchExactly);
            if (match >= 0) {
                size_->setCurrentIndex(match);
            } else {
                // A size the face does not list is shown as free text. The index is cleared first,
                // since doing so empties the edit field.
                size_->setCurrentIndex(-1);
                size_->setEditText(text);
            }
        }
    }
    auto check = [this](uint32 id, bool on) {
        if (QAction* a = Button(id)) a->setChecked(on);
    };
    if (mask & ShowBold) check(IdBold, bold);
    if (mask & ShowItalic) check(IdItalic, italic);
    if (mask & ShowUnderline) check(IdUnderlined, underline);
}

void CToolBarDraw::CheckAlignment(int32 alignment)
{
    // Alignment 1 maps to the id straight after IdUnderlined, 2 to the next and so on, with 0
    // treated as 1. The alignment ids must therefore keep their order behind IdUnderlined. A
    // result outside the group unchecks all its buttons.
    const uint32 chosen = IdUnderlined + uint32(alignment == 0 ? 1 : alignment);
    for (uint32 id = IdAlignLeft; id <= IdJustify; ++id)
        if (QAction* a = Button(id)) a->setChecked(id == chosen);
}

void CToolBarDraw::CheckSpacing(int32 spacing)
{
    // Spacing 3 checks the single button and 4 the double one; any other value unchecks both.
    if (QAction* a = Button(IdSingleSpacing)) a->setChecked(spacing == 3);
    if (QAction* a = Button(IdDoubleSpacing)) a->setChecked(spacing == 4);
}

// Call before the installed fonts change, with RestoreFontSelection after it. Name and type are
// kept beside the index, because the same face may stand at another index once the list is
// refilled.
void CToolBarDraw::SaveFontSelection()
{
    if (!font_) return;
    savedFace_ = font_->currentIndex();
    savedSizeIndex_ = size_->currentIndex();
    savedName_.clear();
    savedType_ = 0;
    CFontArray* list = font_->List();
    if (list && list->IsValidIndex(savedFace_)) {
        list->GetFaceName(savedFace_, savedName_);
        savedType_ = list->Face(savedFace_).fontType;
    }
    // Needed for a typed size, which has no index in the list to restore.
    savedSize_ = SizeFromText(plat::ToCp1252(size_->currentText()));
}

void CToolBarDraw::RestoreFontSelection()
{
    if (!font_) return;
    font_->Fill();
    CFontArray* list = font_->List();
    const int32 face = savedFace_ >= 0 && list ? list->FindFace(savedName_, savedType_) : -1;
    // Nothing was saved, or the face is gone. The first face is then taken like a user's pick,
    // which sends a command; a face that is found again only has its boxes set.
    if (face < 0) {
        if (font_->count() > 0) {
            font_->setCurrentIndex(0);
            FacePicked();
        }
    } else {
        font_->setCurrentIndex(face);
        FillSizes(face);
        // A negative saved index means the size was typed or blank, so the number is written back
        // as text. A saved index past the end of the new list selects nothing.
        if (savedSizeIndex_ < 0) {
            size_->setCurrentIndex(-1);
            size_->setEditText(QString::fromLatin1(SizeText("%u", savedSize_)));
        } else {
            size_->setCurrentIndex(savedSizeIndex_ < size_->count() ? savedSizeIndex_ : -1);
        }
    }
    // Uses up the saved selection: another restore without a save falls back to the first face.
    savedFace_ = savedSizeIndex_ = -1;
    savedName_.clear();
    savedType_ = 0;
}

// ---- tool palette

bool CToolBarDrawTools::CreateBar()
{
    // Ids and images run in step: 33284 takes image 0 and 33295 takes image 11. All twelve buttons
    // are checkable.
    for (uint32 i = 0; i < 12; ++i)
        if (!bar_.AddButton(33284 + i, ToolBarButtonIcon(200, int(i)), true)) return false;
    bar_.setAllowedAreas(Qt::AllToolBarAreas);
    return true;
}

// ---- status bar tips

bool CStatusBarTT::AddPaneTips()
{
    for (uint32 id : {CMainFrame::IdPaneDatabaseName, CMainFrame::IdPaneLabelType}) {
        QWidget* pane = bar_.PaneWidget(bar_.CommandToIndex(id));
        if (!pane) return false;
        // The pane's command id is also the id of its tip's string, so the two must stay equal.
        pane->setToolTip(plat::FromCp1252(plat::ResString(id)));
    }
    return true;
}

// ---- the frame's set

CMainFrameBars::CMainFrameBars(CMainFrame& frame) : QObject(&frame), frame_(frame)
{
    // Of() finds the object by this name among the frame's direct children. As a child it is
    // deleted along with the frame.
    setObjectName(QStringLiteral("MainFrameBars"));
}

CMainFrameBars::~CMainFrameBars() = default;

CMainFrameBars* CMainFrameBars::Of(const CMainFrame& frame)
{
    return frame.findChild<CMainFrameBars*>(QStringLiteral("MainFrameBars"), Qt::FindDirectChildrenOnly);
}

bool CMainFrameBars::Create()
{
    // All three tool bars must already exist in the frame. After a false return the object remains
    // its child, possibly with only some bars filled, which is why many of the methods test their
    // boxes for null.
    if (!frame_.DatabaseToolBar() || !frame_.TextToolBar() || !frame_.ToolPalette()) return false;
    database_ = std::make_unique<CToolBarDB>(frame_, *frame_.DatabaseToolBar());
    text_ = std::make_unique<CToolBarDraw>(frame_, *frame_.TextToolBar());
    tools_ = std::make_unique<CToolBarDrawTools>(*frame_.ToolPalette());
    if (!database_->CreateBar() || !text_->CreateBar(&InstalledFonts()) || !tools_->CreateBar()) return false;
    // A frame without a status bar is accepted; one that lacks either of the two panes is not.
    if (FwStatusBar* status = frame_.StatusBar()) {
        status_ = std::make_unique<CStatusBarTT>(*status);
        if (!status_->AddPaneTips()) return false;
    }
    return true;
}

void InstallToolBarServices()
{
    // Entries already set are kept, so a replacement has to be installed before this call.
    AppServices& s = Services();
    // The bars are looked up at each call instead of being captured, so the services still work
    // after the contents are created anew. A frame without them gives null and the call does
    // nothing.
    auto db = [](CMainFrame& f) {
        CMainFrameBars* b = CMainFrameBars::Of(f);
        return b ? b->Database() : nullptr;
    };
    auto text = [](CMainFrame& f) {
        CMainFrameBars* b = CMainFrameBars::Of(f);
        return b ? b->Text() : nullptr;
    };
    if (!s.createFontPopupWindow)
        s.createFontPopupWindow = [] {
            CreateFontPopupWindow(fontlist::kChoiceCommand, CFontComboBox::kTrueTypeMark, CFontComboBox::kTrueTypeMask,
                                  CFontComboBox::kDeviceMark, CFontComboBox::kDeviceMask, fontlist::kCurrentMark);
        };
    if (!s.destroyFontPopupWindow) s.destroyFontPopupWindow = [] { DestroyFontPopupWindow(); };
    if (!s.createToolBarContents)
        s.createToolBarContents = [](CMainFrame& f) {
            // The old set must go first, or Of() could go on finding it. Deleting null on the
            // first creation is harmless, and the frame owns the new object.
            delete CMainFrameBars::Of(f);
            return (new CMainFrameBars(f))->Create();
        };
    if (!s.fillFontList)
        s.fillFontList = [text](CMainFrame& f) {
            if (CToolBarDraw* t = text(f)) t->FillFontList();
        };
    if (!s.saveFontSelection)
        s.saveFontSelection = [text](CMainFrame& f) {
            if (CToolBarDraw* t = text(f)) t->SaveFontSelection();
        };
    if (!s.restoreFontSelection)
        s.restoreFontSelection = [text](CMainFrame& f) {
            if (CToolBarDraw* t = text(f)) t->RestoreFontSelection();
        };
    if (!s.enableToolBarControls)
        s.enableToolBarControls = [db, text](CMainFrame& f, bool databaseActive, bool active) {
            CToolBarDB* d = db(f);
            CToolBarDraw* t = text(f);
            if (databaseActive) {
                if (d) d->EnableControls(active);
                // Must follow EnableControls, which would otherwise leave the insert box enabled.
                if (d) d->EnableInsertField(false);
                if (t) t->EnableFontControls(false);
            } else {
                // When no database is active and active is false, the find and sort boxes keep
                // their state, while the insert box and the font boxes are disabled.
                if (active && d) d->EnableControls(false);
                if (d) d->EnableInsertField(active);
                if (t) t->EnableFontControls(active);
            }
        };
    if (!s.fillFieldLists)
        s.fillFieldLists = [db](CMainFrame& f) {
            if (CToolBarDB* d = db(f)) d->FillFieldLists();
        };
    if (!s.selectSortField)
        s.selectSortField = [db](CMainFrame& f, int32 index) {
            if (CToolBarDB* d = db(f)) d->SelectSortField(index);
        };
    if (!s.selectInsertField)
        s.selectInsertField = [db](CMainFrame& f, int32 index) {
            if (CToolBarDB* d = db(f)) d->SelectInsertField(index);
        };
    if (!s.setFindChoice)
        s.setFindChoice = [db](CMainFrame& f, int32 index, const std::string& t) {
            if (CToolBarDB* d = db(f)) d->SetFindChoice(index, t);
        };
    // The database document's own calls, which know no frame: the program's main frame.
    auto mainFrame = []() -> CMainFrame* { return CLabelsApp::Get() ? CLabelsApp::Get()->MainFrame() : nullptr; };
    if (!s.setDbSortChoice)
        s.setDbSortChoice = [mainFrame](int32 item) {
            // Goes through the service entry, not straight to the bar, so a replaced
            // selectSortField is respected. It does nothing while there is no application or main
            // frame.
            if (CMainFrame* f = mainFrame(); f && Services().selectSortField) Services().selectSortField(*f, item);
        };
    if (!s.setDbFindChoice)
        s.setDbFindChoice = [mainFrame](int32 choice) {
            // The text is empty, so choice -1 blanks the find box.
            if (CMainFrame* f = mainFrame(); f && Services().setFindChoice) Services().setFindChoice(*f, choice, {});
        };
    if (!s.fillDbFieldLists)
        s.fillDbFieldLists = [mainFrame] {
            if (CMainFrame* f = mainFrame(); f && Services().fillFieldLists) Services().fillFieldLists(*f);
        };
    if (!s.enableInsertField)
        s.enableInsertField = [db](CMainFrame& f, bool on) {
            if (CToolBarDB* d = db(f)) d->EnableInsertField(on);
        };
    if (!s.enableFontControls)
        s.enableFontControls = [text](CMainFrame& f, bool on) {
            if (CToolBarDraw* t = text(f)) t->EnableFontControls(on);
        };
    if (!s.showTextAttributes)
        s.showTextAttributes = [text](CMainFrame& f, int32 face, int32 size, int32 style, int32 alignment,
                                      int32 spacing) {
            CToolBarDraw* t = text(f);
            if (!t) return;
            // A style of -1 or kMixed shows all three buttons unchecked. Otherwise bit 1 is bold,
            // 2 italic and 4 underline, so style 5 checks bold and underline.
            const bool known = style != -1 && style != CToolBarDraw::kMixed;
            t->ShowTextAttributes(0xFFFFFFFFu, face, size, known && (style & 1), known && (style & 2),
                                  known && (style & 4));
            t->CheckAlignment(alignment);
            t->CheckSpacing(spacing);
        };
}
