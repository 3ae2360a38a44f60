// The text engine's host of a real new document answers from the document: the faces of its
// font table (a replacement's for a face that is not installed) and the table's stamp, its own
// style sheet, the text settings of its label defaults, the field list, its colours and zoom,
// and the region state of its view.
#include "document/FrameTextHost.h"

#include "app/LabelsView.h"
#include "database/DatabaseFieldTable.h"
#include "document/LogFontArray.h"
#include "document/CurrPageMng.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Dc.h"
#include "platform/SlotText.h"
#include "text/LTxtMng.h"
#include "text/Sheet.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class FrameTextHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        doc->autoDelete = false;
        ASSERT_TRUE(doc->OnNewDocument());
        // The first update gives a new document its default font.
        doc->InitialUpdate();
        host = doc->Stories()->TextEngine()->Host();
        ASSERT_NE(host, nullptr);
    }

    static FontRecord Face(const char* name)
    {
        FontRecord r;
        r.fontType = kFontTypeTrueType;
        r.charSet = 0;
        r.pitchAndFamily = 0;
        plat::SetSlotText(r.faceName, sizeof r.faceName, name);
        return r;
    }
    std::string FaceOf(int16 id) const
    {
        plat::LogFont lf;
        if (!host->GetLogFont(id, &lf)) return "(none)";
        return std::string(plat::SlotText(lf.faceName));
    }

    std::unique_ptr<CLabelsDoc> doc;
    TextEngineHost* host = nullptr;
};

TEST_F(FrameTextHostTest, FacesComeFromTheDocumentsFontTableAndItsReplacements)
{
    CLogFontArray& fonts = *doc->FontTable();
    FontRecord mono = Face("Liberation Mono");
    FontRecord serif = Face("Liberation Serif");
    FontRecord missing = Face("No Such Face Here");
    const int16 monoId = int16(fonts.GetFontId(&mono));
    const int16 serifId = int16(fonts.GetFontId(&serif));
    const int16 missingId = int16(fonts.GetFontId(&missing));
    const uint32 before = host->FontTableStamp();
    fonts.CheckFonts();
    EXPECT_NE(host->FontTableStamp(), before) << "the table's check changed what an id draws with";

    FontRecord first;
    FontRecord replacement;
    ASSERT_TRUE(fonts.GetFontRecord(0, first));
    ASSERT_TRUE(fonts.GetFontRecord(missingId, replacement));
    const struct {
        int16 id;
        std::string face;
    } cases[] = {
        // The default font of a new document.
        {0, std::string(plat::SlotText(first.faceName))},
        {monoId, "Liberation Mono"},
        {serifId, "Liberation Serif"},
        // A face that is not installed draws with its replacement.
        {missingId, std::string(plat::SlotText(replacement.faceName))},
        {int16(fonts.NextId() + 5), "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(FaceOf(c.id), c.face) << "font id " << c.id;
    EXPECT_NE(FaceOf(missingId), "No Such Face Here");

    // The Font Replacment dialog's change: another stamp, the new face.
    const uint32 checked = host->FontTableStamp();
    ASSERT_TRUE(fonts.SetReplacement(missingId, mono));
    EXPECT_NE(host->FontTableStamp(), checked);
    EXPECT_EQ(FaceOf(missingId), "Liberation Mono");
}

TEST_F(FrameTextHostTest, SheetSettingsAndFieldsAreTheDocuments)
{
    const CSheet* sheet = host->StyleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet, doc->StyleSheet());
    TextStyle normal;
    EXPECT_TRUE(sheet->GetStyle(0, &normal));
    EXPECT_STREQ(normal.name, "Normal");
    EXPECT_EQ(sheet->Count(), 1);

    // Each Preferences value reaches the settings the engine lays text out with.
    LabelDefaults& d = doc->Defaults();
    const struct {
        const char* what;
        std::function<void()> set;
        std::function<bool(const TextSettings&)> shows;
    } cases[] = {
        {"small caps", [&] { d.smallCapsPercent = 60; }, [](const TextSettings& t) { return t.smallCapsPercent == 60; }},
        {"superscript", [&] { d.superscriptPercent = 55; }, [](const TextSettings& t) { return t.superscriptPercent == 55; }},
        {"subscript", [&] { d.subscriptPercent = 45; }, [](const TextSettings& t) { return t.subscriptPercent == 45; }},
        {"tab width", [&] { d.tabWidth = 36; }, [](const TextSettings& t) { return t.tabWidth == 36; }},
        {"hyphenation", [&] { d.lineEnd = 1, d.notLineEnd = 0; }, [](const TextSettings& t) { return t.hyphenation == 1 && t.wordWrap == 0; }},
        {"text wrap", [&] { d.lineEnd = 0, d.notLineEnd = 1; }, [](const TextSettings& t) { return t.hyphenation == 0 && t.wordWrap == 1; }},
        {"force justify", [&] { d.justification = 0; }, [&](const TextSettings& t) { return t.justification == 0 && !host->JustifiesAllButLastLine(); }},
        {"justify", [&] { d.justification = 1; }, [&](const TextSettings& t) { return t.justification == 1 && host->JustifiesAllButLastLine(); }},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_TRUE(c.shows(host->GetTextSettings())) << c.what;
    }
    d.smartQuotes = 1;
    d.quotePair = 3;
    EXPECT_TRUE(host->TypographicQuotes());
    EXPECT_EQ(host->QuoteStyle(), 3);

    // A field at the caret is reported as its place in the "Insert Field" list.
    for (int32 position = 1; position <= CountFieldsInList(2); ++position) {
        const int32 field = GetFieldIdInList(position, 2);
        EXPECT_EQ(host->FieldListIndex(int16(field)), position - 1) << "field " << field;
    }
}

TEST_F(FrameTextHostTest, ColoursZoomAndTheViewAreTheDocuments)
{
    doc->Colors().SetWhiteValue(0x123456);
    EXPECT_EQ(host->ShadedColor(0, 100), doc->Colors().GetShadedColor(0, 100));
    int32 numerator = 0, denominator = 0;
    doc->CurrPageMng()->SetZoom(2, 1, kZoom200, true);
    host->GetZoom(&numerator, &denominator);
    EXPECT_EQ(numerator * 1.0 / denominator, 2.0);
    EXPECT_EQ(host->DocToScreenValue(36), 72);

    // No view: nothing to draw on. The view's own surface clips lines to what it repaints;
    // another context pushed (a print, a picture) does not.
    EXPECT_EQ(host->DrawingContext(), nullptr);
    EXPECT_EQ(host->RegionState(), 0);
    CLabelsView view;
    view.resize(200, 100);
    doc->SetView(&view);
    EXPECT_EQ(host->DrawingContext(), &view.Surface().Dc());
    EXPECT_EQ(host->RegionState(), -1);
    QImage image(50, 50, QImage::Format_RGB32);
    plat::Dc other(&image, 96);
    view.PushDC(&other, 1);
    EXPECT_EQ(host->DrawingContext(), &other);
    EXPECT_EQ(host->RegionState(), 0);
    view.PopDC();
    doc->SetView(nullptr);
}

} // namespace
