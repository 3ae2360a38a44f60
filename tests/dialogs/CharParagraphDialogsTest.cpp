// Character Info and Paragraph Info, offscreen, driven by control id over a fake list of
// installed faces and a document's colour and font tables: what opens shown or empty, which
// change bits come back, the style boxes' rules, the size rule at OK, the face-to-font-id step,
// the sample's ink; the paragraph values in a unit and back in points.
#include "dialogs/CharParagraphDialogs.h"

#include "dialogs/ColorControls.h"
#include "document/FontArray.h"
#include "dialogs/FontComboBox.h"
#include "document/LogFontArray.h"
#include "dialogs/TextSamples.h"
#include "document/LabelPrefs.h"
#include "document/LabelStock.h"
#include "platform/Alerts.h"
#include "platform/SlotText.h"
#include "platform/framework/FwCheckBox.h"
#include "tests/common/TestKeys.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

using Id = CharParagraphIds;
using pmltest::TypeReplacing;

// Index of a colour table entry, not a colour value; in a default table it holds pure red, which
// is what RedInk looks for.
constexpr int16 kRed = 3;
constexpr const char* kSizeMessage = "Please enter a whole number from 6 to 400.";

plat::FontReport Report(const char* face, int32 type, int32 size = 0)
{
    plat::FontReport r;
    r.face = face;
    r.fontType = type;
    r.script = "Western";
    r.pointSize = size;
    r.detailsKnown = true;
    r.details = {0x22, type == plat::TRUETYPE_FONTTYPE ? 2048 : 0};
    return r;
}

// Ink of a red text on white: the bounding box of its reddish pixels (the black baseline and
// the white background are left out).
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1; // inclusive; -1 when there is none
    int Height() const { return top < 0 ? 0 : bottom - top + 1; }
    int Width() const { return left < 0 ? 0 : right - left + 1; }
};

Ink RedInk(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // White fails on its green of 255 and black on its red of 0. An edge pixel blended
            // half and half with white, about 255, 127, 127, still counts as ink.
            if (qRed(p) < 160 || qGreen(p) > 128) continue;
            if (ink.top < 0) ink = {x, y, x, y};
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// Faces 0 and 1 are TrueType (16 sizes, 12 among them); face 2 is a raster face of 9 and 11
// points. The document knows face 0 and a face that is not installed.
class CharacterInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed reports keep the face indexes the same on any machine. The two raster reports are
        // sizes of a single face, so four reports make three faces; 11 comes before 9 here, yet
        // the size box lists 9 first.
        faces.SetEnumerator([](std::vector<plat::FontReport>& out) {
            out = {Report("DejaVu Sans", plat::TRUETYPE_FONTTYPE), Report("DejaVu Serif", plat::TRUETYPE_FONTTYPE),
                   Report("Pml Raster", plat::RASTER_FONTTYPE, 11), Report("Pml Raster", plat::RASTER_FONTTYPE, 9)};
            return true;
        });
        plat::LogFont all;
        all.charSet = plat::DEFAULT_CHARSET;
        ASSERT_TRUE(faces.Enumerate(all));
        ASSERT_EQ(faces.GetSize(), 3);
        FontRecord sans;
        ASSERT_TRUE(faces.GetFontRecord(0, 0, sans));
        sansId = int16(fonts.AddFont(&sans));
        ASSERT_GE(sansId, 0);
        // Only the face name differs from the first record, which is enough for AddFont to make a
        // second entry instead of returning the first id.
        FontRecord missing = sans;
        plat::SetSlotText(missing.faceName, sizeof missing.faceName, "Pml Missing");
        missingId = int16(fonts.AddFont(&missing));
        ASSERT_EQ(missingId, sansId + 1);
    }

    // A record with one known value for font, colour, size and shade, so a test changes only the
    // field it is about. A textMode of 1 leaves enabled the style boxes that a textMode of 0 turns
    // off.
    CharInfoValues Text12()
    {
        CharInfoValues v;
        v.font = sansId;
        v.color = kRed;
        v.size = 12;
        v.shade = 100;
        v.textMode = 1;
        return v;
    }

    // A dialog opened on the record.
    void Open(CDlgCharacterInfo& d, const CharInfoValues& v)
    {
        // Values and pointers go in first because RunInitOnce fills the controls from them. The
        // document struct holds pointers to the fixture's tables, so a font that OK adds shows up
        // in fonts and outlives the dialog.
        d.values = v;
        d.document = {&colors, &fonts, &prefs};
        d.faces = &faces;
        d.RunInitOnce();
    }

    // Qt emits activated only for a choice made by the user, so setting the index alone would
    // leave the dialog's handler uncalled; the index goes first so that the handler finds the new
    // face selected.
    static void PickFace(CDlgCharacterInfo& d, int index)
    {
        d.FontBox()->setCurrentIndex(index);
        emit d.FontBox()->activated(index);
    }
    static FwCheckBox* Box(const QWidget& d, int id) { return FwControl<FwCheckBox>(&d, id); }
    // Reads the count from the encoded block, where 4 bytes stand ahead of the entries: two fonts
    // take 4 + 2 * kEntrySize bytes, which gives 2.
    size_t FontCount() const { return (fonts.EncodeBlock().size() - 4) / CLogFontArray::kEntrySize; }

    CFontArray faces;
    CLogFontArray fonts;
    int16 sansId = -1;
    int16 missingId = -1;
    ColorTable colors;
    LabelDefaults prefs;
};

TEST_F(CharacterInfo, MixedFieldsOpenEmptyAndKnownOnesShown)
{
    CharInfoValues v = Text12();
    v.shade = kCharMixed;
    v.size = 14;
    CDlgCharacterInfo d;
    Open(d, v);
    EXPECT_EQ(FwControl<QComboBox>(&d, Id::Shade)->currentText(), "");
    EXPECT_EQ(d.SizeBox()->currentText(), "14"); // also when the face's list lacks 14
    EXPECT_EQ(d.FontBox()->currentIndex(), 0);
    EXPECT_EQ(d.SizeBox()->count(), 16);
    EXPECT_EQ(dynamic_cast<CColorComboBox*>(FwFindControl(&d, Id::Color))->currentIndex(), kRed);
    ASSERT_EQ(FwFindControl(&d, Id::Sample), d.Sample());
    // OK on an untouched dialog: filling the controls must not count as editing, so no change bit
    // is set and the mixed shade comes back still mixed.
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask, 0);
    EXPECT_EQ(d.values.font, sansId);
    EXPECT_EQ(d.values.shade, kCharMixed);

    // -1 shows as colour 15; a mixed size shows nothing.
    v.color = -1;
    v.size = -1;
    CDlgCharacterInfo e;
    Open(e, v);
    EXPECT_EQ(dynamic_cast<CColorComboBox*>(FwFindControl(&e, Id::Color))->currentIndex(), 15);
    EXPECT_EQ(e.SizeBox()->currentText(), "");
}

TEST_F(CharacterInfo, TypedSizeDrawsAtOnceAndOkKeepsTheSizeRule)
{
    CDlgCharacterInfo d;
    Open(d, Text12());
    const Ink before = RedInk(d.Sample()->Image());
    ASSERT_GT(before.Height(), 0);
    // 12 becomes 15 while the dialog is still open; the ink grows only if the edit itself redraws
    // the sample.
    TypeReplacing(d.SizeBox()->lineEdit(), "15");
    EXPECT_EQ(d.values.size, 15);
    EXPECT_GT(RedInk(d.Sample()->Image()).Height(), before.Height());
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.size, 15);
    EXPECT_EQ(d.values.mask, kAttrCharSize);

    // Typed key by key: the sample keeps the last valid size on the way.
    const struct {
        const char* text;
        // What values.size holds after the keys: 401 passes 4 (too small), 40 (taken) and 401 (too
        // large), so 40 stays. 99999 stops at 99, 12.5 at 12, and 1x never replaces the 20 typed
        // before it, as 1 is below 6.
        int16 lastValid;
    } refusals[] = {{"5", 20}, {"401", 40}, {"99999", 99}, {"12.5", 12}, {"1x", 20}};
    for (const auto& [refused, lastValid] : refusals) {
        plat::ScopedAlertRecorder alerts;
        CDlgCharacterInfo e;
        Open(e, Text12());
        TypeReplacing(e.SizeBox()->lineEdit(), "20");
        TypeReplacing(e.SizeBox()->lineEdit(), refused);
        EXPECT_EQ(e.values.size, lastValid) << refused;
        e.OnOK();
        EXPECT_FALSE(e.Ended()) << refused;
        ASSERT_EQ(alerts.recorder.shown.size(), 1u) << refused;
        EXPECT_EQ(alerts.recorder.Last().text, kSizeMessage);
    }
}

TEST_F(CharacterInfo, PickedSizeAndTypedShadeAreClamped)
{
    CDlgCharacterInfo d;
    Open(d, Text12());
    auto* shade = FwControl<QComboBox>(&d, Id::Shade);
    // Typed as 2, 25 and 250; the last is pulled down to 100 rather than refused as a size would
    // be.
    TypeReplacing(shade->lineEdit(), "250");
    EXPECT_EQ(d.values.shade, 100);
    d.SizeBox()->setCurrentIndex(13);
    emit d.SizeBox()->activated(13); // "36"
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.size, 36);
    EXPECT_EQ(d.values.shade, 100);
    // The shade is back at the 100 it opened with, yet its bit is set: the bit tells that the
    // field was edited, not that its value differs.
    EXPECT_EQ(d.values.mask, kAttrCharSize | kAttrCharShade);
}

TEST_F(CharacterInfo, AnotherFaceKeepsTheSizeTextItOffersElseItsFirstSize)
{
    CDlgCharacterInfo d;
    Open(d, Text12());
    PickFace(d, 1);
    EXPECT_EQ(d.SizeBox()->currentText(), "12");
    EXPECT_EQ(d.SizeBox()->currentIndex(), 4);
    // Face 2 offers only 9 and 11. The 12 has no row there, so the box falls back to the first, 9,
    // while the record keeps 12.
    PickFace(d, 2);
    ASSERT_EQ(d.SizeBox()->count(), 2);
    EXPECT_EQ(d.SizeBox()->currentText(), "9");
    EXPECT_EQ(d.values.size, 12); // not applied until picked or typed
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask, kAttrCharFont);
    EXPECT_EQ(d.values.size, 12);
}

TEST_F(CharacterInfo, StyleBoxesFollowTheirRules)
{
    struct Case {
        const char* name;
        void (*start)(CharInfoValues&);
        int32 click;
        uint8 plain, bold, smallCaps, subscript, superscript;
        uint16 mask;
    };
    // The mask follows the box clicked, not the fields that change. In the first row plain also
    // drops from 1 to 0, yet only the vertical bit is set; in the second small caps and
    // superscript are cleared, yet only the style bit is set.
    const Case cases[] = {
        {"subscript clears superscript and plain", [](CharInfoValues& v) { v.superscript = v.plain = 1; }, Id::Subscript,
         0, 0, 0, 1, 0, kAttrCharVertical},
        {"plain clears the six and sets only the style bit",
         [](CharInfoValues& v) { v.bold = v.smallCaps = v.superscript = 1; }, Id::Plain, 1, 0, 0, 0, 0, kAttrCharStyle},
        {"small caps", [](CharInfoValues&) {}, Id::SmallCaps, 0, 0, 1, 0, 0, kAttrCharSmallCaps},
        {"bold clears plain", [](CharInfoValues& v) { v.plain = 1; }, Id::Bold, 0, 1, 0, 0, 0, kAttrCharStyle},
    };
    for (const Case& c : cases) {
        CharInfoValues v = Text12();
        c.start(v);
        CDlgCharacterInfo d;
        Open(d, v);
        Box(d, c.click)->click();
        d.OnOK();
        ASSERT_TRUE(d.Ended()) << c.name;
        EXPECT_EQ(d.values.plain, c.plain) << c.name;
        EXPECT_EQ(d.values.bold, c.bold) << c.name;
        EXPECT_EQ(d.values.smallCaps, c.smallCaps) << c.name;
        EXPECT_EQ(d.values.subscript, c.subscript) << c.name;
        EXPECT_EQ(d.values.superscript, c.superscript) << c.name;
        EXPECT_EQ(d.values.mask, c.mask) << c.name;
    }
}

TEST_F(CharacterInfo, FrameModeOffersOnlyThePlainStyles)
{
    CharInfoValues v = Text12();
    v.textMode = 0;
    CDlgCharacterInfo d;
    Open(d, v);
    for (const int32 id : {Id::Subscript, Id::Superscript, Id::SmallCaps, Id::Outlined, Id::Shadowed, Id::Condensed,
                           Id::Extended})
        EXPECT_FALSE(Box(d, id)->isEnabled()) << id;
    for (const int32 id : {Id::Plain, Id::Bold, Id::Italic, Id::Underlined}) EXPECT_TRUE(Box(d, id)->isEnabled()) << id;
    // The dialog is never shown, so isVisible would be false for each control; isVisibleTo asks
    // whether the box would appear if the dialog did.
    EXPECT_FALSE(Box(d, Id::Shadowed)->isVisibleTo(&d));
}

TEST_F(CharacterInfo, FacesOnlyBecomeFontsWhenChosen)
{
    // Mixed faces: nothing selected, and OK neither applies a face nor adds one.
    CharInfoValues mixed = Text12();
    mixed.font = kCharMixed;
    CDlgCharacterInfo d;
    Open(d, mixed);
    EXPECT_EQ(d.FontBox()->currentIndex(), -1);
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask & kAttrCharFont, 0);
    EXPECT_EQ(d.values.font, kCharMixed);
    EXPECT_EQ(FontCount(), 2u);

    // A face that is not installed shows no selection.
    CharInfoValues missing = Text12();
    missing.font = missingId;
    CDlgCharacterInfo e;
    Open(e, missing);
    EXPECT_EQ(e.FontBox()->currentIndex(), -1);

    // A new face becomes a new font once; the face the document knows keeps its id.
    for (int round = 0; round < 2; ++round) {
        CDlgCharacterInfo f;
        Open(f, Text12());
        PickFace(f, 1);
        f.OnOK();
        ASSERT_TRUE(f.Ended());
        // Round 0 adds the third font and gets the next id. Round 1 opens on the first font again,
        // picks the same face and must find that entry, so the id and the count of 3 repeat.
        EXPECT_EQ(f.values.font, missingId + 1) << round;
        EXPECT_EQ(f.values.mask, kAttrCharFont) << round;
        EXPECT_EQ(FontCount(), 3u) << round;
    }
    CDlgCharacterInfo g;
    Open(g, missing);
    PickFace(g, 0);
    g.OnOK();
    EXPECT_EQ(g.values.font, sansId);
}

TEST_F(CharacterInfo, WithoutInstalledFacesAFaceChangeIsDropped)
{
    CFontArray none;
    CDlgCharacterInfo d;
    d.values = Text12();
    d.document = {&colors, &fonts, &prefs};
    d.faces = &none;
    d.RunInitOnce();
    EXPECT_EQ(d.FontBox()->count(), 0);
    // A face change reported with nothing to choose from.
    emit d.FontBox()->activated(0);
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.values.mask & kAttrCharFont, 0);
    EXPECT_EQ(d.values.font, sansId);
    EXPECT_EQ(FontCount(), 2u);
}

// ---- the sample

class CharacterSample : public CharacterInfo {
protected:
    // The pane at 96 pixels per inch with the record drawn in red at 48 points.
    Ink Draw(const std::string& text, void (*style)(CharInfoValues&))
    {
        // Each drawing starts again from Text12, so no style leaks from the one before; prefs is
        // not reset and keeps what the test last set.
        values = Text12();
        values.font = 0;
        values.size = 48;
        style(values);
        sampleText = text;
        pane.resize(300, 200);
        pane.SetValues(&document, &values, &sampleText, &faces);
        pane.Redraw();
        EXPECT_EQ(pane.Image().size(), QSize(300, 200));
        return RedInk(pane.Image());
    }
    CharDialogDocument document{&colors, &fonts, &prefs};
    CharInfoValues values;
    std::string sampleText;
    // Declared last and so destroyed first, before the members whose addresses it was given.
    CPreviewCharInfo pane;
};

TEST_F(CharacterSample, SuperscriptRaisesTheTextByItsPercentOfTheTextHeight)
{
    prefs.superscriptPercent = 70;
    const Ink plain = Draw("HEX", [](CharInfoValues&) {});
    const int32 baseline = pane.Baseline();
    EXPECT_EQ(pane.Image().pixel(20, baseline), qRgb(0, 0, 0));
    // Capitals like HEX stand on the baseline with nothing below it, so the row after the last ink
    // is the baseline, within 2 pixels of rounding.
    EXPECT_NEAR(plain.bottom + 1, baseline, 2);
    const Ink raised = Draw("HEX", [](CharInfoValues& v) { v.superscript = 1; });
    EXPECT_EQ(pane.Baseline(), baseline);
    // Only bottom edges are compared, so the result does not depend on the height of the glyphs.
    // With a text height of 60 the bottom would lie 42 pixels above the baseline, and the baseline
    // itself must not move.
    EXPECT_NEAR(baseline - (raised.bottom + 1), 0.7 * pane.TextHeight(), 2);

    prefs.subscriptPercent = 30;
    const Ink lowered = Draw("HEX", [](CharInfoValues& v) { v.subscript = 1; });
    EXPECT_NEAR(lowered.bottom + 1 - baseline, 0.3 * pane.TextHeight(), 2);
}

TEST_F(CharacterSample, SmallCapsUpperCasesAndShrinksByItsPercent)
{
    prefs.smallCapsPercent = 85;
    const Ink full = Draw("HEX", [](CharInfoValues&) {});
    // Once upper-cased, hex has the same letters as HEX, so the only difference left is the scale;
    // a full height of 46 pixels would become about 39.
    const Ink small = Draw("hex", [](CharInfoValues& v) { v.smallCaps = 1; });
    EXPECT_NEAR(small.Height(), 0.85 * full.Height(), 2);
    EXPECT_NEAR(small.Width(), 0.85 * full.Width(), 3);
}

TEST_F(CharacterSample, MixedValuesDrawTheDefaults)
{
    EXPECT_EQ(Draw("HEX", [](CharInfoValues& v) { v.color = kCharMixed; }).Height(), 0); // colour 15, black
    Draw("HEX", [](CharInfoValues& v) { v.size = 12; });
    const int32 twelve = pane.TextHeight();
    Draw("HEX", [](CharInfoValues& v) { v.size = kCharMixed; });
    EXPECT_EQ(pane.TextHeight(), twelve);
    // A size from a file beyond the size rule draws at the rule's limit.
    Draw("HEX", [](CharInfoValues& v) { v.size = 400; });
    // 400 points is about 533 pixels, more than the 200 high pane can show, so the reported text
    // height is compared instead of the ink.
    const int32 largest = pane.TextHeight();
    Draw("HEX", [](CharInfoValues& v) { v.size = 30000; });
    EXPECT_EQ(pane.TextHeight(), largest);
}

// ---- "Paragraph Info"

TEST(ParagraphInfo, ShowsTheUnitAndReturnsEveryFieldInPoints)
{
    CDlgParagraphInfo d;
    d.values.leftIndent = 36;
    d.values.rightIndent = 18;
    d.values.leading = 14;
    d.values.keepWithNext = 1;
    d.values.unit = kUnitInches;
    d.values.alignment = 3;
    d.RunInitOnce();
    auto* left = FwControl<QLineEdit>(&d, Id::LeftIndent);
    // 36 points / 72 = 0.5 inch, shown with three decimals.
    EXPECT_EQ(left->text(), "0.500");
    EXPECT_EQ(FwControl<QComboBox>(&d, Id::Alignment)->currentIndex(), 3);
    EXPECT_EQ(FwControl<QCheckBox>(&d, Id::KeepWithNext)->checkState(), Qt::Checked);
    // The unit box acts on the index change itself, without activated: 36 points / 12 = 3 picas.
    FwControl<QComboBox>(&d, Id::Units)->setCurrentIndex(kUnitPicas);
    EXPECT_EQ(left->text(), "3.000");
    EXPECT_DOUBLE_EQ(d.PointsPerUnit(), 12);
    TypeReplacing(FwControl<QLineEdit>(&d, Id::FirstLine), "2");
    FwControl<QComboBox>(&d, Id::Alignment)->setCurrentIndex(4);
    FwControl<QCheckBox>(&d, Id::KeepLinesTogether)->click();
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_DOUBLE_EQ(d.values.leftIndent, 36);
    EXPECT_DOUBLE_EQ(d.values.rightIndent, 18);
    EXPECT_DOUBLE_EQ(d.values.firstLine, 24);
    // 14 points is 1.1666 picas; text rounded to three decimals, 1.167, would read back as 14.004.
    // The exact 14 shows that a field nobody edited does not come back through its rounded text.
    EXPECT_DOUBLE_EQ(d.values.leading, 14);
    EXPECT_EQ(d.values.unit, kUnitPicas);
    EXPECT_EQ(d.values.alignment, 4);
    EXPECT_EQ(d.values.keepWithNext, 1);
    EXPECT_EQ(d.values.keepLinesTogether, 1);
}

TEST(ParagraphInfo, EditsStopAtTheSixteenBitPoints)
{
    plat::ScopedAlertRecorder alerts;
    CDlgParagraphInfo d;
    d.values.unit = kUnitInches;
    d.RunInitOnce();
    // 456 * 72 = 32832 is past 32767, the largest signed 16-bit value; 32767 / 72 = 455.097 is the
    // limit the message names.
    TypeReplacing(FwControl<QLineEdit>(&d, Id::SpaceAfter), "456");
    d.OnOK();
    EXPECT_FALSE(d.Ended());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Please enter a number from 0.000 to 455.097.");
    // The refused dialog stays usable: 455 * 72 = 32760 fits, and the same OK now ends it.
    TypeReplacing(FwControl<QLineEdit>(&d, Id::SpaceAfter), "455");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_DOUBLE_EQ(d.values.spaceAfter, 455 * 72);
}

} // namespace
