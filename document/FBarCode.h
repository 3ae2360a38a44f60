#pragma once
// CFBarCode: the barcode frame (kind 11), a text frame that keeps one BarcodeSpec and shows its
// value either as a barcode (the barcode library draws it) or, when the frame is not shown as a
// barcode, as one line of text in the frame's font. The frame takes its size from its content:
// Recompute makes it exactly as large as GetContentRect, so a change of data, type, sizes or
// font resizes it. It is the base of the counter frame (document/FCounter.h) and of the other
// frames that show a value (field and address frames): each produces its value in UpdateValue
// and shares the drawing, measuring, storage and attribute behaviour here.
//
// Units: the record's bar and space widths and its width adjustment are mils; the adjustment is
// added to the bar width and taken from the space width, and both are turned into points
// (x 0.072) when the frame hands a working copy to the library. The character gap (1-5) goes to
// the library unchanged, for measuring as for drawing.
//
// The record's changed flag (its byte 304) marks that something that changes the symbol's look
// was set since the last barcode drawing; every such setter sets it, a barcode drawing clears it.
//
// Stored form: the text frame's record followed by the 356 bytes of the BarcodeSpec, in the
// document file and in the swap file alike (the swap pair reads and writes through ReadRecord
// and WriteRecord). Barcode frames have no story, so the clipboard's relative pair is the plain
// frame record's.
#include "document/FText.h"
#include "document/barcode/BarcodeSpec.h"

#include <functional>
#include <string>

class CFontSaver;

// Which settings dialog the settings command opens for a barcode-family frame.
enum class FrameSettingsDialog : uint8 { kBase, kBarcode, kCounter };

// The editors the settings command opens for barcode-family frames: the document's barcode
// editor (given no record: it edits the selection) and its counter editor. The object
// information dialogs set them; while one is unset its command does nothing.
struct BarcodeFrameEditors {
    std::function<void(LabelOfFrames* doc, const BarcodeSpec* record)> editBarcode;
    std::function<void(LabelOfFrames* doc)> editCounter;
};
BarcodeFrameEditors& FrameEditors();

class CFBarCode : public CFText {
public:
    CFBarCode();
    ~CFBarCode() override;

    // ---- the base's slots
    int16 GetKind() const override { return kFrameKindBarcode; }
    // Shown as a barcode and not in XOR drawing: the barcode (any picture of the text frame's
    // freed first); otherwise the text frame's drawing.
    void DrawTextContent(plat::Dc& dc) override;
    void SetColor(int16 index, int16 kind) override;
    void SetShade(int16 percent, int16 kind) override;
    void SetPattern(int16 pattern, int16 kind) override;
    void SetLineWidth(int16 width) override;
    void SetFont(int16 fontId) override;
    void SetFontSize(int16 size) override;
    void SetFontStyle(int16 style) override;
    // Takes the whole record (its changed flag set) and resizes the frame.
    void SetBarcodeSpec(const BarcodeSpec& spec) override;
    int16 SetCellMode(bool enter, int16 value, int32 dx, int32 dy) override;
    int32 ReadRecord(FileHandle file, int32 position, int32 layout) override;
    [[nodiscard]] int32 WriteRecord(FileHandle file, int32 position) override;
    int32 RecordSize() const override;
    void OpenSettingsDialog() override;
    // The undo copy also keeps the BarcodeSpec; a swap exchanges it too and marks it changed, so
    // the frame is measured and drawn again from the record it got back.
    void MarkChanged(bool begin, bool keepOutline) override;
    void SwapWithUndoCopy() override;
    // Width and height from GetContentRect (right - left + 1, bottom - top + 1), then the base.
    void Recompute(bool rebuildOutline) override;
    void CopyInto(CFUndef* target) const override;
    [[nodiscard]] int32 WriteRecordRelative(FileHandle file, plat::Point origin) override;
    int32 ReadRecordRelative(FileHandle file, plat::Point offset) override;
    // Document units, relative to the frame's top-left: the barcode's measure at 1:1 (or the
    // text's), grown by the inset (the line width) on every side.
    void GetContentRect(plat::Rect* r) override;
    // The value text's rectangle (0, 0, w, h) in the frame's font, document units.
    void MeasureContent(plat::Rect* r) override;
    // The value as one line of text.
    void DrawStory(plat::Dc& dc) override;
    // Shown as a barcode: the barcode; otherwise the value as text.
    void DrawShownValue(plat::Dc& dc) override;

    // ---- the frame's own operations
    // The value the frame shows, at most 255 characters (Windows-1252): the record's data here.
    virtual std::string UpdateValue();
    // What the settings command opens, from the keys held now: Shift the base dialog.
    virtual FrameSettingsDialog ChooseSettingsDialog() const;

    const BarcodeSpec& Spec() const { return spec_; }
    bool SpecChanged() const { return spec_.changed != 0; }
    bool ShownAsBarcode() const { return place_.shownAsBarcode != 0; }
    // The frame's angle at its last barcode drawing.
    double LastDrawnAngle() const { return lastDrawnAngle_; }
    // The working record the library gets at this zoom: widths in points with the adjustment,
    // the frame's font size as text size, origin and rotation centre in view units.
    BarcodeSpec WorkingRecord() const;

protected:
    void MarkSpecChanged() { spec_.changed = 1; }
    // A record's own bytes after its base part, at the file's current position: what the codec
    // writes; and `size` bytes read and decoded (the read's error for a short file).
    static int32 WriteEncoded(FileHandle file, const std::function<void(plat::ByteWriter&)>& encode);
    static int32 ReadDecoded(FileHandle file, size_t size, const std::function<bool(plat::ByteReader&)>& decode);
    // The frame's font (its id in the document's font table, else id 0, else the context's
    // face) at `size` with the frame's style.
    void SelectFrameFont(CFontSaver& saver, int32 size) const;
    // The value drawn as a barcode (steps of the drawing; clears the changed flag).
    void DrawBarcodeValue(plat::Dc& dc);

    BarcodeSpec spec_;
    BarcodeSpec undoSpec_; // the record when the change began
    double lastDrawnAngle_ = 0.0;
};

// The barcode-family frame (kinds 11 and 12 here), or null.
CFBarCode* AsBarcodeFrame(CFUndef* frame);
