#pragma once
// CFCounter: the counter (serial number) frame, kind 12, a barcode frame whose value is a
// preamble, a formatted number and a postamble, shown as text or as a barcode of that text.
// While the document is laid out it shows "[Counter]" (a barcode symbol of it is the library's
// "Counter Based" placeholder); while labels are drawn as cells (printing, previews) it shows
// the real number and, with auto-increment on, advances after each value, so consecutive labels
// get consecutive numbers and `repeat` labels share one.
//
// The number: v = (count / repeat) * increment + start in doubles, its whole part toward zero
// printed with "%.0lf" (the whole part is taken after multiplying by the increment: start 1,
// increment 5, repeat 2 give 1, 3, 6, 8, ...). A repeat below 1 counts as 1. Padding (1 zeros,
// 2 blanks) to a fixed length w > 0 keeps the last w characters of a longer number and fills a
// shorter one in front (a negative number padded with zeros keeps its minus first: -005); a
// fixed length of 0 or less pads nothing. The whole text is cut to 255 characters at its end.
//
// Stored form: the barcode frame's record followed by the 560-byte CounterSpec; its two reserved
// fields are kept as read and written back.
#include "document/FBarCode.h"

inline constexpr size_t kCounterSpecSize = 560;
// What the barcode library draws as its "Counter Based" placeholder.
inline constexpr auto& kCounterLayoutText = kBarcodeCounterData;

struct CounterSpec {
    uint8 reserved0[4] = {}; // 0, kept as read
    uint8 preamble[256] = {};  // 4, length byte and up to 255 characters
    uint8 postamble[256] = {}; // 260
    double start = 1.0;        // 516
    double increment = 1.0;    // 524
    int32 repeat = 1;          // 532, consecutive counts that share one value
    int32 padding = 0;         // 536, 0 none, 1 zeros, 2 blanks
    int32 fixedLength = 3;     // 540, characters of the padded number
    int32 autoIncrement = 0;   // 544, the low byte: the count advances after each value
    double count = 0.0;        // 548, values used so far
    uint8 reserved556[4] = {}; // 556, kept as read
};

// The 560 bytes of the stored form, little-endian.
void EncodeCounterSpec(const CounterSpec& spec, plat::ByteWriter& out);
// False (and the record unchanged) when the 560 bytes are not all there; every byte pattern is
// a record.
bool DecodeCounterSpec(plat::ByteReader& in, CounterSpec& spec);
// The text of a length-prefixed field, and setting one (more than 255 characters refused).
std::string CounterFieldText(const uint8 (&field)[256]);
bool SetCounterFieldText(uint8 (&field)[256], const std::string& text);

// The value text of a counter at its count (no advance): preamble, number, postamble, at most
// 255 characters.
std::string FormatCounterValue(const CounterSpec& spec);

class CFCounter : public CFBarCode {
public:
    CFCounter();
    ~CFCounter() override;

    int16 GetKind() const override { return kFrameKindCounter; }
    // The base's; then the value into the barcode record, changed flag, Recompute.
    void SetShowData(bool show) override;
    void SetAsBarcode(bool asBarcode) override;
    // The 560 bytes of a stored CounterSpec.
    void SetCounterSpec(const uint8* spec) override;
    void SetCounterSpec(const CounterSpec& spec);
    // The barcode frame's; then auto-increment follows the cell mode. 0.
    int16 SetCellMode(bool enter, int16 value, int32 dx, int32 dy) override;
    // The count becomes the value (its number of steps from the start); the frame is dirty.
    void SetCounterValue(int16 value) override;
    int32 ReadRecord(FileHandle file, int32 position, int32 layout) override;
    [[nodiscard]] int32 WriteRecord(FileHandle file, int32 position) override;
    int32 RecordSize() const override;
    // Sizing and measuring use no number: auto-increment is off meanwhile.
    void Recompute(bool rebuildOutline) override;
    void GetContentRect(plat::Rect* r) override;
    void MeasureContent(plat::Rect* r) override;
    void CopyInto(CFUndef* target) const override;
    // The undo copy also keeps the CounterSpec (the shown value is in the barcode record's).
    void MarkChanged(bool begin, bool keepOutline) override;
    void SwapWithUndoCopy() override;
    // "[Counter]" in layout (neither cell mode nor record data); else the value at the count,
    // and with auto-increment on the count advances (and the frame is dirty).
    std::string UpdateValue() override;
    // Shift the base dialog; Ctrl while shown as a barcode the barcode editor; else the
    // counter editor.
    FrameSettingsDialog ChooseSettingsDialog() const override;

    const CounterSpec& Counter() const { return counter_; }
    bool AutoIncrement() const { return (counter_.autoIncrement & 0xFF) != 0; }

private:
    void SetAutoIncrement(bool on);
    // Runs the step with auto-increment off, then puts the field back as it was.
    template <typename Step>
    void WithoutCounting(Step step)
    {
        const int32 saved = counter_.autoIncrement;
        SetAutoIncrement(false);
        step();
        counter_.autoIncrement = saved;
    }

    CounterSpec counter_;
    CounterSpec undoCounter_; // the record when the change began
};
