#pragma once
// The frame-making tools beside the shape tools: the text box, the barcode-like tools (barcode,
// counter, address block, database field), which place their frame with a click and let it
// size itself from its record, and the picture tool, which asks for the picture first and then
// takes a dragged rectangle (or, picked with one picture frame selected, replaces that frame's
// picture as one undoable step).
#include "app/tools/ShapeTools.h"
#include "document/FCounter.h"
#include "document/barcode/BarcodeSpec.h"
#include "support/FileLayer.h"
#include "text/Sheet.h"

#include <functional>

// Cursor table indexes of these tools.
inline constexpr int32 kCursorCounter = 14;
inline constexpr int32 kCursorBarcode = 15;
inline constexpr int32 kCursorPicture = 19;
inline constexpr int32 kCursorQuickAddress = 20;
inline constexpr int32 kCursorField = 22;

// The command flag that enables the text toolbar for frames that carry text.
inline constexpr int32 kCommandFlagTextFrame = 131;

// Tool 2: a dragged text box, given a new empty story, after which the text tool takes over so
// that the user types into the box at once (Ctrl held keeps the text box tool).
class CTextRectTool : public CRectTool {
public:
    explicit CTextRectTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolTextBox; }
    int16 GetFrameKind() override { return kFrameKindText; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    CFUndef* MakeFrame(const plat::Rect& tracked) override;
    void FrameCreated() override;
    void GetGraphicAttributes(GraphicAttributes* out) override;
    void GetTextAttributes(TextAttributes* out) override;

    const TextStyle& Style() const { return style_; }

private:
    // The style record from style 0 of the style sheet.
    void RefreshStyle();
    TextStyle style_;
};

// Tool 12: a barcode placed by a click. The tool's BarcodeSpec (measured once when the tool is
// made) goes into every frame it makes.
class CBarCodeTool : public CRectTool {
public:
    explicit CBarCodeTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolBarcode; }
    int16 GetFrameKind() override { return kFrameKindBarcode; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    void Deactivate() override;
    void InitNewFrame() override;
    CUndefTask* NewTask(int16 kind) override;
    int32 GetCursor(plat::Point viewPoint) override;

    BarcodeSpec& Spec() { return spec_; }
    const BarcodeSpec& Spec() const { return spec_; }
    // The record every new barcode tool starts with (data "0123456789123", type 9, ...).
    static BarcodeSpec DefaultSpec();

protected:
    BarcodeSpec spec_;
};

// Tool 13: a counter placed by a click, with the tool's counter record.
class CCounterTool : public CBarCodeTool {
public:
    using CBarCodeTool::CBarCodeTool;
    int16 GetToolNumber() const override { return kToolCounter; }
    int16 GetFrameKind() override { return kFrameKindCounter; }
    void InitNewFrame() override;
    int32 GetCursor(plat::Point viewPoint) override;

    CounterSpec& Counter() { return counter_; }
    const CounterSpec& Counter() const { return counter_; }

private:
    CounterSpec counter_;
};

// Tool 14: an address block placed by a click, with the program's shared address options
// (SharedQuickAddressDefaults: read once per process, written back when a document goes).
class CQuickAddressTool : public CBarCodeTool {
public:
    explicit CQuickAddressTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolQuickAddress; }
    int16 GetFrameKind() override { return kFrameKindQuickAddress; }
    void InitNewFrame() override;
    int32 GetCursor(plat::Point viewPoint) override;
};

// Tool 16: a database field frame of the kind its field asks for: a picture (ImagePath), a
// memo picture (Image) or memo text (Notes) in a dragged rectangle, any other field as a value
// frame placed by a click.
class CFieldTool : public CBarCodeTool {
public:
    explicit CFieldTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolField; }
    int16 GetFrameKind() override;
    void InitNewFrame() override;
    CUndefTask* NewTask(int16 kind) override;
    int32 GetCursor(plat::Point viewPoint) override;

private:
    // ImagePath, Notes and Image frames are dragged, not placed.
    bool DragsRectangle() const;
};

// Tool 15: pictures. Picking the tool asks for a picture (the picture browser); with exactly one
// picture frame selected before, that frame takes the picture (undo kind 9, "Import Picture")
// and the selection tool comes back; otherwise the next dragged rectangle becomes a picture
// frame showing it. Cancelling the browser goes back to the selection tool.
class CPictTool : public CUndefTool {
public:
    explicit CPictTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolPicture; }
    int16 GetFrameKind() override { return kFrameKindPicture; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    CFUndef* MakeFrame(const plat::Rect& tracked) override;
    int32 GetCursor(plat::Point viewPoint) override;
    // Kind 9 records the current frame's picture and picture block; other kinds the base's.
    bool PrepareUndo(int16 kind) override;
    // Kind 9 exchanges the frame's picture with the recorded one (undo, and again redo).
    void DoUndo() override;

    // What picks the picture: true with the chosen file. The picture browser unless replaced
    // (tests put in their own); the replacement stays until set again.
    using Chooser = std::function<bool(PathSpec* chosen)>;
    static Chooser& PictureChooser();

    const PathSpec& Choice() const { return choice_; }

private:
    // The chosen file into the picture frame (the document's embed option); false when it
    // could not be loaded.
    bool LoadChoiceInto(CFUndef* frame);

    PathSpec choice_{};
};
