// "Barcode Info" run modally through the scripted runner and driven by control id: the
// symbology rows as data, the bar width and adjustment ranges, ISBN's attachment, the
// human-readable rule, what OK returns and refuses, the data edit's characters; and the sample's
// pixels (a Code 128 symbol and a placeholder centred).
#include "dialogs/BarcodeDialog.h"

#include "../common/TestKeys.h"
#include "controls/NumberEdits.h"
#include "dialogs/BarcodeSample.h"
#include "platform/Alerts.h"
#include "platform/framework/FwUpDown.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <QFocusEvent>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using D = CDlgBarcodeInfo;

// The record most tests start from and then alter in a few fields. Its bar width of 15 lies within
// each symbology's range, and half of it, 7.5, sets the lowest width adjustment.
BarcodeSpec Code39Record()
{
    BarcodeSpec s;
    SetBarcodeData(s, "ABC123");
    s.type = kBarcodeCode39;
    s.barHeight = 36;
    s.barWidth = 15;
    s.spaceWidth = 15;
    s.charGap = 1;
    s.showText = 1;
    s.isbnPrefix = 0;
    s.widthAdjust = 0;
    return s;
}

// Runs the dialog on `record`; `work` drives it and gives the answer.
int RunDialog(D& d, const BarcodeSpec& record, const std::function<int(D&)>& work)
{
    // The record is copied in and the result stays in d.values, so the caller reads it after the
    // run. The script has to be set before DoModal, which returns when the scripted answer ends
    // the dialog.
    d.values = record;
    FwScopedModalScript script;
    script.runner.AnswerDialog([&](QDialog&) { return work(d); });
    return d.DoModal();
}

template <class T> T* Control(D& d, int id)
{
    T* c = FwControl<T>(&d, id);
    // A missing control is reported by its id; EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    EXPECT_NE(c, nullptr) << id;
    return c;
}

void Choose(D& d, int id, int item)
{
    QComboBox* combo = Control<QComboBox>(d, id);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand as well. Items count from 0 and symbology types from 1, hence the "-
    // 1" after the type constants in the calls.
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}

void Click(D& d, int id) { Control<QCheckBox>(d, id)->click(); }

bool Enabled(D& d, int id) { return Control<QWidget>(d, id)->isEnabled(); }

// Types into an edit as a person does, the old text replaced.
void Type(D& d, int id, const char* text)
{
    QLineEdit* edit = Control<QLineEdit>(d, id);
    edit->setFocus();
    pmltest::TypeReplacing(edit, text);
}

// The edit loses the focus (the dialog is not on the screen), and what that queues runs.
void LeaveByTab(QWidget* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    QCoreApplication::processEvents();
}

TEST(BarcodeSymbologies, TheRowsOfferWhatEachSymbologyUses)
{
    // Item, widths, and which of the other options it offers.
    struct Expected {
        const char* item;
        int32 minWidth, maxWidth;
        uint8 options;
    };
    // Rows are indexed by the stored type minus 1. A row without widths still carries the 4 to 50
    // range, because the dialog sets the edit and its spin from it either way.
    const Expected expected[15] = {
        {"PostNet", 4, 50, 0},
        {"FIM A", 4, 50, 0},
        {"FIM B", 4, 50, 0},
        {"FIM C", 4, 50, 0},
        {"HorBars", 4, 50, 0},
        {"InterLeaved2of5", 4, 50, kBarcodeOptBearers},
        {"Code39", 4, 50, kBarcodeOptCharGap | kBarcodeOptStartEnd | kBarcodeOptCheckSymbol},
        {"Code128", 4, 50, kBarcodeOptCheckSymbol},
        {"UPC A", 5, 26, kBarcodeOptSystemNumber | kBarcodeOptCheckChar},
        {"UPC E", 5, 26, kBarcodeOptSystemNumber | kBarcodeOptCheckChar},
        {"EAN 13", 5, 26, 0},
        {"EAN 8", 5, 26, 0},
        {"ISBN", 5, 26, 0},
        {"ISSN", 5, 26, 0},
        {"CodeBar", 4, 50, 0},
    };
    for (size_t i = 0; i < 15; ++i) {
        const BarcodeSymbologyRow& row = kBarcodeSymbologies[i];
        EXPECT_STREQ(row.item, expected[i].item);
        EXPECT_EQ(row.minWidth, expected[i].minWidth) << row.item;
        EXPECT_EQ(row.maxWidth, expected[i].maxWidth) << row.item;
        EXPECT_EQ(row.options, expected[i].options) << row.item;
        // The postal marks and the bar block take no widths and print no text.
        EXPECT_EQ(row.widthAndText, i >= 5) << row.item;
        EXPECT_EQ(row.data, i == 0 || i >= 5) << row.item;
        EXPECT_EQ(row.dataLabel, row.data) << row.item;
        EXPECT_EQ(row.barHeight, i >= 4) << row.item;
    }
    // Without printed text, Code39 (item 6) loses its start/end option and keeps the other two;
    // UPC A (item 8) loses both of its options.
    EXPECT_EQ(BarcodeEnabledOptions(6, false), kBarcodeOptCharGap | kBarcodeOptCheckSymbol);
    EXPECT_EQ(BarcodeEnabledOptions(8, false), 0);
    // A height that is not in the list falls back to item 0, while 72 points, one inch, is item 4.
    EXPECT_EQ(BarcodeBarHeightItem(50), 0);
    EXPECT_EQ(BarcodeBarHeightItem(72), 4);
}

TEST(BarcodeInfo, EachSymbologyChoiceSetsUpTheControlsFromItsRow)
{
    D d;
    RunDialog(d, Code39Record(), [](D& d) {
        for (int item = 0; item < 15; ++item) {
            // All the choices are made in one run, so a control left over from the symbology
            // before would fail here.
            Choose(d, D::IdType, item);
            const BarcodeSymbologyRow& row = kBarcodeSymbologies[size_t(item)];
            const uint8 options = BarcodeEnabledOptions(item, true);
            SCOPED_TRACE(row.item);
            EXPECT_EQ(Enabled(d, D::IdData), row.data);
            // isHidden reports an explicit hide; isVisible would be false for every control of a
            // dialog that is not on the screen.
            EXPECT_EQ(!Control<QLabel>(d, D::IdDataLabel)->isHidden(), row.dataLabel);
            EXPECT_EQ(Enabled(d, D::IdBarHeight), row.barHeight);
            for (int id : {D::IdBarWidth, D::IdBarWidthSpin, D::IdAdjust, D::IdAdjustSpin, D::IdHumanReadable})
                EXPECT_EQ(Enabled(d, id), row.widthAndText) << id;
            EXPECT_EQ(Enabled(d, D::IdBearers), (options & kBarcodeOptBearers) != 0);
            EXPECT_EQ(Enabled(d, D::IdGap), (options & kBarcodeOptCharGap) != 0);
            EXPECT_EQ(Enabled(d, D::IdStartEnd), (options & kBarcodeOptStartEnd) != 0);
            EXPECT_EQ(Enabled(d, D::IdCheckSymbol), (options & kBarcodeOptCheckSymbol) != 0);
            EXPECT_EQ(Enabled(d, D::IdSystemNumber), (options & kBarcodeOptSystemNumber) != 0);
            EXPECT_EQ(Enabled(d, D::IdCheckChar), (options & kBarcodeOptCheckChar) != 0);
            // Edit and spin need the same limits, or the spin could step to a number the edit does
            // not accept.
            EXPECT_EQ(d.BarWidthEdit()->Minimum(), row.minWidth);
            EXPECT_EQ(d.BarWidthEdit()->Maximum(), row.maxWidth);
            EXPECT_EQ(d.BarWidthSpin()->Minimum(), row.minWidth);
            EXPECT_EQ(d.BarWidthSpin()->Maximum(), row.maxWidth);
            EXPECT_EQ(d.Sample()->Record().type, item + 1);
        }
        return FwDialog::IdCancel;
    });
}

TEST(BarcodeInfo, TheBarWidthIsForcedIntoTheSymbologysRange)
{
    BarcodeSpec record = Code39Record();
    record.barWidth = 40;
    D d;
    RunDialog(d, record, [](D& d) {
        // 40 is above UPC A's 26 and is cut to it. Going back to Code39 widens the range to 50,
        // but the old 40 is not remembered.
        Choose(d, D::IdType, kBarcodeUpcA - 1);
        EXPECT_EQ(d.BarWidthEdit()->text().toStdString(), "26");
        EXPECT_EQ(d.BarWidthSpin()->Position(), 26);
        Choose(d, D::IdType, kBarcodeCode39 - 1);
        EXPECT_EQ(d.BarWidthEdit()->text().toStdString(), "26");
        EXPECT_EQ(d.BarWidthEdit()->Maximum(), 50);
        // Up to 50 again, and no further.
        Type(d, D::IdBarWidth, "50");
        EXPECT_FALSE(d.BarWidthSpin()->Step(+1));
        EXPECT_EQ(d.BarWidthEdit()->text().toStdString(), "50");
        d.BarWidthSpin()->Step(-1);
        EXPECT_EQ(d.BarWidthEdit()->text().toStdString(), "49");
        EXPECT_EQ(d.Sample()->Record().barWidth, 49);
        return FwDialog::IdOk;
    });
    EXPECT_EQ(d.values.barWidth, 49);
}

TEST(BarcodeInfo, TheAdjustmentLiesFromMinusHalfTheBarWidthToZero)
{
    struct Case {
        double adjust; // in the record
        const char* shown;
    };
    // Opening forces a value from a file into the range at both ends.
    for (const Case c : {Case{2, "0.0"}, Case{-9, "-7.5"}, Case{-3, "-3.0"}}) {
        BarcodeSpec record = Code39Record();
        record.widthAdjust = c.adjust;
        D d;
        RunDialog(d, record, [&](D& d) {
            // Half of 15 is 7.5: 2 is lowered to 0.0, -9 is raised to -7.5, and -3 stays as it is.
            EXPECT_EQ(d.AdjustEdit()->text().toStdString(), c.shown) << c.adjust;
            EXPECT_EQ(d.AdjustEdit()->Minimum(), -7.5);
            EXPECT_EQ(d.AdjustEdit()->Maximum(), 0.0);
            // The spin's minimum is a whole number, so -7.5 is cut to -7.
            EXPECT_EQ(d.AdjustSpin()->Minimum(), -7);
            return FwDialog::IdOk;
        });
        EXPECT_DOUBLE_EQ(d.values.widthAdjust, std::atof(c.shown)) << c.adjust;
    }

    BarcodeSpec record = Code39Record();
    record.barWidth = 30;
    record.widthAdjust = -9;
    D d;
    RunDialog(d, record, [](D& d) {
        EXPECT_EQ(d.AdjustEdit()->Minimum(), -15.0);
        // Typed: half the width truncated; the adjustment is raised to it.
        Type(d, D::IdBarWidth, "15");
        EXPECT_EQ(d.AdjustEdit()->Minimum(), -7.0);
        EXPECT_EQ(d.AdjustEdit()->text().toStdString(), "-7.0");
        // By a symbology change: half the width.
        Choose(d, D::IdType, kBarcodeCode128 - 1);
        EXPECT_EQ(d.AdjustEdit()->Minimum(), -7.5);
        // The spin steps within the range.
        d.AdjustSpin()->Step(-1);
        // The edit would take -7.5 now, but the step down stays at -7.0, in keeping with the
        // spin's minimum of -7 for this width.
        EXPECT_EQ(d.AdjustEdit()->text().toStdString(), "-7.0");
        Type(d, D::IdAdjust, "-9");
        // -9 is below the range, so the step up does not start from it: the result is -6.5, half a
        // unit above -7.0.
        d.AdjustSpin()->Step(+1);
        EXPECT_EQ(d.AdjustEdit()->text().toStdString(), "-6.5");
        return FwDialog::IdOk;
    });
    EXPECT_EQ(d.values.barWidth, 15);
    EXPECT_DOUBLE_EQ(d.values.widthAdjust, -6.5);
}

TEST(BarcodeInfo, LeavingAnEditForcesItIntoItsRangeAndTheAdjustmentFollows)
{
    BarcodeSpec record = Code39Record();
    record.widthAdjust = -7;
    D d;
    RunDialog(d, record, [](D& d) {
        // 2 is below Code39's minimum of 4, so the record shown in the sample keeps 15 until the
        // edit is left.
        Type(d, D::IdBarWidth, "2");
        // Typed out of range: nothing taken yet.
        EXPECT_EQ(d.Sample()->Record().barWidth, 15);
        LeaveByTab(Control<QWidget>(d, D::IdBarWidth));
        // Leaving raises 2 to 4, half of which is 2, so the adjustment's minimum moves to -2.0 and
        // pulls the old -7 up with it.
        EXPECT_EQ(d.BarWidthEdit()->text().toStdString(), "4");
        EXPECT_EQ(d.AdjustEdit()->Minimum(), -2.0);
        EXPECT_EQ(d.AdjustEdit()->text().toStdString(), "-2.0");
        EXPECT_EQ(d.Sample()->Record().barWidth, 4);
        return FwDialog::IdOk;
    });
    EXPECT_EQ(d.values.barWidth, 4);
    EXPECT_EQ(d.values.widthAdjust, -2);
}

TEST(BarcodeInfo, IsbnChoosesItsAttachmentInPlaceOfTheCharacterGap)
{
    for (int attachment : {0, 1}) {
        D d;
        RunDialog(d, Code39Record(), [&](D& d) {
            Choose(d, D::IdType, kBarcodeIsbnItem);
            EXPECT_EQ(Control<QLabel>(d, D::IdGapLabel)->text().toStdString(), "Attachment :");
            EXPECT_TRUE(Control<QComboBox>(d, D::IdGap)->isHidden());
            EXPECT_FALSE(Control<QComboBox>(d, D::IdAttachment)->isHidden());
            // The record's prefix is 0, which opens as the first item; the two items are returned
            // as 1 and 2.
            EXPECT_EQ(Control<QComboBox>(d, D::IdAttachment)->currentIndex(), 0);
            Choose(d, D::IdAttachment, attachment);
            return FwDialog::IdOk;
        });
        EXPECT_EQ(d.values.type, kBarcodeIsbn);
        EXPECT_EQ(d.values.isbnPrefix, attachment + 1);
    }
    D d;
    // Choosing another symbology has to undo the swap: the gap's label and list come back and the
    // attachment list is hidden.
    RunDialog(d, Code39Record(), [](D& d) {
        Choose(d, D::IdType, kBarcodeIsbnItem);
        Choose(d, D::IdType, kBarcodeCode39 - 1);
        EXPECT_EQ(Control<QLabel>(d, D::IdGapLabel)->text().toStdString(), "Char Gap :");
        EXPECT_FALSE(Control<QComboBox>(d, D::IdGap)->isHidden());
        EXPECT_TRUE(Control<QComboBox>(d, D::IdAttachment)->isHidden());
        return FwDialog::IdCancel;
    });
}

TEST(BarcodeInfo, FimHidesTheDataLabelAndTakesNoSizes)
{
    D d;
    RunDialog(d, Code39Record(), [](D& d) {
        Choose(d, D::IdType, kBarcodeFimA - 1);
        EXPECT_TRUE(Control<QLabel>(d, D::IdDataLabel)->isHidden());
        for (int id : {D::IdData, D::IdBarHeight, D::IdBarWidth, D::IdAdjust}) EXPECT_FALSE(Enabled(d, id)) << id;
        Choose(d, D::IdType, kBarcodeCode128 - 1);
        EXPECT_FALSE(Control<QLabel>(d, D::IdDataLabel)->isHidden());
        return FwDialog::IdCancel;
    });
}

TEST(BarcodeInfo, WithoutHumanReadableTextTheTextOptionsAreOff)
{
    BarcodeSpec record = Code39Record();
    record.type = kBarcodeUpcA;
    D d;
    RunDialog(d, record, [](D& d) {
        EXPECT_TRUE(Enabled(d, D::IdSystemNumber));
        EXPECT_TRUE(Enabled(d, D::IdCheckChar));
        Click(d, D::IdHumanReadable);
        EXPECT_FALSE(Enabled(d, D::IdSystemNumber));
        EXPECT_FALSE(Enabled(d, D::IdCheckChar));
        EXPECT_EQ(d.Sample()->Record().showText, 0);
        // Code39 keeps its start/end option off too while no text is printed.
        Choose(d, D::IdType, kBarcodeCode39 - 1);
        EXPECT_FALSE(Enabled(d, D::IdStartEnd));
        // Turning the text on again applies the options of the symbology chosen now, Code39, not
        // those of UPC A, which was chosen when the text went off.
        Click(d, D::IdHumanReadable);
        EXPECT_TRUE(Enabled(d, D::IdStartEnd));
        return FwDialog::IdCancel;
    });
}

TEST(BarcodeInfo, OkReturnsTheWholeRecord)
{
    BarcodeSpec record = Code39Record();
    record.barHeight = 50; // not in the list: opens as 1/8 inch
    // A space width unlike the bar width shows that OK replaces it: 21 comes back for both.
    record.spaceWidth = 99;
    record.angle = 45;
    record.textSize = 17;
    D d;
    RunDialog(d, record, [](D& d) {
        EXPECT_EQ(Control<QComboBox>(d, D::IdBarHeight)->currentIndex(), 0);
        Choose(d, D::IdGap, 3);
        Type(d, D::IdBarWidth, "21");
        Type(d, D::IdData, "HELLO");
        for (int id : {D::IdStartEnd, D::IdCheckSymbol}) Click(d, id);
        return FwDialog::IdOk;
    });
    const BarcodeSpec& s = d.values;
    EXPECT_EQ(BarcodeData(s), "HELLO");
    // An eighth of an inch is 72 / 8 = 9 points.
    EXPECT_EQ(s.barHeight, 9);
    EXPECT_EQ(s.barWidth, 21);
    EXPECT_EQ(s.spaceWidth, 21);
    // Gap items count from 0 and stored gaps from 1, so item 3 returns 4.
    EXPECT_EQ(s.charGap, 4);
    EXPECT_EQ(s.type, kBarcodeCode39);
    EXPECT_EQ(s.showText, 1);
    EXPECT_EQ(s.printStartStop, 1);
    EXPECT_EQ(s.addCheckChar, 1);
    EXPECT_EQ(s.printSystemNumber, 0);
    EXPECT_EQ(s.bearerBars, 0);
    // What the dialog does not edit passes through.
    EXPECT_EQ(s.angle, 45);
    EXPECT_EQ(s.textSize, 17);
}

TEST(BarcodeInfo, OkRefusesAWidthConfirmedWithEnterOutsideItsRange)
{
    plat::ScopedAlertRecorder alerts;
    BarcodeSpec record = Code39Record();
    record.type = kBarcodeEan13;
    D d;
    RunDialog(d, record, [&](D& d) {
        Type(d, D::IdBarWidth, "3");
        // OnOK is called directly, without the edit losing the focus, so the 3 has not been forced
        // to 5 and the dialog has to refuse it and stay open.
        d.OnOK();
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(alerts.recorder.Last().text, "Please enter a whole number from 5 to 26.");
        Type(d, D::IdBarWidth, "10");
        // A width of 10 gives the adjustment a range of -5.0 to 0.0: -6 is refused, and -5, right
        // on the limit, is accepted.
        Type(d, D::IdAdjust, "-6");
        d.OnOK();
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(alerts.recorder.Last().text, "Please enter a number from -5.0 to 0.0.");
        Type(d, D::IdAdjust, "-5");
        return FwDialog::IdOk;
    });
    EXPECT_EQ(d.values.barWidth, 10);
    EXPECT_EQ(d.values.widthAdjust, -5);
}

TEST(BarcodeInfo, TheDataTakesWindows1252TextAndRefusesTheRest)
{
    plat::ScopedBeepRecorder beeps;
    D d;
    RunDialog(d, Code39Record(), [&](D& d) {
        QLineEdit* edit = Control<QLineEdit>(d, D::IdData);
        edit->setFocus();
        pmltest::TypeReplacing(edit, "AB");
        pmltest::PressKey(edit, 0, QString(QChar(0x20AC))); // the euro sign is in 1252
        EXPECT_TRUE(beeps.recorder.beeps.empty());
        pmltest::PressKey(edit, 0, QString(QChar(0x03A9))); // Omega is not
        EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
        // data[0] holds the length in bytes. The euro sign is the single byte 0x80 in 1252, so A,
        // B and it make 3.
        EXPECT_EQ(d.Sample()->Record().data[0], 3);
        // At most 255 characters: a longer paste is refused whole, never cut.
        auto* filtered = dynamic_cast<CFilteredEdit*>(edit);
        EXPECT_NE(filtered, nullptr);
        // ASSERT cannot be used in a lambda that returns a value, so a failed cast ends the dialog
        // by hand.
        if (!filtered) return FwDialog::IdCancel;
        // 3 + 253 = 256 is one too many and leaves the text as it was; 3 + 252 = 255 just fits.
        filtered->PasteText(std::string(253, 'x'));
        EXPECT_EQ(filtered->Text().size(), 3u);
        filtered->PasteText(std::string(252, 'x'));
        EXPECT_EQ(d.Sample()->Record().data[0], 255);
        return FwDialog::IdOk;
    });
    EXPECT_EQ(BarcodeData(d.values), "AB\x80" + std::string(252, 'x'));
}

TEST(BarcodeInfo, CancelLeavesTheCallersRecordUnchanged)
{
    BarcodeSpec record = Code39Record();
    // OK would turn this height into 9, so finding 50 after Cancel shows that nothing was written
    // back.
    record.barHeight = 50;
    FwScopedModalScript script;
    script.runner.AnswerDialog([](QDialog& dialog) {
        // RunBarcodeInfoDialog makes its own dialog, so the script gets a plain QDialog and casts
        // it to the class that function runs.
        auto& d = static_cast<D&>(dialog);
        Choose(d, D::IdType, kBarcodeUpcA - 1);
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(RunBarcodeInfoDialog(record), FwDialog::IdCancel);
    EXPECT_EQ(record.type, kBarcodeCode39);
    EXPECT_EQ(record.barHeight, 50);

    script.runner.AnswerDialog(FwDialog::IdOk);
    EXPECT_EQ(RunBarcodeInfoDialog(record), FwDialog::IdOk);
    EXPECT_EQ(record.barHeight, 9);
}

// ---- the sample

// The ink's left and right margins in the pane (columns unlike the background).
struct Margins {
    int left = -1;
    int right = -1;
};
Margins InkMargins(const QImage& image)
{
    // The top left pixel stands for the background, so the margins are right only while no ink
    // reaches that corner.
    const QRgb background = image.pixel(0, 0);
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    if (last < 0) return {};
    // The right margin counts the empty columns after the ink: with 296 columns and ink up to
    // column 275 it is 296 - 1 - 275 = 20.
    return {first, image.width() - 1 - last};
}

TEST(BarcodeSample, TheSymbolAndThePlaceholderAreCentred)
{
    struct Case {
        int16 type;
        const char* data;
        bool drawn;
    };
    // UPC A needs more than two digits, so "12" cannot be encoded and the pane draws its
    // placeholder, which has to be centred as well.
    for (const Case c : {Case{kBarcodeCode128, "PML-128", true}, Case{kBarcodeUpcA, "12", false},
                         Case{kBarcodeCode39, "AB", true}}) {
        CPreviewBarCode pane;
        pane.resize(296, 116);
        BarcodeSpec s = Code39Record();
        s.type = c.type;
        SetBarcodeData(s, c.data);
        s.barWidth = s.spaceWidth = 10;
        s.widthAdjust = -1;
        pane.SetRecord(s);
        pane.Redraw();
        EXPECT_EQ(pane.LastDrawn(), c.drawn) << c.data;
        const Margins m = InkMargins(pane.Image());
        ASSERT_GE(m.left, 0) << c.data;
        EXPECT_GT(m.left, 10) << c.data;
        // One column of difference is allowed because an odd ink width cannot be split evenly: 101
        // of 296 leaves 195, or 97 and 98.
        EXPECT_LE(std::abs(m.left - m.right), 1) << c.data;
    }
}

} // namespace
