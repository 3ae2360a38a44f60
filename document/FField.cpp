/*
 * Fetches the current record's field, or a placeholder for it, and draws and measures it as text
 * or as a barcode. ShowsValues decides between value and placeholder, and UpdateValue builds the
 * string that TakeValue and the measuring code put into the barcode record. Work meant for the
 * barcode runs inside AsBarcodeData, whose flag makes ForBarcode screen the value. The memo frame
 * differs as text: drawing it replaces the box's story with the whole memo before the text is
 * painted.
 */
#include "document/FField.h"

#include "database/CurrentRecordValues.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbDocumentLink.h"
#include "database/OpenDatabaseList.h"
#include "document/Frames.h"
#include "document/LabelOfFrames.h"
#include "document/StoryTable.h"
#include "support/MemoryHandle.h"
#include "support/Strings.h"
#include "text/LTxtMng.h"

#include <algorithm>
#include <vector>

namespace {

// The longest memo line a memo frame shows as one line.
constexpr size_t kMemoLineMax = 254;
constexpr char kBarcodedPrefix[] = "[Barcoded ";

// Code 128's function bytes (FNC1-4, SHIFT, the code and start characters).
bool HoldsCode128FunctionBytes(const std::string& value)
{
    // The cast matters where char is signed: byte 128 would compare as -128 and slip past the
    // test.
    return std::any_of(value.begin(), value.end(), [](char c) { return uint8(c) >= 128 && uint8(c) <= 137; });
}

// Data the Code 128 encoder always refuses: a start character on its own.
const std::string& RefusedCode128Data()
{
    static const std::string data(1, char(135));
    return data;
}

// ZipCode prints its digits alone for a database whose address format is 0; the current
// database is looked up even while printing without one, but not while the return address is
// used.
bool ZipDigitsOnly()
{
    if (UseReturnAddress || !CurrentDatabase) return false;
    return CurrentDatabase->AddressFormat() == 0;
}

std::string Cut(std::string text, size_t max)
{
    if (text.size() > max) text.resize(max);
    return text;
}

} // namespace

CFField* AsFieldFrame(CFUndef* frame) { return dynamic_cast<CFField*>(frame); }

// ---------------------------------------------------------------- CFField

CFField::CFField()
{
    spec_.type = kBarcodePostnet;
    attr_.fitMode = 1;
    place_.shownAsBarcode = 0;
}

CFField::~CFField() = default;

// While GetContentRect measures the placeholder, an open preview must not count, or ShowsValues
// would bring the record's value back.
bool CFField::PreviewOpen() const { return !measuringLayout_ && doc_ && doc_->IsPreviewing(); }

bool CFField::ShowsValues() const { return cellMode_ || place_.showRecordData || PreviewOpen(); }

std::string CFField::LayoutText() const
{
    std::string name;
    GetFieldDisplayName(attr_.fieldNumber, name, true, true);
    // The prefix brings its own bracket, so the name's first character is dropped: "[Last Name]"
    // becomes "[Barcoded Last Name]". A name without a leading bracket stays as it is.
    if (ShownAsBarcode() && !name.empty() && name[0] == '[') name = kBarcodedPrefix + name.substr(1);
    return Cut(name, kBarcodeDataMax);
}

std::string CFField::ForBarcode(std::string value) const
{
    // Without the barcode flag the value passes unchanged, so text still shows a letter such as
    // the euro sign (byte 128) that the symbol has to refuse.
    if (barcodeData_ && spec_.type == kBarcodeCode128 && ShowsValues() && HoldsCode128FunctionBytes(value))
        return RefusedCode128Data();
    return value;
}

std::string CFField::UpdateValue()
{
    if (!ShowsValues()) return LayoutText();
    std::string value;
    GetCurrentFieldText(attr_.fieldNumber, value);
    if (attr_.fieldNumber == kFieldZipCode && ZipDigitsOnly()) {
        // The extra zeroed byte ends the digits as a C string, also for an empty value. 12345-6789
        // becomes 123456789 before the cut and the barcode check.
        std::vector<char> digits(value.size() + 1);
        KeepDigits(value.c_str(), digits.data(), int32(value.size()));
        value = digits.data();
    }
    return ForBarcode(Cut(value, kBarcodeDataMax));
}

void CFField::TakeValue()
{
    // The flag covers only the fetch of the value; the resize runs after it has been put back.
    AsBarcodeData([&] { SetBarcodeData(spec_, UpdateValue()); });
    MarkSpecChanged();
    Recompute(false);
}

void CFField::SetShowData(bool show)
{
    CFBarCode::SetShowData(show);
    TakeValue();
}

void CFField::SetFieldId(int16 field)
{
    CFBarCode::SetFieldId(field);
    TakeValue();
}

void CFField::GetContentRect(plat::Rect* r)
{
    const uint8 shown = place_.shownAsBarcode;
    if (ShownAsBarcode() && (cellMode_ || place_.showRecordData)) {
        AsBarcodeData([&] {
            SetBarcodeData(spec_, UpdateValue());
            CFBarCode::GetContentRect(r);
        });
    } else {
        // The text's measure grown by the inset.
        place_.shownAsBarcode = 0;
        CFBarCode::GetContentRect(r);
        place_.shownAsBarcode = shown;
    }
    if (attr_.fitMode == 2 || attr_.fitMode == 3) {
        // Aligned on the right edge of the layout text.
        const uint8 cell = cellMode_, data = place_.showRecordData;
        // All three flags and the preview have to be out of the way, since any one of them makes
        // ShowsValues true and the value would be measured in place of the placeholder. They are
        // put back right after the measurement.
        place_.shownAsBarcode = cellMode_ = place_.showRecordData = 0;
        measuringLayout_ = true;
        plat::Rect layout;
        CFBarCode::GetContentRect(&layout);
        place_.shownAsBarcode = shown;
        cellMode_ = cell;
        place_.showRecordData = data;
        measuringLayout_ = false;
        // Both edges move by the same amount, so the width stays: a placeholder ending at 120 and
        // a value from 0 to 80 give dx = 40 and a box from 40 to 120. The 64-bit difference cannot
        // overflow before the clamp.
        const int64 dx = int64(layout.right) - r->right;
        r->left = plat::ClampToInt32(r->left + dx);
        r->right = plat::ClampToInt32(r->right + dx);
    }
}

void CFField::DrawTextContent(plat::Dc& dc)
{
    if (!ShownAsBarcode() || !ShowsValues() || xorDrawing_) {
        CFText::DrawTextContent(dc);
        return;
    }
    // The picture of the previous value is released first, because successive labels can carry
    // different values.
    MarkSpecChanged();
    ReleasePicture();
    AsBarcodeData([&] { DrawBarcodeValue(dc); });
}

void CFField::DrawShownValue(plat::Dc& dc)
{
    if (ShownAsBarcode() && (place_.showRecordData || PreviewOpen())) AsBarcodeData([&] { DrawBarcodeValue(dc); });
    else DrawStory(dc);
}

// ---------------------------------------------------------------- CFFieldMemoText

CFFieldMemoText::CFFieldMemoText()
{
    attr_.fieldNumber = kFieldNotes;
    // The memo box is sized by the user.
    place_.handleCount = 8;
    place_.resizable = 1;
}

CFFieldMemoText::~CFFieldMemoText() = default;

void CFFieldMemoText::SetFieldId(int16 field)
{
    (void)field;
    // The given id is dropped, but the base still runs so that the value and the size are
    // refreshed.
    CFField::SetFieldId(int16(kFieldNotes));
}

std::string CFFieldMemoText::UpdateValue()
{
    if (!ShowsValues()) return LayoutText();
    MemoryHandle memo = NewCurrentFieldTextHandle(attr_.fieldNumber);
    std::string line;
    if (memo) {
        // The size is tested before each byte is read, so the block needs no terminating NUL. "Buy
        // milk" followed by CR LF and more text gives "Buy milk"; a memo that starts with a line
        // break gives an empty line. The bytes are copied out before the block is freed.
        const char* bytes = reinterpret_cast<const char*>(HandleBytes(memo));
        const size_t size = size_t(std::max<int32>(GetHandleSize(memo), 0));
        size_t n = 0;
        while (n < size && n < kMemoLineMax && bytes[n] != '\0' && bytes[n] != '\n' && bytes[n] != '\r') ++n;
        line.assign(bytes, n);
        DisposeHandle(&memo);
    }
    return ForBarcode(line);
}

void CFFieldMemoText::GetContentRect(plat::Rect* r)
{
    if (ShownAsBarcode() && (cellMode_ || place_.showRecordData)) {
        AsBarcodeData([&] {
            SetBarcodeData(spec_, UpdateValue());
            CFBarCode::GetContentRect(r);
        });
        return;
    }
    // The box keeps its size.
    const FrameGeometry& g = attr_.geometry;
    *r = {0, 0, g.width > 0 ? g.width - 1 : 0, g.height > 0 ? g.height - 1 : 0};
}

void CFFieldMemoText::DrawStory(plat::Dc& dc)
{
    const bool values = place_.showRecordData || PreviewOpen();
    if (ShownAsBarcode()) {
        if (values) AsBarcodeData([&] { DrawBarcodeValue(dc); });
        else CFBarCode::DrawStory(dc);
    } else if (values || cellMode_) {
        // Cell mode counts here for text only; the barcode branch above looks at record data and
        // the preview.
        CFText::DrawStory(dc);
    } else {
        CFBarCode::DrawStory(dc);
    }
}

void CFFieldMemoText::DrawShownValue(plat::Dc& dc) { DrawStory(dc); }

void CFFieldMemoText::FillStoryFromMemo()
{
    CGTxtMng* stories = doc_ ? doc_->Stories() : nullptr;
    CFrames* frames = doc_ ? doc_->Frames() : nullptr;
    if (!stories || !frames) return;
    // Each drawing gives the box a new story: the old one goes first, so the table keeps its
    // number of stories however many labels are drawn.
    if (place_.storyId > 0) stories->DeleteById(uint16(place_.storyId));
    if (frames->NewStoryForBox(this, 0) == 0) return;
    // Without values the box is left with its new, empty story.
    if (!ShowsValues()) return;
    CLTxtMng* engine = stories->TextEngine();
    MemoryHandle memo = NewCurrentFieldTextHandle(attr_.fieldNumber);
    // Inserting needs a loaded paragraph, so paragraph 0 is loaded when the engine holds none; if
    // that fails, the story stays empty.
    if (engine && memo && (engine->Record() || engine->LoadParagraph(0) == 0)) {
        // At the front, so the memo starts on the story's first line.
        engine->InsertPlainText(memo, true);
    }
    DisposeHandle(&memo);
    MarkChanged(false, false);
    Invalidate();
    // The reflow comes after the insertion so that it wraps the memo's text to the box.
    frames->ReflowBox(place_.frameId, false);
}

void CFFieldMemoText::DrawTextContent(plat::Dc& dc)
{
    if (ShownAsBarcode()) {
        if (ShowsValues() && !xorDrawing_) {
            MarkSpecChanged();
            ReleasePicture();
            AsBarcodeData([&] { DrawBarcodeValue(dc); });
        } else {
            CFText::DrawTextContent(dc);
        }
        return;
    }
    // Drawing as text changes the document: the box's story is replaced on the way, so a story id
    // read before this call may no longer be valid after it.
    FillStoryFromMemo();
    CFText::DrawTextContent(dc);
}
