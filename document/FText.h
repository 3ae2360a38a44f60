#pragma once
// CFText: the text box (kind 5), a rectangle frame that shows part of a story of the document's
// story table. Boxes can be linked so that one story flows through several of them; the frame
// table keeps the links and where each box's text ends. Each box keeps:
// - its line table, the laid-out lines of its part of the story (filled by the text engine's
//   flow, read by its line drawing; memory only);
// - the outlines of the frames its text flows around (its wrap polygon);
// - while it is rotated, a picture of its content rendered straight at view size and turned by
//   the box's angle (the XOR picture while a drag draws it).
// The barcode family derives from it and draws its value in DrawShownValue.
//
// The box is the text engine's TextBoxLink: the engine reaches its line table and text area
// through it, and its neighbours through the document's frame table.
#include "document/FRect.h"
#include "support/Picture.h"
#include "text/TextBoxLink.h"
#include "text/TextLine.h"

class COffscreenDC;

inline constexpr int16 kTextBoxInset = 3;
// The raster operation of the drag picture: NOT source XOR destination, so that drawing it
// twice gives the screen back.
inline constexpr uint32 kDragPictureRop = 0x00990066;
// The colour the white entry takes while a patterned box renders its picture, so that white
// content stays apart from the untouched (pure white) ground.
inline constexpr plat::ColorRef kNearWhite = 0xFEFFFF;

class CFText : public CFRect, public TextBoxLink {
public:
    CFText();
    ~CFText() override;

    // ---- the base's slots
    int16 GetKind() const override { return kFrameKindText; }
    // White while the text tool edits the box (not in a cell); otherwise the base's fill, with
    // the null pattern drawn as pattern 2 in XOR drawing.
    void DrawFill(plat::Dc& dc) override;
    void DrawTextContent(plat::Dc& dc) override;
    // False while the frame table links the box to other boxes.
    bool IsRotatable() const override;
    CUndefTask* NewResizeTask(CUndefTool* tool, int16 handle) override;
    void SetLineWidth(int16 width) override;
    // Entering moves every line record by minus (dx, dy), leaving by (dx, dy).
    int16 SetCellMode(bool enter, int16 value, int32 dx, int32 dy) override;
    // Marks the box for reflow in the frame table and collects its runaround outlines again.
    void Invalidate() override;
    void RestoreDragCopy(bool keepOutline) override;
    // The base's copy; then the target gets a new story of the paragraphs from the one where
    // this box's text begins to the end of the story.
    void CopyInto(CFUndef* target) const override;
    // The base's record followed by the story in its transfer form.
    [[nodiscard]] int32 WriteRecordRelative(FileHandle file, plat::Point origin) override;
    // The base's record, then the story, read into a new story the box is attached to.
    int32 ReadRecordRelative(FileHandle file, plat::Point offset) override;
    // The offset is taken as two 16-bit values; the wrap polygon's count is repaired when it
    // does not match its block (beep 18 and an information alert).
    void ShiftBy(plat::Point offset, bool add, bool remember) override;

    // ---- the box's own operations
    // The box's lines through the text engine.
    virtual void DrawStory(plat::Dc& dc);
    // What the box shows: its story (the barcode family draws its value).
    virtual void DrawShownValue(plat::Dc& dc);
    // The inside is not one plain colour: fill pattern 2 or more, or the null pattern without a
    // background colour.
    virtual bool UsesPatternFill() const;
    // The text area in document units: the unrotated box inset by the text inset and by the
    // line width on the bordered sides.
    virtual void GetTextRect(plat::Rect* r) const;
    virtual void RestoreRotation();
    virtual void StraightenForEditing();

    // Runaround: the outlines of the frames above the box (on the view's context) into its
    // wrap polygon, and the wrap polygon into the shared outline buffer in the box's own
    // unrotated frame.
    void CollectWrapOutlines(plat::Dc& dc);
    void LoadWrapOutlines();

    // ---- TextBoxLink
    uint16 FrameId() const override { return place_.frameId; }
    TextArea GetTextArea() const override;
    TextBoxLink* NextBox() const override;
    TextBoxLink* PreviousBox() const override;
    int32 LineCount() const override { return lines_.Count(); }
    bool ShowsRecordData() const override { return place_.showRecordData != 0; }
    bool InCellMode() const override { return cellMode_ != 0; }
    bool IsRotated() const override { return attr_.geometry.angle != 0.0f; }
    uint8 DeferredReflow() const override { return caret_; }
    void SetDeferredReflow(uint8 value) override { caret_ = value; }

    // ---- state
    TextLineTable& Lines() { return lines_; }
    const TextLineTable& Lines() const { return lines_; }
    PictureHandle RotationPicture() const { return picture_; }
    int16 PictureAngle() const { return pictureAngle_; }
    float SavedRotation() const { return savedRotation_; }
    bool SelectionShown() const { return selectionShown_ != 0; }
    void SetSelectionShown(bool on) { selectionShown_ = on ? 1 : 0; }
    bool RebuildPending() const { return rebuild_ != 0; }
    void SetRebuildPending(bool on) { rebuild_ = on ? 1 : 0; }
    // Every line record moved by (dx, dy).
    void MoveLines(int64 dx, int64 dy);  // clamps each line edge to int32
    // The whole-degree angle the box is drawn at (0 .. 359).
    int16 WholeAngle() const;

    // The box the text tool edits, or null; the text tool sets it when it takes and leaves a
    // box. One text tool runs at a time, on the user-interface thread.
    static CFText* EditedBox();
    static void SetEditedBox(CFText* box);

protected:
    // Frees the rotated or drag picture (the barcode family draws its barcode without one).
    void ReleasePicture() { FreePicture(); }
    // One off-screen render begun for the area (view units, right and bottom outside): 0, or
    // 1 when it cannot begin. Tests replace it to make a render fail.
    virtual int16 BeginRender(COffscreenDC& offscreen, const plat::Rect& area, plat::ColorRef background,
                              plat::Rect* covered, bool shrink);
    // Turns the picture counter-clockwise by whole degrees, white in the corners: 0, or 1.
    virtual int16 TurnPicture(PictureHandle picture, int16 angle);

private:
    void FreePicture();
    // Renders the content straight into a new picture and turns it; xorPicture: on white with
    // no white-entry change, turned only when the angle is not 0. False when none was made.
    bool RenderPicture(plat::Dc& dc, bool xorPicture);
    // Steps 6-8 of the rotated drawing: the picture, built when missing, clipped to the outline.
    void DrawRotated(plat::Dc& dc);
    void DrawPictureTransparent(plat::Dc& dc, const plat::Rect& rect);
    // The screen bounds as DrawPicture's inclusive rectangle.
    plat::Rect PictureRect() const;

    TextLineTable lines_;
    PictureHandle picture_ = nullptr;
    int16 pictureAngle_ = 0;
    float savedRotation_ = 0.0f;
    uint8 savedRunaround_ = 0;
    uint8 selectionShown_ = 1;
    uint8 caret_ = 0;
    uint8 rebuild_ = 1;
};

// The text box of a frame (kinds 5 and the barcode family's), or null.
CFText* AsTextBox(CFUndef* frame);
const CFText* AsTextBox(const CFUndef* frame);
