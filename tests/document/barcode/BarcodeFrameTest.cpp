// Barcode frames and counter frames: their stored records, the symbols they draw (read back by
// zbarimg and by the bar reader), sizing from content, the settings dialog chosen by the held
// keys, the counter's value text, and the changed flag.
#include "document/FBarCode.h"
#include "document/FCounter.h"

#include "document/LogFontArray.h"
#include "document/CurrPageMng.h"
#include "document/FrameFactory.h"
#include "document/LabelStock.h"
#include "document/LabelsDoc.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/FileIo.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "support/FileLayer.h"
#include "tests/common/TestUtil.h"
#include "tests/document/SheetDocument.h"
#include "tests/document/barcode/BarcodeTestUtil.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16 kBlackIndex = 15;
// The palette entry that comes out as RGB 0x0000A0 in the drawn image, which is the value the
// pixel count looks for.
constexpr int16 kDarkBlueIndex = 5;

// A new document at 300 dpi (zoom 300/72) with its default font.
class BarcodeFrameTest : public ::testing::Test {
protected:
    // An ASSERT that fails here keeps the test body from running, so the tests can use doc and
    // fontId without checking them again.
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        ASSERT_NE(doc->FontTable(), nullptr);
        doc->FontTable()->AddDefaultFont();
        ASSERT_FALSE(doc->FontTable()->Fonts().empty());
        // The last key of the font table, which is a font the document really holds; NewFrame
        // hands it to the frames so that text can be measured.
        fontId = int16(doc->FontTable()->Fonts().rbegin()->first);
        SetZoom(300, 72);
        // Key states are shared by the whole process, so a Shift left down by another test would
        // change the dialog a frame chooses.
        plat::KeyStates().Clear();
    }
    void TearDown() override
    {
        plat::KeyStates().Clear();
        // The callbacks a test installs capture its local variables by reference, so they must be
        // gone before another test opens a dialog.
        FrameEditors() = {};
    }

    void SetZoom(int16 numerator, int16 denominator)
    {
        doc->CurrPageMng()->SetZoom(numerator, denominator, 4, false);
    }

    // Makes a frame the caller owns. Document, position and font are set before Recompute, which
    // sizes the frame from them. The frame is a local of the test body, so it is destroyed before
    // the fixture's document that it points to.
    template <typename T>
    std::unique_ptr<T> NewFrame(int32 x = 20, int32 y = 20)
    {
        auto f = std::make_unique<T>();
        f->SetDocument(doc.get());
        f->Attributes().geometry.x = x;
        f->Attributes().geometry.y = y;
        f->Attributes().fontId = fontId;
        f->Recompute(true);
        return f;
    }

    // A record of the frame's with another type and data.
    static BarcodeSpec WithData(const CFBarCode& f, int16 type, const std::string& data)
    {
        // Works on a copy, so the frame does not change until the caller hands the record back
        // through SetBarcodeSpec. Data that does not fit the record fails the test here.
        BarcodeSpec s = f.Spec();
        s.type = type;
        EXPECT_TRUE(SetBarcodeData(s, data));
        return s;
    }

    // The frame's shown value drawn on a white image of the frame's screen bounds and a margin.
    pmltest::RenderedBarcode Draw(CFBarCode& f, int32 margin = 120)
    {
        pmltest::RenderedBarcode out;
        const plat::Rect& b = f.ScreenBounds();
        // The image starts at (0, 0) and not at the frame's corner, so its pixel coordinates are
        // the frame's screen coordinates and dark pixels can be compared with ScreenBounds
        // directly.
        out.image = QImage(b.right + margin, b.bottom + margin, QImage::Format_RGB32);
        out.image.fill(Qt::white);
        int16 n = 1, d = 1;
        f.GetZoom(&n, &d);
        // Multiplying first keeps the whole-number result exact: 72 * 300 / 72 is 300, while 300 /
        // 72 taken first would give 4 and then 288.
        out.dpi = 72 * n / d;
        plat::Dc dc(&out.image, out.dpi);
        // Drawing has effects the tests rely on: it clears the changed flag, and a counter in cell
        // mode moves on by one count.
        f.DrawShownValue(dc);
        return out;
    }

    std::unique_ptr<CLabelsDoc> doc;
    int16 fontId = 1;
};

// The smallest rectangle holding every dark pixel (right and bottom outside); empty for none.
plat::Rect DarkBounds(const QImage& image)
{
    // Starts inside out, with left at the width and right at 0, so the first dark pixel sets all
    // four sides and an image without one leaves left greater than right.
    plat::Rect r{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                // One past the pixel, so that a single dark pixel gives a rectangle 1 wide and 1
                // high.
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

// Every dark pixel lies inside the rectangle, and there is one.
void ExpectInside(const plat::Rect& dark, const plat::Rect& bounds)
{
    // Without this check an empty image would pass: left would be the image width and right 0, and
    // both satisfy the comparisons below. A failure leaves this helper but not the test that
    // called it.
    ASSERT_LT(dark.left, dark.right);
    EXPECT_GE(dark.left, bounds.left);
    EXPECT_LE(dark.right, bounds.right);
    EXPECT_GE(dark.top, bounds.top);
    EXPECT_LE(dark.bottom, bounds.bottom);
}

// ---------------------------------------------------------------- stored records

using pmltest::RecordFile;

TEST_F(BarcodeFrameTest, RecordsAreTheTextFrameRecordAndTheirSpecsByteForByte)
{
    const int32 base = CFText().RecordSize();
    // The offsets below count from this size. With 394 bytes of text frame, the barcode record
    // ends at 394 + 356 = 750 and the counter record at 750 + 560 = 1310.
    ASSERT_EQ(base, 394);

    auto bar = NewFrame<CFBarCode>();
    BarcodeSpec s = WithData(*bar, kBarcodeCode128, "Box 17");
    s.charGap = 2.5;
    s.widthAdjust = -1.5;
    bar->SetBarcodeSpec(s); // the changed flag is stored like any other byte

    auto counter = NewFrame<CFCounter>();
    CounterSpec c;
    // Distinct values other than zero, so that a reader or writer that drops or clears the
    // reserved bytes shows up in the comparison.
    const uint8 reserved0[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    const uint8 reserved556[4] = {1, 2, 3, 4};
    std::memcpy(c.reserved0, reserved0, 4);
    std::memcpy(c.reserved556, reserved556, 4);
    SetCounterFieldText(c.preamble, "SN");
    SetCounterFieldText(c.postamble, "-X");
    c.start = -7.5;
    c.increment = 3.0;
    c.repeat = 2;
    c.padding = 1;
    c.fixedLength = 5;
    c.autoIncrement = 0x0100; // high bytes are kept: only the low byte is the flag
    c.count = 41.0;
    counter->SetCounterSpec(c);

    struct Row {
        const char* name;
        CFBarCode* frame;
        int32 size;
        // Gives a fresh frame of the row's kind for each way of reading, so nothing can survive
        // from an earlier read and hide a lost field.
        std::function<std::unique_ptr<CFUndef>()> make;
    };
    const Row rows[] = {
        {"barcode", bar.get(), base + 356, [] { return std::unique_ptr<CFUndef>(MakeFrameOfKind(kFrameKindBarcode)); }},
        {"counter", counter.get(), base + 356 + 560,
         [] { return std::unique_ptr<CFUndef>(MakeFrameOfKind(kFrameKindCounter)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.frame->RecordSize(), row.size);
        RecordFile first;
        // The record calls return 0 on success.
        ASSERT_EQ(row.frame->WriteRecord(first.file, 0), 0);
        const std::vector<uint8> written = first.Bytes();
        // Must stop the test on a mismatch, since the lines below index into the written bytes by
        // fixed offsets.
        ASSERT_EQ(int32(written.size()), row.size);

        // The barcode record follows the text frame's record.
        plat::ByteWriter spec;
        EncodeBarcodeSpec(row.frame->Spec(), spec);
        EXPECT_TRUE(std::equal(spec.Buffer().begin(), spec.Buffer().end(), written.begin() + base));
        // SetBarcodeSpec raised the flag and nothing has been drawn since, so it is stored as 1,
        // at byte 394 + 304 = 698.
        EXPECT_EQ(written[size_t(base) + 304], 1); // the changed flag
        if (row.frame == counter.get()) {
            // The counter's own 560 bytes start at 750, after both the text frame's and the
            // barcode's records. The second reserved field fills the last four, 1306 to 1309.
            const size_t at = size_t(base) + 356;
            EXPECT_TRUE(std::equal(reserved0, reserved0 + 4, written.begin() + at));
            EXPECT_TRUE(std::equal(reserved556, reserved556 + 4, written.begin() + at + 556));
            EXPECT_EQ(plat::LoadU32LE(&written[at + 544]), 0x0100u);
        }

        // Document form: read into a new frame of the kind and written again.
        std::unique_ptr<CFUndef> back = row.make();
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->ReadRecord(first.file, 0, kFrameRecordLayout), 0);
        RecordFile second;
        ASSERT_EQ(back->WriteRecord(second.file, 0), 0);
        // Comparing whole records also covers bytes that no accessor shows, such as the reserved
        // ones.
        EXPECT_EQ(second.Bytes(), written);

        // Swap form, at an offset.
        RecordFile swap;
        ASSERT_EQ(back->WriteSwap(swap.file, 100), 0);
        // The swap form holds the same bytes as the document form, shifted by the offset it was
        // written at.
        EXPECT_EQ(swap.Bytes(100), written);
        std::unique_ptr<CFUndef> swapped = row.make();
        ASSERT_EQ(swapped->ReadSwap(swap.file, 100), 0);
        RecordFile third;
        // Written again in document form, so that what ReadSwap restored can be compared byte by
        // byte with the first record.
        ASSERT_EQ(swapped->WriteRecord(third.file, 0), 0);
        EXPECT_EQ(third.Bytes(), written);

        // A record cut short inside its spec is refused.
        RecordFile cut;
        // One byte short: 749 bytes for the barcode and 1309 for the counter, so the text frame's
        // part is whole and the loss falls in the last record.
        EXPECT_EQ(WriteFileAt(cut.file, 0, written.data(), row.size - 1), 0);
        std::unique_ptr<CFUndef> shortRead = row.make();
        EXPECT_NE(shortRead->ReadRecord(cut.file, 0, kFrameRecordLayout), 0);
    }
}

TEST_F(BarcodeFrameTest, ClipboardPairCarriesNoStory)
{
    auto bar = NewFrame<CFBarCode>(50, 60);
    bar->SetBarcodeSpec(WithData(*bar, kBarcodeCode128, "Box 17"));
    RecordFile file;
    // The point is subtracted from the frame's place on writing and the one given to
    // ReadRecordRelative is added on reading, so x goes from 50 to 40 and stays 40 with {0, 0}.
    ASSERT_EQ(bar->WriteRecordRelative(file.file, {10, 10}), 0);
    // The file holds the record and nothing behind it.
    EXPECT_EQ(int32(file.Bytes().size()), bar->RecordSize());
    // The relative calls take no file position, so the file has to be wound back to the start of
    // the record before reading.
    EXPECT_EQ(SetFilePos(file.file, kFromStart, 0), 0);
    CFBarCode pasted;
    pasted.SetDocument(doc.get());
    ASSERT_EQ(pasted.ReadRecordRelative(file.file, {0, 0}), 0);
    EXPECT_EQ(BarcodeData(pasted.Spec()), "Box 17");
    EXPECT_EQ(pasted.Attributes().geometry.x, 40);
}

// ---------------------------------------------------------------- symbols that scan

TEST_F(BarcodeFrameTest, FramesDrawnAt300DpiDecode)
{
    struct Row {
        const char* name;
        int16 type;
        std::string data;
        std::string expected;
    };
    const Row rows[] = {
        {"UPC-A", kBarcodeUpcA, "03600029145", "0036000291452"},
        {"Code 128", kBarcodeCode128, "Box 17", "Box 17"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto f = NewFrame<CFBarCode>();
        f->SetLineWidth(3); // the inset
        // The second argument picks the part of the frame: 3 is the text, whose colour the bars
        // take, and 1 is the fill.
        f->SetColor(kDarkBlueIndex, 3);
        f->SetBarcodeSpec(WithData(*f, row.type, row.data));
        const pmltest::RenderedBarcode drawn = Draw(*f);
        const pmltest::ZbarResult z = pmltest::DecodeWithZbar(drawn.image);
        // Exit code and text mean something only if zbarimg ran, so the test stops here when it
        // did not.
        ASSERT_TRUE(z.ran) << z.error;
        EXPECT_EQ(z.exitCode, 0) << z.error;
        EXPECT_EQ(z.text, row.expected);
        // The bars are the text colour and lie inside the frame.
        const plat::Rect dark = DarkBounds(drawn.image);
        int64 blue = 0;
        // The mask drops the alpha byte, which would otherwise make the comparison fail for each
        // pixel of a 32-bit image.
        for (int y = dark.top; y < dark.bottom; ++y)
            for (int x = dark.left; x < dark.right; ++x) blue += (drawn.image.pixel(x, y) & 0xFFFFFF) == 0x0000A0u;
        // Spaces and the text line leave much of the box white, so a fifth is enough: a box of 300
        // x 100 must hold more than 6000 pixels of exactly the text colour. Bars drawn in black
        // would still scan but fail here.
        EXPECT_GT(blue, int64(dark.Width()) * dark.Height() / 5);
        ExpectInside(dark, f->ScreenBounds());
    }
}

TEST_F(BarcodeFrameTest, Code39AtTheWidestGapStaysInsideItsFrame)
{
    // The same text at a narrow and a wide gap. Had measuring used another gap than drawing, the
    // symbol would outgrow its frame at 5.
    for (double gap : {1.0, 5.0}) {
        SCOPED_TRACE(gap);
        auto f = NewFrame<CFBarCode>();
        f->SetLineWidth(2);
        BarcodeSpec s = WithData(*f, kBarcodeCode39, "PELLMORA 45");
        s.charGap = gap;
        f->SetBarcodeSpec(s);
        // Measuring and drawing hand the library the same gap.
        EXPECT_EQ(f->WorkingRecord().charGap, gap);
        const pmltest::RenderedBarcode drawn = Draw(*f);
        const plat::Rect dark = DarkBounds(drawn.image);
        ExpectInside(dark, f->ScreenBounds());
        const pmltest::ZbarResult z = pmltest::DecodeWithZbar(drawn.image);
        ASSERT_TRUE(z.ran) << z.error;
        // The check character is the sum of the character values modulo 43. P, E, L, L, M, O, R,
        // A, space, 4 and 5 add up to 211, and 211 - 4 * 43 = 39 is the dollar sign.
        EXPECT_EQ(z.text, "PELLMORA 45$"); // with its check character
    }
}

TEST_F(BarcodeFrameTest, WidthAdjustmentThickensBarsAndThinsSpaces)
{
    SetZoom(1000, 72); // 1000 dpi: one mil is one pixel
    auto f = NewFrame<CFBarCode>(10, 10);
    BarcodeSpec s = WithData(*f, kBarcodeInterleaved2of5, "0123456789");
    // Without the text line the dark shapes in the image are the bars themselves.
    s.showText = 0;
    s.barHeight = 20.0;
    // The expected widths below rest on these two defaults, so the test stops if they change.
    ASSERT_EQ(s.barWidth, 14.0);
    ASSERT_EQ(s.widthAdjust, -2.0);
    f->SetBarcodeSpec(s);
    pmltest::RenderedBarcode drawn = Draw(*f, 40);
    const std::vector<pmltest::BarBox> bars = pmltest::ReadBars(drawn);
    ASSERT_GT(bars.size(), 10u);
    // Both start at one inch, far wider than any bar or space here, so the first one measured
    // replaces them.
    double narrowBar = 1.0, narrowSpace = 1.0;
    for (size_t i = 0; i < bars.size(); ++i) {
        narrowBar = std::min(narrowBar, bars[i].width);
        // A space runs from the right edge of one bar to the left edge of the next, which needs
        // the bars in order from left to right. The last bar has no space after it.
        if (i + 1 < bars.size()) narrowSpace = std::min(narrowSpace, bars[i + 1].left - bars[i].left - bars[i].width);
    }
    // Bar width plus adjustment is 14 - 2 = 12 mils, and the space takes up the difference at 14 +
    // 2 = 16 mils, so the pitch is kept. A negative adjustment therefore thins bars and widens
    // spaces. The tolerance is just over one pixel.
    EXPECT_NEAR(narrowBar, 0.012, 0.0011);
    EXPECT_NEAR(narrowSpace, 0.016, 0.0011);
}

// ---------------------------------------------------------------- sizing

TEST_F(BarcodeFrameTest, NewFrameShowsTheUpcAPlaceholderAndSizesItself)
{
    auto f = NewFrame<CFBarCode>();
    EXPECT_EQ(f->GetKind(), kFrameKindBarcode);
    // Fourteen digits are neither the 11 that UPC-A takes nor those with an add-on of 2 or 5, so a
    // new frame shows the refusal text instead of a symbol.
    EXPECT_EQ(BarcodeData(f->Spec()), "01234567890123");
    EXPECT_TRUE(f->ShownAsBarcode());
    EXPECT_EQ(f->Placement().handleCount, 4);
    // The size comes from the content, so the frame has its four handles but cannot be resized.
    EXPECT_EQ(f->Placement().resizable, 0);
    EXPECT_NE(AsTextBox(f.get()), nullptr);

    plat::Rect content;
    f->GetContentRect(&content);
    // The frame's size counts both edges: content from 0 to 99 makes a frame 100 wide.
    EXPECT_EQ(f->Attributes().geometry.width, content.right - content.left + 1);
    EXPECT_EQ(f->Attributes().geometry.height, content.bottom - content.top + 1);

    pmltest::ExpectPlaceholder(f->WorkingRecord(), "UPC-A Incorrect Data", f->Attributes().geometry.width / 2);
}

TEST_F(BarcodeFrameTest, ShownAsTextTheFrameShrinksToItsLine)
{
    auto f = NewFrame<CFBarCode>();
    f->SetLineWidth(2);
    f->SetBarcodeSpec(WithData(*f, kBarcodeCode128, "Box 17"));
    // Taken before the switch to text, because SetAsBarcode sizes the frame again at once.
    const int16 barcodeWidth = f->Attributes().geometry.width;
    const int16 barcodeHeight = f->Attributes().geometry.height;

    f->SetAsBarcode(false);
    plat::Rect text;
    f->MeasureContent(&text);
    // The line width of 2 is added on both sides and the last edge counts as one more, so a text
    // whose right edge is 60 gives a width of 65.
    EXPECT_EQ(f->Attributes().geometry.width, text.right + 2 * 2 + 1);
    EXPECT_EQ(f->Attributes().geometry.height, text.bottom + 2 * 2 + 1);
    EXPECT_LT(f->Attributes().geometry.width, barcodeWidth);
    EXPECT_LT(f->Attributes().geometry.height, barcodeHeight);

    // The value is drawn as text inside the frame; a bigger font grows the frame.
    const pmltest::RenderedBarcode drawn = Draw(*f);
    const plat::Rect dark = DarkBounds(drawn.image);
    ExpectInside(dark, f->ScreenBounds());
    const int16 width = f->Attributes().geometry.width;
    // The setter itself sizes the frame again; no call to Recompute is needed.
    f->SetFontSize(24);
    EXPECT_GT(f->Attributes().geometry.width, width);
}

// ---------------------------------------------------------------- settings dialog

TEST_F(BarcodeFrameTest, SettingsDialogFollowsTheHeldKeys)
{
    auto bar = NewFrame<CFBarCode>();
    auto counter = NewFrame<CFCounter>();
    auto counterBar = NewFrame<CFCounter>();
    // A second counter, since the Ctrl rows differ in nothing but whether the counter is shown as
    // a barcode.
    counterBar->SetAsBarcode(true);

    struct Row {
        const char* name;
        CFBarCode* frame;
        bool shift;
        bool ctrl;
        FrameSettingsDialog expected;
    };
    // Shift is looked at first and leads to the base dialog even with Ctrl held. Ctrl matters to a
    // counter shown as a barcode, which then opens the barcode dialog; as text it keeps the
    // counter dialog.
    const Row rows[] = {
        {"barcode", bar.get(), false, false, FrameSettingsDialog::kBarcode},
        {"barcode, Shift", bar.get(), true, false, FrameSettingsDialog::kBase},
        {"counter", counter.get(), false, false, FrameSettingsDialog::kCounter},
        {"counter, Ctrl, as text", counter.get(), false, true, FrameSettingsDialog::kCounter},
        {"counter, Ctrl, as barcode", counterBar.get(), false, true, FrameSettingsDialog::kBarcode},
        {"counter as barcode", counterBar.get(), false, false, FrameSettingsDialog::kCounter},
        {"counter, Shift and Ctrl", counterBar.get(), true, true, FrameSettingsDialog::kBase},
    };
    std::vector<std::string> opened;
    // Stands in for the real dialog and notes that it was asked for. The frame passes its own
    // document and no record.
    FrameEditors().editBarcode = [&](LabelOfFrames* d, const BarcodeSpec* record) {
        EXPECT_EQ(d, doc.get());
        EXPECT_EQ(record, nullptr);
        opened.push_back("barcode");
    };
    FrameEditors().editCounter = [&](LabelOfFrames*) { opened.push_back("counter"); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row so that no key stays down from the one before it.
        plat::KeyStates().Clear();
        plat::KeyStates().SetDown(plat::kVkShift, row.shift);
        plat::KeyStates().SetDown(plat::kVkControl, row.ctrl);
        EXPECT_EQ(row.frame->ChooseSettingsDialog(), row.expected);
        opened.clear();
        row.frame->OpenSettingsDialog();
        // The base dialog goes through neither callback, so its rows expect an empty list.
        const std::vector<std::string> expected =
            row.expected == FrameSettingsDialog::kBarcode   ? std::vector<std::string>{"barcode"}
            : row.expected == FrameSettingsDialog::kCounter ? std::vector<std::string>{"counter"}
                                                            : std::vector<std::string>{};
        EXPECT_EQ(opened, expected);
    }
}

// ---------------------------------------------------------------- the counter's value

CounterSpec Counter(int32 padding, int32 length, double start = 1.0, double increment = 1.0, int32 repeat = 1)
{
    // Fields not set here, such as the count and the two texts, keep the defaults of a new record.
    CounterSpec c;
    c.padding = padding;
    c.fixedLength = length;
    c.start = start;
    c.increment = increment;
    c.repeat = repeat;
    return c;
}

TEST(CounterValue, Table)
{
    struct Row {
        const char* name;
        CounterSpec spec;
        std::vector<std::string> expected; // at counts 0, 1, 2, ...
    };
    // Length 3 with padding mode 0: the number stays "1" and the texts go around it unchanged.
    CounterSpec words = Counter(0, 3);
    SetCounterFieldText(words.preamble, "No. ");
    SetCounterFieldText(words.postamble, " of 9");
    // The value is start + count * increment / repeat, cut toward zero. With start 1, increment 5
    // and repeat 2 the counts 0 to 4 give 1, 3.5, 6, 8.5 and 11, shown as 1, 3, 6, 8 and 11, so
    // repeat slows the steps and does not print a number twice. Padding mode 1 fills with zeros
    // behind the sign, 2 with blanks in front of it and 0 not at all. The first two modes also cut
    // longer numbers: 1234 at length 2 keeps "34".
    const Row rows[] = {
        {"zero padding to 3", Counter(1, 3), {"001", "002", "003"}},
        {"longer than the length keeps its end", Counter(1, 2, 1234), {"34", "35"}},
        {"mode 0 ignores the length", Counter(0, 2, 1234), {"1234"}},
        {"negative with zeros", Counter(1, 4, -5), {"-005", "-004"}},
        {"negative with blanks", Counter(2, 4, -5), {"  -5"}},
        {"blank padding", Counter(2, 3, 7), {"  7", "  8"}},
        {"fixed length 0 pads nothing", Counter(1, 0, 7), {"7"}},
        {"increment after repeat", Counter(0, 3, 1, 5, 2), {"1", "3", "6", "8", "11"}},
        {"repeat 0 counts as 1", Counter(0, 3, 1, 1, 0), {"1", "2", "3"}},
        {"negative repeat counts as 1", Counter(0, 3, 10, -1, -4), {"10", "9"}},
        {"fractions toward zero", Counter(0, 3, -1.5, 0.5), {"-1", "-1", "0", "0"}},
        {"preamble and postamble", words, {"No. 1 of 9", "No. 2 of 9"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CounterSpec c = row.spec;
        for (size_t i = 0; i < row.expected.size(); ++i) {
            // Sets the place in the series directly, so formatting is tested apart from the
            // frame's own advancing.
            c.count = double(i);
            EXPECT_EQ(FormatCounterValue(c), row.expected[i]) << "count " << i;
        }
    }
}

TEST(CounterValue, TextIsCutTo255CharactersAtItsEnd)
{
    CounterSpec c = Counter(1, 3);
    // The preamble alone fills the limit, so both the number and the postamble are lost.
    const std::string pre(255, 'p');
    SetCounterFieldText(c.preamble, pre);
    SetCounterFieldText(c.postamble, "post");
    EXPECT_EQ(FormatCounterValue(c), pre);

    // Hundreds of digits and a huge fixed length never pass 255 either.
    c = Counter(1, 2000000000, 1e300, 1e300);
    SetCounterFieldText(c.preamble, "A");
    SetCounterFieldText(c.postamble, "Z");
    const std::string text = FormatCounterValue(c);
    EXPECT_EQ(text.size(), 255u);
    // The zeros go in front of the number's digits and take all the room after the "A", so the
    // digits themselves are cut away.
    EXPECT_EQ(text.substr(0, 3), "A00");
    c.padding = 0;
    EXPECT_EQ(FormatCounterValue(c).size(), 255u);
    // Without padding the leading digit follows the preamble directly. A number near 1e300 has
    // about 300 digits, enough to pass the limit by itself.
    EXPECT_EQ(FormatCounterValue(c).substr(0, 2), "A1");
}

TEST_F(BarcodeFrameTest, CounterShowsItsPlaceInLayoutAndCountsInCells)
{
    auto f = NewFrame<CFCounter>();
    EXPECT_EQ(f->GetKind(), kFrameKindCounter);
    EXPECT_FALSE(f->ShownAsBarcode());
    CounterSpec c = Counter(1, 3);
    c.count = 4;
    f->SetCounterSpec(c);
    // Asked twice to show that producing the value in layout leaves the count at 4.
    EXPECT_EQ(f->UpdateValue(), "[Counter]");
    EXPECT_EQ(f->UpdateValue(), "[Counter]");
    EXPECT_EQ(f->Counter().count, 4.0);

    // Record data shows the number; without auto-increment it stays.
    f->SetShowData(true);
    // Start 1 plus four steps of 1 is 5, filled with zeros to three places.
    EXPECT_EQ(f->UpdateValue(), "005");
    EXPECT_EQ(f->UpdateValue(), "005");
    f->SetShowData(false);

    // Cell mode turns auto-increment on: each value advances the count, measuring never does.
    f->SetCounterValue(0);
    f->SetCellMode(true, 1, 0, 0);
    EXPECT_TRUE(f->AutoIncrement());
    f->Recompute(true);
    // GetContentRect and Recompute both need the text to measure. If they advanced the count, the
    // first cell would not show 001.
    plat::Rect r;
    f->GetContentRect(&r);
    EXPECT_EQ(f->Counter().count, 0.0);
    // The value is formed from the count as it stands and the count moves on afterwards: 0 gives
    // 001 and leaves 1 for 002.
    EXPECT_EQ(f->UpdateValue(), "001");
    EXPECT_EQ(f->UpdateValue(), "002");
    EXPECT_TRUE(f->IsDirty());
    // Measuring between two values must not skip a number, so 003 follows 002.
    f->Recompute(false);
    EXPECT_EQ(f->UpdateValue(), "003");
    f->SetCellMode(false, 0, 0, 0);
    EXPECT_FALSE(f->AutoIncrement());
    EXPECT_EQ(f->UpdateValue(), "[Counter]");
}

TEST_F(BarcodeFrameTest, CounterAsCode128CountsFromCellToCell)
{
    auto f = NewFrame<CFCounter>();
    CounterSpec c = Counter(1, 3);
    SetCounterFieldText(c.preamble, "SN");
    f->SetCounterSpec(c);
    // The data set here is replaced: the counter puts its own text in the barcode record as soon
    // as it is shown as one.
    f->SetBarcodeSpec(WithData(*f, kBarcodeCode128, "ignored"));
    f->SetAsBarcode(true);
    EXPECT_EQ(BarcodeData(f->Spec()), "[Counter]");

    // In layout: the library's placeholder.
    pmltest::ExpectPlaceholder(f->WorkingRecord(), "Code128 Counter Based", 20);

    f->SetCellMode(true, 1, 0, 0);
    // One drawing per cell takes exactly one number, although the symbol is both measured and
    // drawn; the count of 3 below confirms it.
    for (const char* expected : {"SN001", "SN002", "SN003"}) {
        const pmltest::RenderedBarcode drawn = Draw(*f, 400);
        const pmltest::ZbarResult z = pmltest::DecodeWithZbar(drawn.image);
        ASSERT_TRUE(z.ran) << z.error;
        EXPECT_EQ(z.text, expected);
    }
    EXPECT_EQ(f->Counter().count, 3.0);
    f->SetCellMode(false, 0, 0, 0);
}

// A sheet printed at 300 dpi: each label's counter scans as the next number.
TEST(BarcodeFramePrinting, EachPrintedLabelScansAsTheNextNumber)
{
    auto doc = NewSheetDocument(3, 2, 1, 3);
    ASSERT_TRUE(doc);
    const plat::Rect cell = doc->Settings().cellRect[0];
    auto* f = static_cast<CFCounter*>(doc->CreateFrame(kFrameKindCounter));
    ASSERT_NE(f, nullptr);
    f->Attributes().geometry.x = cell.left + 10;
    f->Attributes().geometry.y = cell.top + 10;
    // The printed numbers start at 41, so a label that scans as its row number would be noticed.
    CounterSpec c = Counter(1, 3, 41);
    SetCounterFieldText(c.preamble, "No");
    f->SetCounterSpec(c);
    BarcodeSpec s = f->Spec();
    s.type = kBarcodeCode128;
    s.barHeight = 36.0;
    f->SetBarcodeSpec(s);
    f->SetAsBarcode(true);
    // The frame starts 10 points inside the cell and has to end inside it too, or cutting out the
    // cell below would cut off bars.
    ASSERT_LT(f->Attributes().geometry.width, cell.Width() - 10);

    constexpr int32 kDpi = 300;
    QImage sheet(8 * kDpi + 60, 7 * kDpi, QImage::Format_RGB32);
    sheet.fill(0xFFFFFFFF);
    plat::Dc dc(&sheet, kDpi);
    doc->PrintLabelSheet(dc, kDpi, kDpi, 1, 1, 0, 1, plat::Point{1, 1}, 3);
    // The page was closed and shown again for printing: the frame came back from the swap file
    // with the count it reached.
    ASSERT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 1);
    // Fetched again because the frame was rebuilt from the swap file; the pointer from CreateFrame
    // must not be used after printing.
    f = static_cast<CFCounter*>(doc->CurrPageMng()->FrameAt(0));
    ASSERT_EQ(f->GetKind(), kFrameKindCounter);
    EXPECT_EQ(f->Counter().count, 3.0);
    EXPECT_FALSE(f->AutoIncrement()) << "only while the cells are drawn";
    const char* expected[] = {"No041", "No042", "No043"};
    for (int32 row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const plat::Rect r = doc->GetCellRectAt(0, row);
        // Cells are measured in points and the sheet in pixels, so 72 points become 300 pixels.
        // Cutting out one cell keeps zbarimg from reading the neighbouring labels.
        const QImage one = sheet.copy(r.left * kDpi / 72, r.top * kDpi / 72, r.Width() * kDpi / 72, r.Height() * kDpi / 72);
        const pmltest::ZbarResult z = pmltest::DecodeWithZbar(one);
        ASSERT_TRUE(z.ran) << z.error;
        EXPECT_EQ(z.text, expected[row]);
    }
}

// ---------------------------------------------------------------- the changed flag

TEST_F(BarcodeFrameTest, ChangedFlagIsSetBySettersAndClearedByADrawing)
{
    struct Row {
        const char* name;
        std::function<void(CFBarCode&)> set;
        bool sets;
    };
    // The last argument names the part of the frame. Part 3, the text, changes how the symbol
    // looks and raises the flag; part 1, the fill, does not. Setting an equal record counts as a
    // change as well.
    const Row rows[] = {
        {"text colour", [](CFBarCode& f) { f.SetColor(3, 3); }, true},
        {"text shade", [](CFBarCode& f) { f.SetShade(50, 3); }, true},
        {"fill colour", [](CFBarCode& f) { f.SetColor(3, 1); }, false},
        {"text pattern", [](CFBarCode& f) { f.SetPattern(2, 3); }, true},
        {"fill pattern", [](CFBarCode& f) { f.SetPattern(2, 1); }, false},
        {"line width", [](CFBarCode& f) { f.SetLineWidth(2); }, true},
        {"font", [](CFBarCode& f) { f.SetFont(1); }, true},
        {"font size", [](CFBarCode& f) { f.SetFontSize(9); }, true},
        {"font style", [](CFBarCode& f) { f.SetFontStyle(1); }, true},
        {"cell mode", [](CFBarCode& f) { f.SetCellMode(true, 1, 0, 0); }, true},
        {"undo swap", [](CFBarCode& f) { f.SwapWithUndoCopy(); }, true},
        {"record", [](CFBarCode& f) { f.SetBarcodeSpec(f.Spec()); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto f = NewFrame<CFBarCode>();
        f->SetBarcodeSpec(WithData(*f, kBarcodeCode128, "Box 17"));
        // SetBarcodeSpec has raised the flag, so a first drawing clears it; otherwise the rows
        // would pass whatever their setter does.
        Draw(*f);
        ASSERT_FALSE(f->SpecChanged());
        row.set(*f);
        EXPECT_EQ(f->SpecChanged(), row.sets);
        Draw(*f);
        EXPECT_FALSE(f->SpecChanged());
    }
}

TEST_F(BarcodeFrameTest, DrawingKeepsTheAngleAndTheDocumentOrigin)
{
    auto f = NewFrame<CFBarCode>(100, 200);
    f->SetLineWidth(4);
    f->SetBarcodeSpec(WithData(*f, kBarcodeCode128, "Box 17"));
    Draw(*f);
    // The frame's corner (100, 200) moved in by the line width of 4. The zoom of 300/72 is not
    // applied, so the record keeps document units.
    EXPECT_EQ(f->Spec().origin, (plat::Point{104, 204}));
    EXPECT_EQ(f->LastDrawnAngle(), 0.0);

    f->Attributes().geometry.angle = 90.0f;
    f->Recompute(true);
    // The turned symbol reaches beyond the upright one, so the image gets a wider margin.
    Draw(*f, 900);
    EXPECT_EQ(f->LastDrawnAngle(), 90.0);
    EXPECT_EQ(f->Spec().angle, 90.0);
    // Turned counter-clockwise about the top-left, y downwards.
    EXPECT_EQ(f->Spec().origin, (plat::Point{104, 196}));
}

TEST_F(BarcodeFrameTest, CopiesTakeTheRecords)
{
    auto bar = NewFrame<CFBarCode>();
    bar->SetBarcodeSpec(WithData(*bar, kBarcodeCode128, "copy me"));
    auto target = NewFrame<CFBarCode>();
    bar->CopyInto(target.get());
    EXPECT_EQ(BarcodeData(target->Spec()), "copy me");
    // The copy has the source's size too, without a call to Recompute by the caller.
    EXPECT_EQ(target->Attributes().geometry.width, bar->Attributes().geometry.width);

    auto counter = NewFrame<CFCounter>();
    CounterSpec c = Counter(2, 6, 42);
    counter->SetCounterSpec(c);
    auto counterCopy = NewFrame<CFCounter>();
    counter->CopyInto(counterCopy.get());
    // A counter copies its own record along with the barcode's.
    EXPECT_EQ(counterCopy->Counter().start, 42.0);
    EXPECT_EQ(counterCopy->Counter().padding, 2);
}

} // namespace
