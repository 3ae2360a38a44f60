#pragma once
// CFQuickAddress: the address block frame (kind 13), a barcode frame that prints up to nine
// address fields of the current record as lines of text in the frame's font and colour, and
// optionally a POSTNET symbol of the record's postal digits above them.
//
// The fields, in this fixed order: Salutation, FirstName, LastName, Title, Company, Street, City,
// State, ZipCode. Each is included or not and may start a new line; blank fields may close up
// (no empty line for them) and excluded fields may leave a gap as wide as their text. In layout
// the fields show as "[" name "]" and the symbol as the sample "12345678999"; with record data
// or in cells, the record's values and its postal digits (ZipCode's barcode digits, with the
// delivery point after nine of them). The symbol is drawn only for 5, 9 or 11 digits; otherwise
// it takes no room.
//
// Stored form: the barcode frame's record followed by the 92-byte QuickAddressOptions.
#include "document/FBarCode.h"

#include <array>
#include <functional>
#include <string>

inline constexpr size_t kQuickAddressOptionsSize = 92;
inline constexpr int kAddressFieldCount = 9;
inline constexpr char kAddressBarcodeSample[] = "12345678999";
// The database fields of the block, in their order.
inline constexpr std::array<int16, kAddressFieldCount> kAddressFields = {2, 3, 4, 5, 6, 7, 8, 9, 10};

struct QuickAddressOptions {
    int32 closeUpSpace = 1;                                    // 0
    int32 closeUpLines = 1;                                    // 4
    std::array<int32, kAddressFieldCount> include = {1, 1, 1, 1, 1, 1, 1, 1, 1}; // 8
    std::array<int32, kAddressFieldCount> newLine = {1, 1, 0, 0, 1, 1, 1, 1, 1}; // 44
    int32 reserved80 = 0;                                      // 80
    int32 reserved84 = 0;                                      // 84
    int32 printBarcode = 1;                                    // 88

    bool operator==(const QuickAddressOptions&) const = default;
};

// The 92 bytes, little-endian.
void EncodeQuickAddressOptions(const QuickAddressOptions& o, plat::ByteWriter& out);
// False (and the record unchanged) when the 92 bytes are not all there.
bool DecodeQuickAddressOptions(plat::ByteReader& in, QuickAddressOptions& o);

// Where each field's text goes: its line (0 the first) and its x from the line start; a field
// left out has line -1. Also the number of lines and the widest line.
struct AddressBlockLayout {
    std::array<int32, kAddressFieldCount> line{};
    std::array<int64, kAddressFieldCount> x{};
    int32 lines = 1;
    int64 widest = 0;
};
AddressBlockLayout LayOutAddressBlock(const QuickAddressOptions& o, const std::array<std::string, kAddressFieldCount>& texts,
                                      const std::function<int64(const std::string&)>& width);

// The document's editor of an address block's options; the object information dialogs set it.
std::function<void(LabelOfFrames* doc)>& QuickAddressEditor();

class CFQuickAddress : public CFBarCode {
public:
    CFQuickAddress();
    ~CFQuickAddress() override;

    int16 GetKind() const override { return kFrameKindQuickAddress; }
    void DrawTextContent(plat::Dc& dc) override;
    // The 92 bytes of a stored QuickAddressOptions.
    void SetAddressOptions(const uint8* options) override;
    void SetAddressOptions(const QuickAddressOptions& options);
    int32 ReadRecord(FileHandle file, int32 position, int32 layout) override;
    [[nodiscard]] int32 WriteRecord(FileHandle file, int32 position) override;
    int32 RecordSize() const override;
    // Shift: the base dialog; otherwise the address block's editor.
    void OpenSettingsDialog() override;
    void CopyInto(CFUndef* target) const override;
    // The undo copy also keeps the options and whether the frame is shown as a barcode (the
    // address editor sets both).
    void MarkChanged(bool begin, bool keepOutline) override;
    void SwapWithUndoCopy() override;
    void GetContentRect(plat::Rect* r) override;
    // The address lines (and the room of the symbol above them).
    void DrawStory(plat::Dc& dc) override;
    void DrawShownValue(plat::Dc& dc) override { DrawStory(dc); }
    // The postal digits (the sample in layout).
    std::string UpdateValue() override;

    const QuickAddressOptions& Options() const { return options_; }
    // The nine field texts as drawn: values or bracketed names, each non-empty one with a blank
    // after it.
    std::array<std::string, kAddressFieldCount> FieldTexts() const;
    // Whether the symbol is printed: print barcode on and 5, 9 or 11 digits.
    bool DrawsBarcode();

private:
    bool ShowsValues() const { return cellMode_ || place_.showRecordData; }
    // The symbol's measure at the zoom (numerator / denominator) in the context.
    plat::Rect MeasurePostnet(plat::Dc& dc, int16 numerator, int16 denominator);

    QuickAddressOptions options_;
    // The options and the shown-as-barcode flag when the change began.
    QuickAddressOptions undoOptions_;
    uint8 undoShownAsBarcode_ = 1;
};
