#pragma once
// Field frames: a frame that shows one field of the current database record.
//
// CFField (kind 14) shows the value as one line of text or as a barcode of it. CFFieldMemoText
// (kind 18) shows the Notes memo: as text the whole memo as the box's story, wrapped like a text
// box; as a barcode the memo's first line.
//
// Values show while the frame shows record data, while labels are drawn as cells (printing and
// previews) and while the document's print preview is open; otherwise the frame shows its
// placeholder, the field's name in brackets ("[Last Name]", as a barcode "[Barcoded Last Name]").
// Values come from the current database's current record, or from the return address while it
// prints (database/CurrentRecordValues.h).
//
// ZipCode prints its digits alone when the current database's address format is 0 (its ZIP entry
// takes digits and "-" only), except while the return address is used.
//
// Code 128 reads bytes 128-137 as function characters; in a value taken from a record they are
// ordinary Windows-1252 letters ("€", "‚", ...), so a record value holding one is refused as a
// Code 128 symbol (the library's placeholder) instead of encoding a function.
//
// Stored form: the barcode frame's record; the field id, show-record-data, shown-as-barcode and
// the fit mode are the frame attributes.
#include "document/FBarCode.h"

#include <string>

class CFField : public CFBarCode {
public:
    CFField();
    ~CFField() override;

    int16 GetKind() const override { return kFrameKindField; }
    // As text unless shown as a barcode while values show; then the barcode.
    void DrawTextContent(plat::Dc& dc) override;
    void SetShowData(bool show) override;
    void SetFieldId(int16 field) override;
    void GetContentRect(plat::Rect* r) override;
    void DrawShownValue(plat::Dc& dc) override;
    // The current record's value (at most 255 characters) while values show; else the
    // placeholder.
    std::string UpdateValue() override;

    // Cell mode, show-record-data or the document's print preview open.
    bool ShowsValues() const;
    // "[" field name "]", shown as a barcode "[Barcoded " name "]".
    std::string LayoutText() const;

protected:
    // The label's print preview open, unless the layout text is being measured.
    bool PreviewOpen() const;
    // The value as the barcode gets it: a Code 128 symbol of a record value holding bytes
    // 128-137 is made refused.
    std::string ForBarcode(std::string value) const;
    // Runs the step with the barcode library taking the value (see ForBarcode).
    template <typename Step>
    void AsBarcodeData(Step step)
    {
        const bool saved = barcodeData_;
        barcodeData_ = true;
        step();
        barcodeData_ = saved;
    }
    // Puts the value into the barcode record, marks it changed and resizes the frame.
    void TakeValue();

    bool barcodeData_ = false;
    // GetContentRect measures the layout text as if no preview were open.
    bool measuringLayout_ = false;
};

class CFFieldMemoText : public CFField {
public:
    CFFieldMemoText();
    ~CFFieldMemoText() override;

    int16 GetKind() const override { return kFrameKindFieldMemoText; }
    void DrawTextContent(plat::Dc& dc) override;
    // Always the Notes field, whatever id is given.
    void SetFieldId(int16 field) override;
    void GetContentRect(plat::Rect* r) override;
    void DrawStory(plat::Dc& dc) override;
    void DrawShownValue(plat::Dc& dc) override;
    // The memo's first line (cut at NUL, LF or CR and at 254 characters) while values show; else
    // the placeholder.
    std::string UpdateValue() override;

private:
    // Shown as text with record data: the whole memo as the box's new story, reflowed.
    void FillStoryFromMemo();
};

// The field-frame family (kinds 14 and 18), or null.
CFField* AsFieldFrame(CFUndef* frame);
