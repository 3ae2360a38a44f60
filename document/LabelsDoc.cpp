/*
 * Runs a label document: it builds and tears down the managers of pages, stories, frames and
 * printing, turns a label type into whole-point settings, and keeps the window in step with the
 * page shown. Document coordinates become screen coordinates through the zoom ratio that currPage_
 * holds. Work that changes the page table under the shown page first lets go of its frames with
 * ClosePage, then changes the table, then calls ShowPage and repaints. The view, the window hooks
 * and the managers can be null, so the methods test them before use.
 */
#include "document/LabelsDoc.h"

#include "document/Autosave.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelDocWindows.h"
#include "document/LabelViewLink.h"
#include "document/LogFontArray.h"
#include "document/Pages.h"
#include "document/PasteboardFrames.h"
#include "document/PrintDoc.h"
#include "document/QuickAddressStore.h"
#include "document/StoryTable.h"
#include "document/UndoHolder.h"
#include "support/AlertMessages.h"
#include "support/TFileMng.h"
#include "text/Sheet.h"

#include <algorithm>
#include <cstring>

namespace {

// A new object, or null when memory ran out (the owner goes on without it).
template <typename T, typename... A>
std::unique_ptr<T> MakePart(A&&... args)
{
    // Just the lack of memory is turned into null; another exception from a constructor passes on
    // to the caller.
    try {
        return std::make_unique<T>(std::forward<A>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

CLabelsDoc::CLabelsDoc()
{
    ClearPathSpec(&pathSpec_);
    InitDocViewState(&viewState_);
    state_ = kStateConstructed;
    // The parts are made before the attach hook runs, so the hook receives a document that already
    // has them.
    CreateDocumentParts();
    // The tools and the commands of the windows, when the program has them.
    if (DocWindows().attach) DocWindows().attach(*this);

    OnUpdate(IdLabelTypePane, [this](FwCmdUI& ui) { OnUpdateLabelType(ui); });
}

LabelViewLink* ViewOf(const LabelOfFrames* label) { return label ? label->View() : nullptr; }

TextToolLink* CLabelsDoc::TextTool() const { return DocWindows().textTool ? DocWindows().textTool(*this) : nullptr; }

void CLabelsDoc::CreateDocumentParts()
{
    version_ = kVersion;
    ClearPathSpec(&pathSpec_);
    undoTool_ = nullptr;
    labelFile_ = kInvalidFileHandle;
    showGuides = 1;
    snapToGuides = 0;
    showNonprinting = 1;
    pageFlag = 0;
    printing = 0;
    previewing = 0;
    sheetDrawing = 255;
    LoadLabelDefaults(&defaults_);
    // The managers, in their order of creation.
    swap_ = MakePart<CTFileMng>();
    currPage_ = MakePart<CCurrPageMng>(this);
    pages_ = MakePart<CDPages>(this);
    // Stories and frames are handed the raw pointer of swap_, so swap_ has to be created before
    // them and destroyed after them.
    stories_ = MakePart<CGTxtMng>(nullptr, swap_.get());
    pasteboard_ = MakePart<CPasteboardFrames>(this);
    // The style sheet holds the one style "Normal"; it is not stored in the label file.
    sheet_ = MakePart<CSheet>();
    frames_ = MakePart<CFrames>(this, swap_.get());
    if (frames_) {
        // The pasteboard and the story table exist by now if memory allowed; frames_ gets plain
        // pointers and does not own them.
        frames_->SetPasteboard(pasteboard_.get());
        frames_->SetStoryTable(stories_.get());
    }
    fonts_ = MakePart<CLogFontArray>();
    printDoc_ = MakePart<CPrintDoc>(this);
}

CLabelsDoc::~CLabelsDoc()
{
    // Detaching comes first, while the managers that the windows may still refer to are alive.
    if (DocWindows().detach) DocWindows().detach(*this);
    // An undo step can hold frames, so it is cleared before the frame table goes. The tool itself
    // is not owned here.
    if (undoTool_) undoTool_->ClearUndo();
    undoTool_ = nullptr;
    // A document can go without closing (a failed new or open): its timer must not outlive it.
    StopAutosave(this);
    if (labelFile_ != kInvalidFileHandle) CloseFileHandle(labelFile_);
    labelFile_ = kInvalidFileHandle;
    SaveSharedQuickAddressDefaults();
    // The view learns of the end while the document's parts still exist; it is not owned, so the
    // pointer is merely dropped.
    if (view_) view_->DocumentGone();
    view_ = nullptr;
    printDoc_.reset();
    // The frame table deletes the frames the other parts list.
    if (pasteboard_) pasteboard_->Clear();
    // frames_ was given pointers to the pasteboard, the stories and the swap file, so it is
    // destroyed ahead of all three.
    frames_.reset();
    fonts_.reset();
    sheet_.reset();
    pasteboard_.reset();
    stories_.reset();
    pages_.reset();
    currPage_.reset();
    swap_.reset(); // closes the swap file, which removes it
}

bool CLabelsDoc::OnNewDocument()
{
    if (!FwDocument::OnNewDocument()) return false;
    PathSpec program;
    GetProgramPathSpec(&program);
    // A document cannot start without its swap file: a missing manager or a nonzero code makes the
    // whole creation fail.
    if (!swap_ || swap_->CreateSwapFile(&program) != 0) return false;
    const TLabel_2* pending = DocWindows().pendingLabelType ? DocWindows().pendingLabelType() : nullptr;
    // Without a pending type the default label applies: 2.0 x 3.5 inches, which become 144 x 252
    // points.
    ApplyLabelType(pending ? *pending : TLabel_2{});
    // These steps depend on the settings made by ApplyLabelType: the page count for the first
    // pages, and the label size for the pasteboard. PrepareFirstPage comes after the pages exist
    // because it clamps to their count.
    AddInitialPages();
    ComputePasteboard(false);
    UpdatePrintableMargins();
    PrepareFirstPage(settings_.firstPageNumber);
    // The state changes last, so a failure above leaves the document in its earlier state.
    state_ = kStateNew;
    return true;
}

bool CLabelsDoc::SaveModified() { return FwDocument::SaveModified(); }

void CLabelsDoc::SetPathName(const std::string& path, bool addToRecentFiles)
{
    FwDocument::SetPathName(path, addToRecentFiles);
    // The framework keeps the path made absolute; the view-state key needs that form.
    if (MakePathSpec(PathName().c_str(), &pathSpec_) != 0) ClearPathSpec(&pathSpec_);
}

bool CLabelsDoc::SetUndoTool(UndoHolder* tool)
{
    // A tool that is replaced, or dropped by passing null, gives up its pending step; setting the
    // same tool again keeps the step.
    if (undoTool_ && undoTool_ != tool) undoTool_->ClearUndo();
    undoTool_ = tool;
    return true;
}

void CLabelsDoc::SetRulerUnits(int16 horizontal, int16 vertical)
{
    // The units are recorded before the view is tested, so they hold even for a document without a
    // window. The vertical unit is kept in the defaults alone.
    settings_.horizontalRulerUnit = horizontal;
    defaults_.horizontalMeasure = horizontal;
    defaults_.verticalMeasure = vertical;
    if (!view_) return;
    // One settings object serves both rulers. The mask restricts the change to the unit, so the
    // other members of this fresh object do not overwrite the rulers' values.
    RulerSettings s;
    s.unit = horizontal;
    view_->SetRulerSettings(false, LabelViewLink::kRulerUnit, s);
    s.unit = vertical;
    view_->SetRulerSettings(true, LabelViewLink::kRulerUnit, s);
}

int32 CLabelsDoc::GetRulerOriginX() const
{
    RulerSettings s;
    // Without a view or a ruler s stays as it was constructed, and its initial origin is the
    // result.
    if (view_) view_->GetRulerSettings(false, &s);
    return plat::TruncToInt32(s.origin);
}

int32 CLabelsDoc::GetRulerOriginY() const
{
    RulerSettings s;
    if (view_) view_->GetRulerSettings(true, &s);
    return plat::TruncToInt32(s.origin);
}

void CLabelsDoc::OnUpdateSave(FwCmdUI& ui) { ui.Enable(IsModified()); }

void CLabelsDoc::OnUpdateLabelType(FwCmdUI& ui)
{
    // The text comes from the label's own fields, not from settings_.displayName, which is cut to
    // the width of its field.
    std::string text(plat::SlotText(label_.itemNumber));
    text += "  ";
    text += plat::SlotText(label_.name);
    if (text.size() > 255) text.resize(255);
    ui.SetText(text);
}

void CLabelsDoc::ApplyLabelType(const TLabel_2& label)
{
    // The factor converts the label's unit to points; a unit outside the table counts as points.
    const double k = UnitPointsPerUnit(label.unit);
    // Fractions of a point are dropped: 5 centimeters are 141.58 points and become 141.
    auto points16 = [k](double v) { return int16(plat::TruncToInt32(k * v)); };
    settings_.labelHeight = points16(label.height);
    settings_.labelWidth = points16(label.width);
    settings_.leftMargin = points16(label.leftMargin);
    settings_.topMargin = points16(label.topMargin);
    // A label type says nothing about pages, so the page settings go back to one page, numbered 1,
    // with spread and page option off.
    settings_.firstPageNumber = 1;
    settings_.initialPageCount = 1;
    settings_.reserved24 = 0;
    settings_.spread = 0;
    settings_.pageOption = 0;
    settings_.overflowCount = 0;
    settings_.overflowSwitch1 = 0;
    settings_.overflowSwitch2 = 0;
    settings_.horizontalRulerUnit = 0;
    // The counts are 32-bit in the label and 16-bit here. Clamping first turns 40000 into 32767
    // instead of a negative number.
    settings_.across = int16(std::clamp<int32>(label.across, INT16_MIN, INT16_MAX));
    settings_.down = int16(std::clamp<int32>(label.down, INT16_MIN, INT16_MAX));
    settings_.verticalSpacing = points16(label.verticalSpacing);
    settings_.horizontalSpacing = points16(label.horizontalSpacing);
    // The display name is cut as a whole to its field.
    label.GetDisplayName(settings_.displayName, kLabelDisplayNameSize - 1);
    // label_ keeps the lengths in their own unit and precision beside the whole-point settings;
    // GetCellRectAt and UpdatePrintableMargins work from it.
    label_.Copy(label);
    defaults_.horizontalMeasure = settings_.horizontalRulerUnit;
    defaults_.verticalMeasure = settings_.horizontalRulerUnit;
}

void CLabelsDoc::RefreshAfterLabelSetup()
{
    // The new label values must already be in settings_ and label_ when this is called. The page
    // number is taken before ClosePage unloads the page it belongs to.
    const int16 shown = GetCurrentPageNumber();
    ClosePage();
    defaults_.horizontalMeasure = settings_.horizontalRulerUnit;
    defaults_.verticalMeasure = settings_.horizontalRulerUnit;
    // The pasteboard is computed before the scroll sizes, which are derived from it.
    ComputePasteboard(false);
    UpdateScrollSizes();
    if (pages_) pages_->RenumberPages();
    // When no page was shown, the first one is; ShowPage clamps a number that lies outside the
    // pages.
    ShowPage(shown == kNoPageNumber ? settings_.firstPageNumber : shown, true);
    CenterView(false);
    RepaintAll();
    UpdatePrintableMargins();
    SetModifiedFlag(true);
}

TLabel_2& CLabelsDoc::CopyLabelType(TLabel_2& out) const
{
    out.Copy(label_);
    return out;
}

void CLabelsDoc::ComputePasteboard(bool fit)
{
    const int32 w = settings_.labelWidth;
    const int32 h = settings_.labelHeight;
    int32 width = PasteboardLength(w, defaults_.pasteboardWidthPercent);
    const int32 height = PasteboardLength(h, defaults_.pasteboardHeightPercent);
    // The label is centred on the pasteboard: with a width of 400 and a label of 144, x is (400 -
    // 144) / 2 = 128.
    const int32 x = (width - w) >> 1;
    const int32 y = (height - h) >> 1;
    // The spread is added after x is known, so the outer margins stay equal. In the same example
    // the width becomes 544, the cells run from 128 to 272 and from 272 to 416, and 128 remain on
    // the right. The cap keeps the width within its 16-bit field.
    if (settings_.spread) width = std::min(width + w, 32767);
    settings_.pasteboardWidth = int16(width);
    settings_.pasteboardHeight = int16(height);
    settings_.cellRect[0] = plat::Rect{x, y, x + w, y + h};
    settings_.cellRect[1] = settings_.cellRect[0];
    settings_.cellRect[1].Offset(w, 0);
    if (currPage_) currPage_->SetCellRects(settings_.cellRect[0], settings_.cellRect[1]);
    // Fitting comes last because SetZoomLevel sets the scroll sizes from the new pasteboard.
    if (fit) SetZoomLevel(kZoomFit, false);
}

void CLabelsDoc::UpdatePrintableMargins()
{
    // The margins derive from label_, so they have to be computed again after the label type
    // changes.
    const plat::Rect m = ComputePrintableMargins(label_);
    settings_.nonprintLeft = m.left;
    settings_.nonprintTop = m.top;
    settings_.nonprintRight = m.right;
    settings_.nonprintBottom = m.bottom;
}

void CLabelsDoc::GetPasteboardRect(plat::Rect* rect) const
{
    *rect = plat::Rect{0, 0, settings_.pasteboardWidth, settings_.pasteboardHeight};
}

void CLabelsDoc::GetWorkRects(DoubleRect* cell, DoubleRect* pasteboard) const
{
    plat::Rect board;
    GetPasteboardRect(&board);
    DocToScreenRect(&board);
    if (pasteboard) pasteboard->SetFromRect(board);
    // With no page shown, cell is left as the caller passed it.
    const int16 side = GetShownSide(1);
    if (cell && side >= 0) {
        plat::Rect r = settings_.cellRect[side & 1];
        DocToScreenRect(&r);
        cell->SetFromRect(r);
    }
}

int32 CLabelsDoc::GetLabelCellRect(plat::Rect* rect, int32 side) const
{
    // The result is an error code, not a flag: 0 means the rectangle was filled, and 1 comes with
    // an emptied rectangle.
    if (side != 0 && side != 1) {
        ShowInfoAlert("GetBoundPG Error -1", 0);
        rect->SetEmpty();
        return 1;
    }
    *rect = settings_.cellRect[side];
    return 0;
}

void CLabelsDoc::UpdateCellOrigin()
{
    const int16 side = GetShownSide(1);
    // Without a shown page there is no cell to measure from, so the origin is zero.
    if (side < 0) {
        settings_.cellOriginX = settings_.cellOriginY = 0;
        return;
    }
    // In a spread the origin is that of the left cell, whichever side shows a page.
    const plat::Rect& cell = settings_.cellRect[settings_.spread ? 0 : (side & 1)];
    settings_.cellOriginX = cell.left;
    settings_.cellOriginY = cell.top;
}

plat::Rect CLabelsDoc::GetCellRectAt(int32 column, int32 row) const
{
    return CellRectAt(label_, settings_.labelWidth, settings_.labelHeight, column, row);
}

int32 CLabelsDoc::PageAtPoint(plat::Point viewPoint, plat::Point* point) const
{
    plat::Point p = viewPoint;
    ScreenToDocPoint(&p);
    // The caller gets the document point even on a miss; a hit replaces it below with the point
    // relative to the cell.
    if (point) *point = p;
    const int16 side = GetShownSide(1);
    if (side < 0) return 0;
    const plat::Rect& cell = settings_.cellRect[side & 1];
    if (!cell.Contains(p)) return 0;
    // A document point of 150, 140 in a cell whose corner is 128, 120 becomes 22, 20. The return
    // value 1 means a hit and is not a page number.
    if (point) *point = plat::Point{p.x - cell.left, p.y - cell.top};
    return 1;
}

bool CLabelsDoc::GetZoom(int16* numerator, int16* denominator, int16* level) const
{
    // On false the three outputs are left untouched.
    if (!currPage_) return false;
    currPage_->GetZoom(numerator, denominator, level);
    return true;
}

int32 CLabelsDoc::DocToScreenValue(int32 v) const { return ScaleToScreen(v, currPage_ ? currPage_->Zoom() : ZoomRatio{}); }

double CLabelsDoc::DocToScreenReal(double x) const
{
    // The division is done right here, so the ratio first goes through UsableZoom; the
    // whole-number conversions leave that to ScaleToScreen. The result keeps its fraction.
    const ZoomRatio z = UsableZoom(currPage_ ? currPage_->Zoom() : ZoomRatio{});
    return z.numerator * x / z.denominator;
}

void CLabelsDoc::DocToScreenPoint(plat::Point* p) const
{
    p->x = DocToScreenValue(p->x);
    p->y = DocToScreenValue(p->y);
}

void CLabelsDoc::DocToScreenRect(plat::Rect* r) const
{
    // The edges are scaled one by one instead of scaling a width, so two rectangles that share an
    // edge in the document share it on the screen too.
    r->left = DocToScreenValue(r->left);
    r->top = DocToScreenValue(r->top);
    r->right = DocToScreenValue(r->right);
    r->bottom = DocToScreenValue(r->bottom);
}

void CLabelsDoc::ScreenToDocPoint(plat::Point* p) const
{
    const ZoomRatio z = currPage_ ? currPage_->Zoom() : ZoomRatio{};
    // Below 100 percent several document positions fall on one screen position, so going to the
    // screen and back need not return the starting value.
    p->x = ScaleToDocument(p->x, z);
    p->y = ScaleToDocument(p->y, z);
}

void CLabelsDoc::ScreenToDocRect(plat::Rect* r) const
{
    const ZoomRatio z = currPage_ ? currPage_->Zoom() : ZoomRatio{};
    r->left = ScaleToDocument(r->left, z);
    r->top = ScaleToDocument(r->top, z);
    r->right = ScaleToDocument(r->right, z);
    r->bottom = ScaleToDocument(r->bottom, z);
}

// Scaling 100 by the zoom ratio gives the percentage: a ratio of 3/2 gives 150.
int32 CLabelsDoc::GetZoomPercent() const { return DocToScreenValue(100); }

void CLabelsDoc::ShowZoomText(bool other)
{
    if (!view_ || !currPage_) return;
    const ZoomRatio z = currPage_->Zoom();
    view_->SetZoomText(ZoomText(z.numerator, z.denominator, other));
}

void CLabelsDoc::SetZoomLevel(int16 level, bool centreOnObject)
{
    if (!view_ || !currPage_) return;
    plat::Rect client;
    view_->GetLogicalClientRect(&client);
    ZoomRatio zoom;
    // "Other": the Zoom dialog asks for the percentage, starting from the current one; Cancel
    // changes nothing.
    int32 otherPercent = 0;
    if (level == kZoomOther) {
        otherPercent = GetZoomPercent();
        if (!DocWindows().askZoomPercent || !DocWindows().askZoomPercent(&otherPercent)) return;
    }
    // The ways out of this method all lie before SetZoom, so a level that yields no zoom leaves
    // the window as it was.
    if (!ZoomForLevel(level, client.Width(), client.Height(), settings_.labelWidth, settings_.labelHeight,
                      otherPercent, &zoom))
        return;
    if (level == kZoomFit) centreOnObject = false;
    // The ratio must be set first: the scroll sizes, the centring, the zoom text and the rulers
    // below all read it from currPage_.
    currPage_->SetZoom(zoom.numerator, zoom.denominator, zoom.level, true);
    UpdateScrollSizes();
    CenterView(centreOnObject);
    view_->RedrawSurface();
    ShowZoomText(level == kZoomOther);
    ShowRulerZoom();
}

void CLabelsDoc::ShowRulerZoom()
{
    if (!view_) return;
    RulerSettings s;
    // The ruler's zoom field has 16 bits, so the percentage is held to 0 through 32767 before it
    // is narrowed.
    s.zoom = int16(std::clamp(GetZoomPercent(), 0, 32767));
    view_->SetRulerSettings(false, LabelViewLink::kRulerZoom, s);
    view_->SetRulerSettings(true, LabelViewLink::kRulerZoom, s);
}

void CLabelsDoc::UpdateScrollSizes()
{
    if (!view_) return;
    // The sum is made in 64 bits because adding 1 to a value at the 32-bit limit would overflow.
    const int32 w = plat::ClampToInt32(int64(DocToScreenValue(settings_.pasteboardWidth)) + 1);
    const int32 h = plat::ClampToInt32(int64(DocToScreenValue(settings_.pasteboardHeight)) + 1);
    view_->SetScrollSizes(w, h, true);
    if (currPage_) currPage_->SetRedrawState(1);
    view_->RedrawSurface();
}

void CLabelsDoc::CenterView(bool onObject)
{
    // Frames and tools come later: the view centres on the label.
    (void)onObject;
    if (!view_ || !currPage_) return;
    plat::Rect client;
    view_->GetLogicalClientRect(&client);
    // The origin depends on which side shows a page, so it is brought up to date before it is used
    // below.
    UpdateCellOrigin();
    if (GetShownSide(1) < 0) {
        view_->ScrollTo(0, 0, true);
        return;
    }
    const int64 objectWidth = DocToScreenValue(settings_.labelWidth);
    const int64 objectHeight = DocToScreenValue(settings_.labelHeight);
    // This puts the label's middle in the window's middle. At 100 percent, with a label 144 wide
    // at 128 and a window 100 wide, x is 128 - (100 - 144) / 2 = 150, and 150 + 50 is the label's
    // middle, 200.
    const int64 x = DocToScreenValue(settings_.cellOriginX) - (client.Width() - objectWidth) / 2;
    const int64 y = DocToScreenValue(settings_.cellOriginY) - (client.Height() - objectHeight) / 2;
    view_->ScrollTo(plat::ClampToInt32(x), plat::ClampToInt32(y), true);
}

int16 CLabelsDoc::GetCurrentPageNumber() const { return currPage_ ? currPage_->ShownPageNumber(0) : kNoPageNumber; }

int32 CLabelsDoc::GetPageCount() const { return pages_ ? pages_->Count() : 0; }

bool CLabelsDoc::HasShownPage() const { return GetCurrentPageNumber() != kNoPageNumber; }

int16 CLabelsDoc::GetShownSide(int32 n) const
{
    if (!currPage_) return -1;
    // n counts from 1 among the sides that show a page: if just side 1 shows one, GetShownSide(1)
    // returns 1. Fewer than n such sides give -1.
    int32 seen = 0;
    for (int16 side = 0; side < CCurrPageMng::kSides; ++side) {
        if (currPage_->ShownPageNumber(side) == kNoPageNumber) continue;
        if (++seen == n) return side;
    }
    return -1;
}

void CLabelsDoc::AddInitialPages()
{
    if (pages_) pages_->InsertPages(-1, settings_.initialPageCount, kPageKindNormal, 0);
}

void CLabelsDoc::PrepareFirstPage(int16 pageNumber)
{
    if (!currPage_) return;
    const int32 first = settings_.firstPageNumber;
    // Counting at least one page keeps last from falling below first, which std::clamp does not
    // allow.
    const int32 last = first + std::max(GetPageCount(), 1) - 1;
    const int16 number = int16(std::clamp<int32>(pageNumber, first, last));
    currPage_->SetShownPages(number, kNoPageNumber, 0);
    currPage_->LoadPageState();
    // The page is set just for LoadPageState; afterwards no page counts as shown, and a later
    // ShowPage starts from there.
    currPage_->SetShownPageNumbers(kNoPageNumber, kNoPageNumber);
}

void CLabelsDoc::UpdatePageCounter()
{
    if (!view_) return;
    const int32 shown = GetCurrentPageNumber();
    const int32 first = settings_.firstPageNumber;
    // Three pages starting at number 5 end at 7, so showing 7 turns the forward button off.
    const int32 last = first + GetPageCount() - 1;
    view_->SetPageIndicator(shown, GetPageCount());
    view_->EnablePageButtons(shown != first, shown != last);
}

void CLabelsDoc::RepaintAll()
{
    if (currPage_) currPage_->SetRedrawState(1);
    if (view_) view_->RedrawSurface();
    UpdatePageCounter();
}

void CLabelsDoc::FillViewState(DocViewState* state) const
{
    plat::Rect window;
    plat::Point scroll;
    // Without a window placement the rectangle and scroll fields keep what the caller had in them.
    if (view_ && view_->GetWindowPlacement(&window, &scroll)) {
        state->windowRect[0] = window.left;
        state->windowRect[1] = window.top;
        state->windowRect[2] = window.right;
        state->windowRect[3] = window.bottom;
        state->scrollX = scroll.x;
        state->scrollY = scroll.y;
    }
    state->pageNumber = GetCurrentPageNumber();
    if (currPage_) currPage_->GetZoom(&state->zoomNumerator, &state->zoomDenominator, &state->zoomLevel);
    if (view_) {
        view_->GetRulerSettings(false, &state->horizontalRuler);
        view_->GetRulerSettings(true, &state->verticalRuler);
    }
}

void CLabelsDoc::ShowPage(int16 pageNumber, bool withPasteboard)
{
    // An empty page table has to leave here, since the upper bound of the clamp below would lie
    // under the lower one.
    if (!currPage_ || GetPageCount() == 0) return;
    const int32 first = settings_.firstPageNumber;
    const int16 number = int16(std::clamp<int32>(pageNumber, first, first + GetPageCount() - 1));
    // Frames are loaded just when SetShownPages returns true; the tools are refreshed in either
    // case.
    if (currPage_->SetShownPages(number, kNoPageNumber, pageFlag)) currPage_->LoadShownPages(withPasteboard);
    if (DocWindows().refreshToolsPage) DocWindows().refreshToolsPage(*this);
}

int32 CLabelsDoc::ClosePage()
{
    // The tools let go of the page's frames before they go back to the frame table.
    if (DocWindows().releaseToolsPage) DocWindows().releaseToolsPage(*this);
    if (currPage_) currPage_->UnloadShownPages();
    return 0;
}

int32 CLabelsDoc::GoToPage(int16 pageNumber)
{
    // A pending undo step can hold frames of the page that is about to be unloaded, so it ends
    // before the page closes.
    SetUndoTool(nullptr);
    ClosePage();
    ShowPage(pageNumber, true);
    UpdateScrollSizes();
    // Without savePageScale the view is not centred again after the page change.
    if (defaults_.savePageScale) CenterView(false);
    UpdatePageCounter();
    return 0;
}

int32 CLabelsDoc::InsertPages(int16 afterPage, int16 count, int16 kind, int32 result)
{
    if (!pages_) return result;
    const int16 shown = GetCurrentPageNumber();
    // Inserting pages can change the number of the shown page but not its id, so the id is
    // remembered to find it again.
    const int32 shownId = currPage_ ? currPage_->ShownPageId(0) : kNoPageId;
    // With page 5 shown, inserting two pages after page 3 moves it to 7, so it has to be closed
    // and shown again. Inserting after page 5 leaves it where it is, and it can stay open.
    const bool before = shown != kNoPageNumber && afterPage < shown;
    const bool option = settings_.pageOption != 0;
    if (option || before) ClosePage();
    const int32 r = pages_->InsertPages(afterPage, count, kind, result);
    if (before || option) {
        // The page keeps its id; its number is the one it has now.
        int16 number = shown;
        pages_->FindPageById(shownId, &number);
        ShowPage(number == kNoPageNumber ? shown : number, true);
        RepaintAll();
    }
    UpdatePageCounter();
    return r;
}

void CLabelsDoc::DeletePages(int16 first, int16 last)
{
    if (!pages_ || !currPage_) return;
    const int32 firstPage = settings_.firstPageNumber;
    const int32 lastPage = firstPage + GetPageCount() - 1;
    if (first < firstPage || first > lastPage) return;
    // With pages 1 to 5 and first = 4, a last of 9 becomes 5, and a last of 2 becomes 4, which
    // deletes page 4 alone.
    last = int16(std::clamp<int32>(last, first, lastPage));
    const int16 remembered = GetCurrentPageNumber();
    // The step may hold frames of the pages that go (a pending deletion among them): it ends
    // here, so no undo brings one of them onto the page shown afterwards.
    if (undoTool_) undoTool_->ClearUndo();
    ClosePage();
    // The page option is set aside while the pages are loaded and emptied, and is back in force
    // before the page table deletes them.
    const uint8 option = settings_.pageOption;
    settings_.pageOption = 0;
    for (int32 page = first; page <= last; ++page) {
        // The pages are loaded without the pasteboard, because the loops below delete whatever
        // frames are on display. DeleteFrame takes each frame off its list, which is what brings
        // the counts down to zero.
        if (currPage_->SetShownPages(int16(page), kNoPageNumber, pageFlag)) currPage_->LoadShownPages(false);
        while (currPage_->GroupFrameCount() > 0) DeleteFrame(currPage_->GroupFrameAt(currPage_->GroupFrameCount() - 1));
        while (currPage_->FrameCountOnDisplay() > 0) DeleteFrame(currPage_->FrameAt(currPage_->FrameCountOnDisplay() - 1));
    }
    // The deleted pages were emptied, not released: nothing of them is stored back.
    currPage_->ForgetShownPages();
    settings_.pageOption = option;
    pages_->DeletePages(first, last);
    // The document keeps at least one page, so deleting all of them leaves a new empty one.
    if (GetPageCount() == 0) pages_->InsertPages(-1, 1, kPageKindNormal, 0);
    // The remembered number may no longer exist; ShowPage clamps it, so after deleting page 5 of 5
    // page 4 is shown.
    ShowPage(remembered, true);
    RepaintAll();
    UpdatePageCounter();
}

void CLabelsDoc::BeginPrintPage(int16 cellValue, int16 pageNumber)
{
    // The flag is raised before the page is loaded and stays up until EndPrintPage, so the two
    // calls belong together.
    printing = 1;
    ClosePage();
    ShowPage(pageNumber, true);
    if (currPage_) currPage_->BeginCellDrawing(cellValue, pageNumber);
}

void CLabelsDoc::EndPrintPage(int16 pageNumber)
{
    if (currPage_) currPage_->EndCellDrawing(pageNumber);
    // The flag is lowered before RepaintAll, so the repaint that follows runs as ordinary display.
    printing = 0;
    RepaintAll();
    UpdatePageCounter();
}

CFUndef* CLabelsDoc::CreateFrame(int16 kind)
{
    if (!currPage_ || !frames_ || !currPage_->CanAddFrame()) return nullptr;
    CFUndef* frame = frames_->NewFrame(kind, true);
    if (!frame) return nullptr;
    // Group frames are kept in a list of their own, and DeleteFrame makes the same distinction.
    // The frame table goes on owning the frame that is returned.
    if (kind == kFrameKindGroup) currPage_->AddGroupFrame(frame);
    else currPage_->AddFrame(frame);
    SetModifiedFlag(true);
    return frame;
}

bool CLabelsDoc::DeleteFrame(CFUndef* frame)
{
    if (!frame || !frames_) return false;
    if (currPage_) {
        // The page lists hold plain pointers, so the frame leaves its list, and its kind is read,
        // before the frame table deletes it.
        if (frame->GetKind() == kFrameKindGroup) currPage_->RemoveGroupFrame(frame);
        else currPage_->RemoveFrame(frame);
    }
    const bool deleted = frames_->DeleteFrame(frame);
    SetModifiedFlag(true);
    return deleted;
}

bool CLabelsDoc::CanAddFrame() { return currPage_ && currPage_->CanAddFrame(); }

CPrintDoc* CLabelsDoc::PrintDoc()
{
    // If memory ran out when the document was created, the print part is tried again on demand.
    if (!printDoc_) printDoc_ = MakePart<CPrintDoc>(this);
    return printDoc_.get();
}

int32 CLabelsDoc::Print()
{
    CPrintDoc* print = PrintDoc();
    if (!print) return kPrintDialogCancelled;
    const int16 shown = GetCurrentPageNumber();
    // Printing brings up its own pages through BeginPrintPage, so the shown page is put away
    // first; the second ClosePage clears what printing left on display.
    ClosePage();
    const int32 result = DocWindows().printLabels ? DocWindows().printLabels(*print) : kPrintDialogCancelled;
    ClosePage();
    if (shown != kNoPageNumber) ShowPage(shown, true);
    // This refresh also runs after a cancelled dialog, since the page was closed and loaded again
    // in that case too.
    if (currPage_) {
        currPage_->RecomputeAll();
        currPage_->SetRedrawState(2);
        currPage_->MarkAllChanged();
        currPage_->RefreshDataFrames();
        currPage_->Redraw(false, true, false);
        currPage_->ApplyAlignLinks();
    }
    RepaintAll();
    return result;
}

void CLabelsDoc::SetCommandFlag(int32 index, uint32 value)
{
    if (index < 0 || index >= kCommandFlagCount) return;
    // The full value is stored, while the hook learns just whether it is nonzero.
    commandFlags_[index] = value;
    if (DocWindows().commandFlagChanged) DocWindows().commandFlagChanged(index, value != 0);
}

CLTxtMng* DocumentTextEngine(const CLabelsDoc* document)
{
    // A missing document and a document without its story table both give null, so callers have
    // one case to test.
    CGTxtMng* stories = document ? document->Stories() : nullptr;
    return stories ? stories->TextEngine() : nullptr;
}
