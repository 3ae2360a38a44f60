/*
 * Turns a flat stream of font reports, where one face may appear many times, into a sorted list
 * with one entry per face, and answers lookups on it by index. Enumerate merges the reports and
 * then sorts, so indexes hold only until the next rebuild. Costly facts are left for later: Face
 * reads pitch, family and em size on first use, and PrinterFlag asks for a printer when first
 * read. GetFontRecord and GetLogFont both go through Face, so they may open a font file, while
 * FindFace, GetFaceName and GetFaceSizes use only what is already stored.
 */
#include "document/FontArray.h"

#include "document/LabelDocWindows.h"
#include "platform/Dc.h"
#include "platform/SlotText.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Reduces a bit set to one type. TrueType is tested first, so a report with both the TrueType and
// device bits counts as TrueType; neither bit means raster.
int32 TypeFromBits(int32 bits)
{
    if (bits & kFontTypeTrueType) return kFontTypeTrueType;
    if (bits & kFontTypeDevice) return kFontTypeDevice;
    return kFontTypeRaster;
}

} // namespace

bool CFontArray::Enumerate(const plat::LogFont& filter)
{
    filter_ = filter;
    printerKnown_ = false; // asked for when read: opening a printer would slow start-up
    faces_.clear();

    std::vector<plat::FontReport> reports;
    const bool ok = enumerator_ ? enumerator_(reports) : plat::EnumerateSystemFonts(reports);
    if (!ok) return false;

    const std::string_view wanted = plat::SlotText(filter.faceName);
    // One face per name and reported type bits, in the order first reported.
    std::vector<std::pair<std::string, int32>> keys;
    for (const plat::FontReport& report : reports) {
        // A name must leave room for its terminating zero, so 31 bytes is the longest kept in the
        // 32-byte slot. Longer ones are dropped, since a shortened name would no longer match the
        // font.
        if (report.face.empty() || report.face.size() >= sizeof(FontFaceInfo::faceName)) continue;
        if (!wanted.empty() && report.face != wanted) continue;
        if (filter.charSet != plat::DEFAULT_CHARSET && report.charSet != filter.charSet) continue;
        const auto key = std::make_pair(report.face, report.fontType);
        auto it = std::find(keys.begin(), keys.end(), key);
        // keys and faces_ grow in step, so a position in one is valid in the other. This is why
        // sorting has to wait until the loop is done.
        const size_t at = size_t(it - keys.begin());
        if (it == keys.end()) {
            keys.push_back(key);
            FontFaceInfo face;
            face.fontType = TypeFromBits(report.fontType);
            plat::SetSlotText(face.faceName, sizeof face.faceName, report.face);
            face.hasSizes = face.fontType != kFontTypeTrueType;
            face.detailsKnown = report.detailsKnown;
            if (report.detailsKnown) {
                face.pitchAndFamily = report.details.pitchAndFamily;
                face.emSize = face.fontType == kFontTypeTrueType ? report.details.emSize : 0;
            }
            faces_.push_back(std::move(face));
        }
        // Fetched by index after the push_back, which may have moved the elements. Repeated
        // reports reach this point too and add their character set and size to the existing face.
        FontFaceInfo& face = faces_[at];
        if (std::none_of(face.scripts.begin(), face.scripts.end(),
                         [&](const ScriptInfo& s) { return s.charSet == report.charSet; }))
            face.scripts.push_back({report.charSet, report.script});
        // The same size can be reported once per character set, so duplicates are skipped, as are
        // sizes of 0 or less.
        if (face.hasSizes && report.pointSize > 0 &&
            std::find(face.pointSizes.begin(), face.pointSizes.end(), report.pointSize) == face.pointSizes.end())
            face.pointSizes.push_back(report.pointSize);
    }
    for (FontFaceInfo& face : faces_) std::sort(face.pointSizes.begin(), face.pointSizes.end());
    // The stable sort keeps faces that share a name in the order they were first reported.
    std::stable_sort(faces_.begin(), faces_.end(), [](const FontFaceInfo& a, const FontFaceInfo& b) {
        return std::strncmp(a.faceName, b.faceName, sizeof a.faceName) < 0;
    });
    return true;
}

// The answer is kept until Enumerate clears printerKnown_. Without a printerDC callback it is
// false. Before the first Enumerate it reads true and no printer is asked, because both members
// start out true.
bool CFontArray::PrinterFlag() const
{
    if (!printerKnown_) {
        printer_ = DocWindows().printerDC && DocWindows().printerDC(nullptr, std::string());
        printerKnown_ = true;
    }
    return printer_;
}

// fontType has to be one of the three reduced types, because it is compared for equality and not
// as bits.
int32 CFontArray::FindFace(std::string_view name, int32 fontType) const
{
    for (int32 i = 0; i < GetSize(); ++i) {
        const FontFaceInfo& face = faces_[size_t(i)];
        if (face.fontType == fontType && (name.empty() || plat::SlotText(face.faceName) == name)) return i;
    }
    return -1;
}

bool CFontArray::GetFaceName(int32 index, std::string& out) const
{
    if (!IsValidIndex(index)) return false;
    out = std::string(plat::SlotText(faces_[size_t(index)].faceName));
    return true;
}

// The index is not checked here. The reference points into faces_, so it must not be kept across a
// rebuild, AddFace or RemoveAll.
const FontFaceInfo& CFontArray::Face(int32 index)
{
    FontFaceInfo& face = faces_[size_t(index)];
    if (!face.detailsKnown) {
        const plat::FaceDetails details = plat::FaceDetailsOf(std::string(plat::SlotText(face.faceName)));
        face.pitchAndFamily = details.pitchAndFamily;
        // The em size is kept only for TrueType; other types get 0, as in Enumerate.
        face.emSize = face.fontType == kFontTypeTrueType ? details.emSize : 0;
        face.detailsKnown = true;
    }
    return face;
}

// For a face with character sets 0 and 238, asking for 238 gives 238 and asking for 204 gives 0. A
// face without scripts, such as one from AddFace, returns the request unchanged.
uint8 CFontArray::CharSetFor(const FontFaceInfo& face, uint8 charSet) const
{
    for (const ScriptInfo& s : face.scripts)
        if (s.charSet == charSet) return charSet;
    return face.scripts.empty() ? charSet : face.scripts.front().charSet;
}

bool CFontArray::GetFontRecord(int32 index, uint8 charSet, FontRecord& out)
{
    if (!IsValidIndex(index)) return false;
    const FontFaceInfo& face = Face(index);
    out = FontRecord{};
    out.fontType = face.fontType;
    out.charSet = CharSetFor(face, charSet);
    out.pitchAndFamily = uint8(face.pitchAndFamily);
    // Copies the whole slot including its terminating zero, so the two faceName arrays must stay
    // the same size.
    std::memcpy(out.faceName, face.faceName, sizeof out.faceName);
    out.emSize = face.emSize;
    return true;
}

bool CFontArray::GetLogFont(int32 index, uint8 charSet, plat::LogFont& lf)
{
    if (!IsValidIndex(index)) return false;
    const FontFaceInfo& face = Face(index);
    lf.charSet = CharSetFor(face, charSet);
    // The precision steers the font mapper to the chosen type, which matters when one name exists
    // both as a TrueType and as another face.
    lf.outPrecision = face.fontType == kFontTypeTrueType ? plat::OUT_TT_ONLY_PRECIS
                      : face.fontType == kFontTypeDevice ? plat::OUT_DEVICE_PRECIS
                                                         : plat::OUT_DEFAULT_PRECIS;
    lf.clipPrecision = 0;
    lf.quality = 0;
    lf.pitchAndFamily = uint8(face.pitchAndFamily);
    return true;
}

bool CFontArray::GetFaceSizes(int32 index, std::vector<int32>& sizes) const
{
    if (!IsValidIndex(index)) return false;
    const FontFaceInfo& face = faces_[size_t(index)];
    // Enumerate gathers no sizes for TrueType faces, so the fixed list stands in for them.
    if (face.fontType == kFontTypeTrueType)
        sizes.insert(sizes.end(), std::begin(kStandardSizes), std::end(kStandardSizes));
    else
        sizes = face.pointSizes;
    return true;
}

// detailsKnown keeps its default of true, so Face returns the values given here and never opens a
// font file for them. The returned index is that of the new last entry.
int32 CFontArray::AddFace(std::string_view name, int32 pitchAndFamily, int32 emSize, int32 fontTypeBits,
                          bool withLists)
{
    FontFaceInfo face;
    face.fontType = TypeFromBits(fontTypeBits);
    face.pitchAndFamily = pitchAndFamily & 0xFF;
    face.emSize = emSize;
    plat::SetSlotText(face.faceName, sizeof face.faceName, name);
    face.hasSizes = withLists && face.fontType != kFontTypeTrueType;
    faces_.push_back(std::move(face));
    return GetSize() - 1;
}

CFontArray& InstalledFonts()
{
    static CFontArray fonts;
    return fonts;
}

void EnumerateInstalledFonts()
{
    // DEFAULT_CHARSET switches off the character set test in Enumerate, so faces of every script
    // are let through.
    plat::LogFont all;
    all.charSet = plat::DEFAULT_CHARSET;
    InstalledFonts().Enumerate(all);
}
