// The installed faces as the font database reports them (fonts-dejavu-core, fonts-liberation2),
// and the realised face that the text metrics report.
#include "platform/FontFaces.h"

#include "platform/Dc.h"
#include "platform/GdiTypes.h"
#include "platform/SlotText.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Realized {
    std::string face;
    plat::TextMetric tm;
};

Realized Realize(const char* face, uint8 charSet = plat::ANSI_CHARSET, uint8 pitchAndFamily = 0)
{
    QImage image(8, 8, QImage::Format_RGB32);
    plat::Dc dc(&image);
    plat::LogFont lf;
    lf.height = -16;
    lf.charSet = charSet;
    lf.pitchAndFamily = pitchAndFamily;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, face);
    const plat::HFont font = dc.CreateFontIndirect(lf);
    const plat::HFont old = dc.SelectObject(font);
    Realized r;
    dc.GetTextMetrics(r.tm);
    r.face = dc.GetTextFace();
    dc.SelectObject(old);
    plat::DeleteObject(font);
    return r;
}

} // namespace

TEST(FontFaces, PitchAndFamilyFromTheFaceTables)
{
    struct Case {
        const char* face;
        uint8 pitchAndFamily;
    } cases[] = {
        {"DejaVu Sans", 0x22},       {"DejaVu Serif", 0x12},      {"DejaVu Sans Mono", 0x31},
        {"Liberation Sans", 0x22},   {"Liberation Serif", 0x12},  {"Liberation Mono", 0x31},
        {"Arial", 0x22}, // served by Liberation Sans
    };
    for (const Case& c : cases) {
        const plat::FaceDetails d = plat::FaceDetailsOf(c.face);
        EXPECT_EQ(d.pitchAndFamily, c.pitchAndFamily) << c.face;
        EXPECT_EQ(d.emSize, 2048) << c.face;
    }
}

TEST(FontFaces, EnumerationListsFacesOncePerScriptWesternFirst)
{
    std::vector<plat::FontReport> reports;
    ASSERT_TRUE(plat::EnumerateSystemFonts(reports));
    std::vector<plat::FontReport> dejavu;
    for (const auto& r : reports)
        if (r.face == "DejaVu Sans") dejavu.push_back(r);
    ASSERT_FALSE(dejavu.empty());
    EXPECT_EQ(dejavu.front().charSet, 0);
    EXPECT_EQ(dejavu.front().script, "Western");
    EXPECT_EQ(dejavu.front().fontType, plat::TRUETYPE_FONTTYPE);
    EXPECT_FALSE(dejavu.front().detailsKnown); // read on first use, not while listing
    const bool greek = std::any_of(dejavu.begin(), dejavu.end(), [](const auto& r) { return r.charSet == 161; });
    const bool cyrillic = std::any_of(dejavu.begin(), dejavu.end(), [](const auto& r) { return r.charSet == 204; });
    EXPECT_TRUE(greek && cyrillic);
    for (const auto& r : reports) EXPECT_LE(r.face.size(), plat::kMaxFaceNameBytes);

    // Metric-compatible stand-ins are listed under the names documents use; a name fontconfig
    // only falls back for is not.
    auto listed = [&](const char* face) {
        return std::any_of(reports.begin(), reports.end(), [&](const auto& r) { return r.face == face; });
    };
    EXPECT_TRUE(listed("Arial"));
    EXPECT_TRUE(listed("Times New Roman"));
    EXPECT_TRUE(listed("Courier New"));
    EXPECT_FALSE(listed("Pml Missing Face"));
}

TEST(FontFaces, TextMetricsReportTheRealisedFace)
{
    // "Arial" is drawn with Liberation Sans: proportional (bit 0), TrueType (bit 2), swiss.
    const Realized arial = Realize("Arial", plat::ANSI_CHARSET, plat::FIXED_PITCH | plat::FF_MODERN);
    EXPECT_EQ(arial.face, "Liberation Sans");
    EXPECT_EQ(arial.tm.pitchAndFamily, plat::TMPF_FIXED_PITCH | plat::TMPF_TRUETYPE | plat::FF_SWISS);
    EXPECT_EQ(arial.tm.charSet, 0);

    const Realized mono = Realize("DejaVu Sans Mono");
    EXPECT_EQ(mono.tm.pitchAndFamily, plat::TMPF_TRUETYPE | plat::FF_MODERN); // fixed: bit 0 clear

    // A character set the face has is kept; one it lacks gives its first.
    EXPECT_EQ(Realize("DejaVu Sans", 204).tm.charSet, 204);
    EXPECT_EQ(Realize("DejaVu Sans", 128).tm.charSet, 0);

    // An unknown face is drawn with fontconfig's default.
    const Realized missing = Realize("Pml Missing Face");
    EXPECT_EQ(missing.face, "DejaVu Sans");
    EXPECT_EQ(missing.tm.pitchAndFamily, plat::TMPF_FIXED_PITCH | plat::TMPF_TRUETYPE | plat::FF_SWISS);
}
