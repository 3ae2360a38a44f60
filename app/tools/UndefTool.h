#pragma once
// CUndefTool: the base of the label document's drawing tools. The document owns one object of
// each tool and makes one of them current (CLabelsDoc::SelectTool); the label view hands the
// current tool every left-button press, context-menu click and key, and the document's commands
// hand it every attribute change. The base implements the protocol for the simple tools that
// make a frame by dragging a rectangle: it runs a drag task, makes the frame, shows it, records
// the undo step and goes back to the selection tool.
//
// A tool holds:
// - the attributes every frame it makes starts with (`defaults`); the attribute setters change
//   them and report the result back to the document (SendGraphicAttributes and
//   SendTextAttributes), whether the tool is current or not;
// - the frame it works on (`currentFrame`), meaningful only while the tool is current and the
//   page is shown: ReleasePage forgets it before the page goes;
// - at most one undo step: a memory block of 32-bit frame ids, its kind and whether it was
//   undone. The document keeps the one tool whose step is current (SetUndoHolder); a new holder
//   or a tool activation drops the old step, so a document has at most one undo step.
//
// Positions the tools receive are view coordinates; frames keep document units.
#include "document/ToolRecords.h"
#include "document/FUndef.h"
#include "document/UndoHolder.h"
#include "platform/Rect.h"
#include "support/MemoryHandle.h"

class CLabelsDoc;
class CLabelsView;
class CUndefTask;

// A width, height, angle or other 16-bit value of the geometry operation, held within 16 bits.
inline int16 ClampGeometryValue(int32 value) { return plat::ClampToInt16(value); }

// The text, frame, fill and background colours, shades and patterns and the line style and
// width of an attribute record into the record the menus and toolbars read.
void CopyGraphicColours(const FrameAttributes& a, GraphicAttributes* out);

class CUndefTool : public UndoHolder {
public:
    explicit CUndefTool(CLabelsDoc* document);
    ~CUndefTool() override;
    CUndefTool(const CUndefTool&) = delete;
    CUndefTool& operator=(const CUndefTool&) = delete;

    // ---- the protocol (virtual slots in their order)
    virtual int16 GetToolNumber() const { return -1; }
    virtual int16 GetFrameKind() { return kFrameKindUndef; }
    // Sends both attribute records, forgets the remembered frame and drops the document's undo
    // step, except with argument 1 (a tool switch that follows a new frame keeps its step).
    virtual int32 Activate(CUndefTool* previous, int32 argument);
    virtual void Deactivate();
    virtual void ReleasePage() { Deactivate(); }
    virtual void RefreshPage() {}
    virtual bool KeyDown(const ToolKeyEvent& key);
    // Makes a frame by dragging; true when the press was handled.
    virtual bool MouseDown(const ToolMouseEvent& mouse);
    virtual bool ContextMenu(int32 screenX, int32 screenY);
    virtual bool CanEdit(int16 operation);
    virtual bool DoEdit(int16 operation);
    // A frame for the tracked rectangle (view coordinates; for lines the two ends); null when
    // refused or when the page is full.
    virtual CFUndef* MakeFrame(const plat::Rect& tracked);
    // False for a rectangle narrower than 4 and lower than 4, and when the page has no room.
    virtual bool CanMakeFrame(const plat::Rect& tracked);
    virtual void InitNewFrame();
    virtual void ShowNewFrame();
    virtual bool DeleteFrame(CFUndef* frame);
    // A new task (the caller deletes it); null when the tool makes none.
    virtual CUndefTask* NewTask(int16 kind);
    virtual void SetColor(int16 colour, int16 target);
    virtual void SetShade(int16 percent, int16 target);
    virtual void SetPattern(int16 pattern, int16 target);
    virtual void SetLineStyle(int16 style);
    virtual void SetLineWidth(int16 points);
    // which 0 x, 1 y, 2 width, 3 height, 4 angle of the current frame (nothing without one); x and
    // y are document positions, the others are held within 16 bits.
    virtual void SetGeometryValue(int16 which, int32 value, int32 unused, bool redraw);
    virtual void SendAttributes(int32 argument);
    virtual void SetFont(int16 fontId);
    virtual void SetFontSize(int16 points);
    virtual void SetTypeStyle(int16 style, bool plain, int32 changeMask);
    virtual void SetAlignment(int32 value);
    virtual void SetLeading(int32 value);
    virtual void SetTrackingOrKerning(int32 value);
    virtual void SetLineSpacing(int32 code);
    virtual void SetDatabaseField(int32 menuPosition);
    virtual void SetSmallCaps(int32 value);
    virtual void SetVerticalPosition(int32 value);
    virtual void SetBaselineShift(int32 value);
    virtual void GetGraphicAttributes(GraphicAttributes* out);
    virtual void GetTextAttributes(TextAttributes* out);
    // After a new frame: back to the selection tool unless Ctrl is held down.
    virtual void FrameCreated();
    // An index into the tool cursor table.
    virtual int32 GetCursor(plat::Point viewPoint);
    // Inverts the frame's outline until the left button is released, then restores it.
    virtual void TrackClickFeedback(CFUndef* frame);
    // "Can't Undo" and false without a step; else "Undo " or "Redo " and the step's name.
    // The text buffer holds kUndoTextSize bytes.
    virtual bool GetUndoText(char* text);
    virtual void DoUndo();
    virtual bool PrepareUndo(int16 kind);
    void ClearUndo() override;
    // The frame is about to be deleted: the tool lets go of it (selection, active box).
    virtual void ForgetFrame(CFUndef* frame);

    // ---- used by every tool
    bool IsCurrent() const;
    // The records go to the document only while the tool is current.
    void SendGraphicAttributes();
    void SendTextAttributes();
    // Redraws the changed frames (and the extra area, view coordinates) on the view at once.
    void RedrawPage(const plat::Rect& alsoArea = plat::Rect{});
    void RepaintAll();
    // The pasteboard in view coordinates.
    void GetPasteboardRect(plat::Rect* rect) const;
    void GetZoom(int16* numerator, int16* denominator) const;
    // The click number of the press being handled (1 single, 2 double, 3 and 4 further clicks).
    int32 ClickCount() const;
    void SetCommandState(int32 index, bool on);

    CLabelsDoc* Document() const { return document_; }
    CLabelsView* View() const;
    CFUndef* CurrentFrame() const { return currentFrame_; }
    void SetCurrentFrame(CFUndef* frame) { currentFrame_ = frame; }
    int32 RememberedFrameId() const { return rememberedFrameId_; }
    FrameAttributes& Defaults() { return defaults_; }
    const FrameAttributes& Defaults() const { return defaults_; }
    int16 UndoKind() const { return undoKind_; }
    uint8 RedoState() const { return redoState_; }
    MemoryHandle UndoRecord() const { return undoRecord_; }

protected:
    CLabelsDoc* document_;
    CFUndef* currentFrame_ = nullptr;
    int32 rememberedFrameId_ = 0;
    FrameAttributes defaults_;
    MemoryHandle undoRecord_ = nullptr;
    int16 undoKind_ = kUndoNone;
    uint8 redoState_ = 0;
};
