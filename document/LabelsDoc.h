#pragma once
// CLabelsDoc: the label document, one sheet design of label stock (a TLabel_2) with pages of
// frames, stored in a *.lbl file. It owns the managers of the label model (the swap file, the
// current-page manager, the page list, the story and frame tables; fonts, colours, print
// settings and tools join as they are built), keeps the label geometry (LabelDocSettings), the
// user's label defaults and its view state, and does the sheet arithmetic: the label type taken
// into points, the pasteboard and its cells, the printable margins, and the conversion between
// document units (points) and view pixels at the current zoom.
//
// Document states: 0 constructed, 1 new, 2 opened; the first update from the view adds 10.
// Managers are made in construction and deleted in the reverse order of their ownership; a
// manager that could not be made stays null.
//
// Its frames, frame table, page list and current-page manager see it as a LabelOfFrames
// (document/LabelOfFrames.h), which it implements.
#include "document/ColorTable.h"
#include "document/LabelDocSettings.h"
#include "document/LabelOfFrames.h"
#include "document/LabelPrefs.h"
#include "document/LabelStock.h"
#include "document/SheetGeometry.h"
#include "document/ToolRecords.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/framework/FwDocument.h"
#include "support/FileLayer.h"
#include "support/FrameGeometry.h"

#include <QPointer>

#include <memory>
#include <string>

class CCurrPageMng;
class CDPages;
class CDlgFindReplace;
class CFUndef;
class CFrames;
class CGTxtMng;
class CLTxtMng;
class CLogFontArray;
class CPrintDoc;
class CPasteboardFrames;
class LabelViewLink;
class CSheet;
class CTFileMng;
class CUndefTool;
class FwCmdUI;
struct FontRecord;
class UndoHolder;

// A step of opening a label file that has nothing to do: 0.
inline int32 ReturnZero() { return 0; }

class CLabelsDoc : public FwDocument, public LabelOfFrames {
public:
    static constexpr int32 kVersion = 12;
    static constexpr int16 kStateConstructed = 0;
    static constexpr int16 kStateNew = 1;
    static constexpr int16 kStateOpened = 2;
    static constexpr int16 kStateReady = 10; // added by the first update

    // Command ids of the document.
    static constexpr uint32 IdFileSave = 57603;
    static constexpr uint32 IdLabelTypePane = 34005;

    CLabelsDoc();
    ~CLabelsDoc() override;

    // Framework overrides.
    bool OnNewDocument() override;
    // Opens a label file (read only in a folder that cannot be written): its bytes become the
    // swap file and the file stays open, locked, until the document goes.
    bool OnOpenDocument(const std::string& path) override;
    // With the first update done: the timer stops and the view state is stored.
    void OnCloseDocument() override;
    // Writes the document into a new file beside the target and renames it over the target
    // (see document/LabelsDocFile.cpp). False, the document still modified and the old file as
    // it was, when anything failed.
    bool OnSaveDocument(const std::string& path) override;
    bool SaveModified() override;
    void SetPathName(const std::string& path, bool addToRecentFiles = true) override;

    // The tool holding the undo record: the one that held it before clears it first. True.
    virtual bool SetUndoTool(UndoHolder* tool);
    UndoHolder* UndoTool() const { return undoTool_; }

    // The horizontal unit becomes the document's ruler unit and both go into the defaults and
    // to the rulers.
    void SetRulerUnits(int16 horizontal, int16 vertical);
    int32 GetRulerOriginX() const;
    int32 GetRulerOriginY() const;
    // Command-enable updates.
    void OnUpdateSave(FwCmdUI& ui);
    void OnUpdateLabelType(FwCmdUI& ui);

    // Sheet arithmetic.
    void ApplyLabelType(const TLabel_2& label);
    TLabel_2& CopyLabelType(TLabel_2& out) const;
    const TLabel_2& LabelType() const { return label_; }
    // The pasteboard around the label and the two cells on it; with fit, View Size "Fit".
    void ComputePasteboard(bool fit);
    void UpdatePrintableMargins();
    int32 GetLabelWidth() const { return settings_.labelWidth; }
    void GetPasteboardRect(plat::Rect* rect) const;
    // The first shown side's cell and the pasteboard, in view pixels at the zoom.
    void GetWorkRects(DoubleRect* cell, DoubleRect* pasteboard) const;
    // Side 0 or 1; any other side shows "GetBoundPG Error -1", gives an empty rectangle and 1.
    int32 GetLabelCellRect(plat::Rect* rect, int32 side) const;
    void UpdateCellOrigin();
    plat::Rect GetCellRectAt(int32 column, int32 row) const;
    // The view point in document units; 1 when it lies in the first shown side's cell, with the
    // point made relative to the cell.
    int32 PageAtPoint(plat::Point viewPoint, plat::Point* point) const;

    // Conversions at the current zoom.
    bool GetZoom(int16* numerator, int16* denominator, int16* level) const override;
    int32 DocToScreenValue(int32 v) const override;
    double DocToScreenReal(double x) const override;
    void DocToScreenPoint(plat::Point* p) const override;
    void DocToScreenRect(plat::Rect* r) const override;
    void ScreenToDocPoint(plat::Point* p) const override;
    void ScreenToDocRect(plat::Rect* r) const override;
    int32 GetZoomPercent() const;
    void ShowZoomText(bool other);
    // The rulers' scales follow the current zoom.
    void ShowRulerZoom();
    // Applies a View Size level: the ratio, the scroll sizes, centring, the zoom field and the
    // rulers. Level 6 asks the Zoom dialog for the percentage (Cancel changes nothing).
    void SetZoomLevel(int16 level, bool centreOnObject);
    void UpdateScrollSizes();
    void CenterView(bool onObject);
    // After the label setup took a new label type: the shown page is released and shown again
    // on the new sheet, centred and repainted, and the document is marked modified.
    void RefreshAfterLabelSetup();

    // Pages.
    int16 GetCurrentPageNumber() const;
    int32 GetPageCount() const;
    bool HasShownPage() const;
    // The side index of the n-th side (from 1) that shows a page; -1 when there is none.
    int16 GetShownSide(int32 n) const;
    // The first update from the view: a new document gets its default font and the first page
    // at 100 %; an opened one offers replacements for missing fonts and comes back as it was
    // left (or at its first page at 100 %). State + 10.
    void InitialUpdate();
    // The stored view state of the document's file: the child window (kept inside its parent),
    // page, zoom, rulers and scroll position. 1 when none was stored, else 0.
    int32 RestoreDocViewState();

    // The label file (document/LabelFile.cpp). WriteLabelFile writes the whole file from its
    // start: 0, or the sum of the failed writes' errors (the file's error flag is then set).
    // ReadLabelFile: 0 loaded; 1 a read or the copy into the swap file failed, or the file's
    // sections do not fit it; 2 refused with its message shown (482, 481, 455).
    [[nodiscard]] int32 WriteLabelFile(FileHandle file, int32 kind);
    [[nodiscard]] int32 ReadLabelFile(FileHandle file);
    // The picture of the first label, when the defaults ask for one and a view draws: 0 or the
    // error of the rendering or the write.
    [[nodiscard]] int32 WriteThumbnail(FileHandle file);
    // Free bytes of the disk a save goes to (GetFreeDiskBytes); tests put in their own.
    using FreeSpaceProbe = double (*)(const char* path);
    static void SetSaveFreeSpaceProbe(FreeSpaceProbe probe);
    // The label defaults to the view, rulers, autosave and pasteboard; with reload the shown
    // page is released and shown again at the new pasteboard size.
    void ApplyPreferences(bool reload);
    void AddInitialPages();
    void PrepareFirstPage(int16 pageNumber);
    void UpdatePageCounter();
    void RepaintAll();
    // Shows the page (clamped to the pages) on side 0 and loads its frames, with those of the
    // pasteboard when asked, unless it is shown already.
    void ShowPage(int16 pageNumber, bool withPasteboard);
    // Releases the shown pages: their frames go back to the frame table; 0.
    int32 ClosePage();
    // Releases the shown page and shows the page with the pasteboard; 0.
    int32 GoToPage(int16 pageNumber) override;
    // Inserts count pages after the page; the page on screen stays (under its new number). The
    // page list's result.
    int32 InsertPages(int16 afterPage, int16 count, int16 kind, int32 result);
    // Deletes the pages first .. last with their frames; a document left without pages gets one.
    void DeletePages(int16 first, int16 last);
    void BeginPrintPage(int16 cellValue, int16 pageNumber);
    void EndPrintPage(int16 pageNumber);

    // Sheet drawing (document/SheetDrawing.cpp), in view units on the view's context: the
    // pasteboard and cell outline, the unprintable area and guides behind or in front of the
    // frames ("Guides in Back"), the frames. Nothing while sheet drawing is off.
    void DrawSheet(plat::Dc& dc);
    // Draws the sheet again on the view's own surface inside the region (device pixels), as
    // erasing that part of the window would, and shows it. Nothing while a context is pushed.
    void RepaintViewRegion(plat::HRgn deviceRegion) override;
    // The same inside a rectangle of view units, with every frame there drawn again.
    void RepaintViewArea(plat::Rect viewArea) override;
    void DrawPageBackground(plat::Dc& dc, bool clip);
    void DrawGuideLayer(plat::Dc& dc, bool clip);
    void DrawNonprintingArea(plat::Dc& dc);
    void DrawGuides(plat::Dc& dc);
    void DrawFramesLayer(plat::Dc& dc);
    // Prints sheet `sheet` into the context at the resolution: the sheet's page in every cell
    // from firstLabel {column, row} (from 1) up to label number lastNumber, a record of the
    // current database per cell when one is open.
    void PrintLabelSheet(plat::Dc& dc, int32 resolutionX, int32 resolutionY, int32 sheet,
                         int16 cellValue, int32 counterOffset, int32 labelCounter,
                         plat::Point firstLabel, int32 lastNumber);
    // Draws the frames of one cell (document rectangle `cell`, at `target` on the context) as
    // an image at up to 600 dpi; false, drawing nothing, when no image could be made.
    bool PrintCellAsImage(plat::Dc& dc, const plat::Rect& cell, const plat::Rect& target, int32 dpi);
    // The label type's corner radius in whole points (0 for none).
    int32 CornerRadiusPoints() const;

    // Printing (document/LabelsDoc.cpp). The print object keeps the print settings and what the
    // print dialog chose, so one run's first label and copies are offered at the next; it is
    // made when first asked for (null when memory ran out).
    CPrintDoc* PrintDoc();
    // Prints through the print object's run with the shown page released, then shows that page
    // again and redraws every frame. The run's result (10 when its dialog was cancelled).
    virtual int32 Print();

    // Print Preview (33441) and Find/Replace (57636), app/LabelsDocPrintCommands.cpp.
    static constexpr uint32 IdPrintPreview = 33441;
    void AddPreviewAndFindCommands();
    // Runs the preview with the shown page released, prints on "Print", and on every path
    // shows that page again with screen drawing on.
    void PrintPreview();
    // Shows and re-activates the document's find dialog, or makes one with an empty record.
    void OpenFindReplace();
    // The open find dialog; null when there is none or it was closed.
    CDlgFindReplace* FindDialog() const;
    void DestroyFindDialog();

    // Frames. CreateFrame: null when the display has no room (message 424 once) or the frame
    // cannot be made; group frames go to the group list.
    CFUndef* CreateFrame(int16 kind);
    bool DeleteFrame(CFUndef* frame);
    bool CanAddFrame();

    // What the document holds.
    int32 Version() const { return version_; }
    int16 State() const { return state_; }
    const PathSpec& GetPathSpec() const { return pathSpec_; }
    FileHandle LabelFile() const { return labelFile_; }
    LabelDocSettings& Settings() { return settings_; }
    const LabelDocSettings& Settings() const { return settings_; }
    LabelDefaults& Defaults() { return defaults_; }
    const LabelDefaults& Defaults() const override { return defaults_; }
    int16 FirstPageNumber() const override { return settings_.firstPageNumber; }
    DocViewState& ViewState() { return viewState_; }
    // Fills the view-state record from the document's windows, page and zoom.
    void FillViewState(DocViewState* state) const;
    CTFileMng* SwapFile() const override { return swap_.get(); }
    CCurrPageMng* CurrPageMng() const override { return currPage_.get(); }
    CDPages* Pages() const override { return pages_.get(); }
    CFrames* Frames() const override { return frames_.get(); }
    CPasteboardFrames* PasteboardFrames() const override { return pasteboard_.get(); }
    CGTxtMng* Stories() const override { return stories_.get(); }
    CLogFontArray* FontTable() const override { return fonts_.get(); }
    // The style sheet every paragraph of the document names its style in.
    const CSheet* StyleSheet() const override { return sheet_.get(); }
    // The view that shows the document (null: none); ViewOf(document) also takes a null document.
    LabelViewLink* View() const override { return view_; }
    // The document's 16 colours, through which frames turn colour indexes into RGB.
    const ColorTable& Colors() const override { return colors_; }
    ColorTable& Colors() override { return colors_; }
    void SetView(LabelViewLink* view) { view_ = view; }
    // The text tool of the windows' tools (DocWindows().textTool); null without one.
    TextToolLink* TextTool() const override;
    bool ShowsGuides() const override { return showGuides != 0; }
    bool IsPreviewing() const override { return previewing != 0; }
    bool IsModified() const override { return FwDocument::IsModified(); }
    void SetModifiedFlag(bool modified = true) override { FwDocument::SetModifiedFlag(modified); }

    // Display switches.
    uint8 showGuides = 1;
    uint8 snapToGuides = 0;
    uint8 showNonprinting = 1;
    uint8 pageFlag = 0;
    uint8 printing = 0;
    uint8 previewing = 0;
    uint8 sheetDrawing = 255;

    // Command flags: 130 a label window was active, 131 a text-bearing frame selected, 132 text
    // editing, 134 a field frame selected. Other indexes are ignored.
    static constexpr int32 kCommandFlagCount = 136;
    // 130 also enables the database toolbar's insert-field box, 131 and 132 the text toolbar's
    // face and size boxes.
    void SetCommandFlag(int32 index, uint32 value);
    uint32 CommandFlag(int32 index) const { return index >= 0 && index < kCommandFlagCount ? commandFlags_[index] : 0; }

    // ---- tools and the commands that reach them (app/LabelsDocCommands.cpp)
    // The windows' part of a new document, and of one going: the tools, the tool commands, the
    // command table and the preview and find commands; then the tools and the find dialog given
    // back. The document reaches them through DocWindows() (document/LabelDocWindows.h).
    void AttachWindowParts();
    void DetachWindowParts();
    // Every tool hears that the shown page goes or came.
    void ReleaseToolsPage();
    void RefreshToolsPage();
    // Makes the tool current: 0 when the table has no such tool (nothing changes), the number
    // when it is current already, else the new tool's Activate result.
    int32 SelectTool(int16 number, int32 argument);
    // Checks the tool palette's button of the tool (0 to 11) and unchecks the others.
    void CheckToolButton(int16 number);
    CUndefTool* Tool(int32 number) const;
    CUndefTool* CurrentTool() const { return Tool(currentTool_); }
    int16 CurrentToolNumber() const override { return currentTool_; }
    // Puts a tool into an empty entry of the table; the document owns it from then on. False
    // (the tool is deleted) when the entry is taken or outside the table.
    bool InstallTool(int32 number, CUndefTool* tool);
    // Takes a tool out of the table (a test puts its own in its place): left first when current,
    // its undo step dropped. Null for an empty entry.
    std::unique_ptr<CUndefTool> RemoveTool(int32 number);
    // The last records the current tool sent; the menus and toolbars read these copies.
    void TakeGraphicAttributes(const GraphicAttributes& record);
    void TakeTextAttributes(TextAttributes& record);
    const GraphicAttributes& GraphicAttributeCopy() const { return graphicCopy_; }
    const TextAttributes& TextAttributeCopy() const { return textCopy_; }
    // A key of the label view to the current tool; always false (the view goes on with it).
    bool ForwardKeyDown(const ToolKeyEvent& key);
    // The tool whose undo step is current (none: no step); the previous holder drops its step.
    void SetUndoHolder(CUndefTool* tool);
    CUndefTool* UndoHolderTool() const;
    bool CanEditCommand(int16 code);
    bool DoEditCommand(int16 code);
    void OnEditUndo();
    void OnUpdateEditUndo(FwCmdUI& ui);
    // Import Text (32833, app/ImportCommands.cpp): a text file into the story of the text tool's
    // box at its caret. 0, 1 when the text tool has no box (nothing happens), or the import's
    // result.
    int32 ImportText();

    // ---- stacking order, groups, duplication and deletion of the selection
    // (app/LabelsDocArrange.cpp); each does nothing unless the selection tool is current, and
    // none leaves an undo step except the deletion of one frame.
    void ShuffleForward();
    void BringToFront();
    void SendToBack();
    void GroupSelection();
    void UngroupSelection();
    // `copies` times DuplicateOnce at multiples of the offset (points).
    void DuplicateSelection(int16 dx, int16 dy, int16 copies);
    // Copies of the frames become the selection, moved by the offset within the pasteboard;
    // the number of copies made (fewer when the page fills up).
    int32 DuplicateOnce(int16 dx, int16 dy, CFUndef* const* frames, int32 count);
    void DeleteSelection();
    // Every tool lets go of the frame first (ForgetFrame), then it is deleted for good.
    bool DeleteFrameForGood(CFUndef* frame);
    void ForgetFrameInTools(CFUndef* frame);

    // ---- attribute forwarding (app/LabelsDocAttributeCommands.cpp): each changes the working
    // value where it keeps one, then calls the current tool's setter (nothing more without one).
    // The font record's id in the font table (added under the next id when new) to SetFont.
    void ApplyFont(const FontRecord& record);
    // The installed face (index of InstalledFonts()) for the default character set.
    void ApplyFontFace(int32 faceIndex);
    // The text toolbar's face (33257) or size (33258) box, or the font list (33257): the main
    // frame's pending font choice; the label view gets the focus back first.
    void ApplyFontChoice(uint32 command);
    void ApplyFontSize(int32 points); // held within 6 to 400
    void StepFontSize(int32 delta);   // Larger and Smaller
    void ApplyTypeStyle(int32 style, bool plain, int32 changeMask);
    void ToggleTypeStyle(int32 bit);  // Bold 1, Italic 2, Underline 4
    void ToggleSmallCaps();
    void ApplyVerticalPosition(int32 position); // -1 superscript, 1 subscript; again: 0
    void ApplyAlignment(int32 alignment);       // 1 left, 2 centre, 3 right, 4 justified
    void ApplyLineSpacing(int32 spacing);       // 0, 3, 4; again: 0
    // Targets: 0 frame or line, 1 fill, 2 background, 3 text.
    void ApplyColor(int16 index, int16 target);
    void ApplyShade(int16 percent, int16 target);
    void ApplyPattern(int16 pattern, int16 target);
    void ApplyLineStyle(int16 style);
    void ApplyLineWidth(int16 points);
    // The text tool inserts the field, the selection tool with Shift re-targets selected field
    // frames, any other case switches to the field tool first.
    void ApplyDatabaseField(int32 index);
    // The Other value dialogs and Create Color; Cancel changes nothing.
    void OtherLineWidth();
    void OtherFontSize();
    void OtherShade(int16 target);
    void CreateColor();
    // The index in InstalledFonts() of the face a font-table id is drawn with; -1 when absent.
    int32 InstalledFaceOfFont(int32 fontId) const;

    // ---- whole-document commands (app/LabelsDocPageCommands.cpp); Cancel changes nothing.
    void LabelSetup();
    void GotoPageCommand();
    void InsertPageCommand();
    void DeletePageCommand();
    void GuideSettingsCommand();
    void RulerSettingsCommand();
    void Preferences();
    void ReturnAddressInfo();
    void ToggleShowGuides();
    void ToggleShowNonprinting();
    void PageSetupCommand();
    // The text engine's spelling check: 0 paragraph, 1 story, 2 word.
    void CheckSpelling(int32 mode);

    // ---- the object information and attribute dialogs (app/LabelsDocInfoCommands.cpp). Each
    // runs its dialog filled from the selection (or the text tool) and, on OK, applies what the
    // dialog reports changed to every selected frame as one undo step; Cancel changes nothing.
    // Without the selection tool and a selection (the text tool for the text dialogs) nothing
    // happens.
    // Object Info: the dialog of the selection's common kind (pictures, line, text box, mixed
    // kinds as a group, any other kind).
    void ShowObjectInfo();
    void PictureInfo();
    void LineInfo();
    void TextBoxInfo();
    void GroupInfo();
    void GraphicsItemInfo();
    void FrameInfo();
    void FillInfo();
    // The selection's frames or the text tool's active box; leaves no undo step.
    void TextRunaround();
    void AlignObjects();
    void CharacterInfo();
    void ParagraphInfo();
    void EditTabs();
    // The barcode, address-block and counter editors: the first selected frame's record when the
    // selection fits the editor (then every selected frame takes the result), else the tool's
    // defaults (then OK makes the tool current). Cancel with the editor's tool current goes back
    // to the selection tool.
    void EditBarcode();
    void EditQuickAddress();
    void EditCounter();

    // ---- the print commands 32837, 32838, 32839, 33391, 57607, 57608
    // (app/LabelsDocPrintCommands.cpp): Print with exactly the command's print flags set for the
    // call; every flag is clear again afterwards, however the run ended. The run's result.
    int32 PrintCommand(uint32 id);

private:
    void RegisterArrangeCommands();
    void CreateTools();
    void DestroyTools();
    void RegisterToolCommands();
    // The command table's rows (app/LabelsDocCommandTable.cpp).
    void RegisterCommandTable();
    // The frames' settings requests reach the object information commands and the editors.
    static void InstallInfoCommandHooks();
    // The menus and toolbars follow the attribute copies at idle time.
    void RequestBarUpdate();

    void CreateDocumentParts();
    // Frame records of a version 10 or 11 file rewritten in the swap file in today's layout.
    int32 ConvertOldFrameRecords();
    // The failed writes of a WriteLabelFile sum that are not records unreadable in the swap file.
    bool SaveHadWriteErrors(int32 sum);
    void ShowPageAfterSave(int16 page);

    int32 version_ = kVersion;
    PathSpec pathSpec_{};
    FileHandle labelFile_ = kInvalidFileHandle;
    UndoHolder* undoTool_ = nullptr;
    QPointer<CDlgFindReplace> findDialog_; // destroyed with the document
    int16 state_ = kStateConstructed;
    LabelDocSettings settings_;
    ColorTable colors_;
    LabelDefaults defaults_;
    TLabel_2 label_;
    std::unique_ptr<CTFileMng> swap_;
    std::unique_ptr<CCurrPageMng> currPage_;
    std::unique_ptr<CDPages> pages_;
    std::unique_ptr<CGTxtMng> stories_;
    std::unique_ptr<CPasteboardFrames> pasteboard_;
    std::unique_ptr<CSheet> sheet_;
    std::unique_ptr<CFrames> frames_;
    std::unique_ptr<CLogFontArray> fonts_;
    std::unique_ptr<CPrintDoc> printDoc_;
    DocViewState viewState_;
    LabelViewLink* view_ = nullptr;
    uint32 commandFlags_[kCommandFlagCount] = {};
    CUndefTool* tools_[kToolTableSize] = {};
    int16 currentTool_ = -1;
    GraphicAttributes graphicCopy_;
    TextAttributes textCopy_;
};

// The text engine of the document's stories; null without a document or stories.
CLTxtMng* DocumentTextEngine(const CLabelsDoc* document);

// The document's view state in PMLDocPref (document/LabelPrefs.h). Load looks up the record of
// the path's key into the document's own DocViewState; its not-found flag tells whether one was
// found. Save fills the document's record from its windows and writes it over the record of the
// same key or after the last whole record. Errors are ignored.
void LoadDocViewState(CLabelsDoc* document, const PathSpec* spec);
void SaveDocViewState(CLabelsDoc* document, const PathSpec* spec);
