#include "platform/FontFaces.h"

#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"
#include "platform/GdiTypes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <mutex>

namespace plat {

namespace {

// Row order matters: CharSetsOf returns its sets in this order, and the first one found is what
// RealizedFaceOf falls back to.
struct ScriptName {
    QFontDatabase::WritingSystem system;
    uint8 charSet;
    const char* name;
};

// Writing systems that have a Windows character set, Western first.
constexpr ScriptName kScripts[] = {
    {QFontDatabase::Latin, 0, "Western"},
    {QFontDatabase::Greek, 161, "Greek"},
    {QFontDatabase::Cyrillic, 204, "Cyrillic"},
    {QFontDatabase::Hebrew, 177, "Hebrew"},
    {QFontDatabase::Arabic, 178, "Arabic"},
    {QFontDatabase::Vietnamese, 163, "Vietnamese"},
    {QFontDatabase::Thai, 222, "Thai"},
    {QFontDatabase::Japanese, 128, "Japanese"},
    {QFontDatabase::Korean, 129, "Hangul"},
    {QFontDatabase::SimplifiedChinese, 134, "CHINESE_GB2312"},
    {QFontDatabase::TraditionalChinese, 136, "CHINESE_BIG5"},
    {QFontDatabase::Symbol, 2, "Symbol"},
};

const char* ScriptNameOf(uint8 charSet)
{
    for (const ScriptName& s : kScripts)
        if (s.charSet == charSet) return s.name;
    return "Western";
}

// Names documents use for faces that have metric-compatible stand-ins here.
struct Alias {
    const char* name;
    const char* face;
};
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},          {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    {"Calibri", "Carlito"},                 {"Cambria", "Caladea"},
};

// The cached answer for one family. charSets holds at least one entry, which RealizedFaceOf relies
// on when it takes the front.
struct FaceInfo {
    FaceDetails details;
    bool scalable = false;
    std::vector<uint8> charSets;
};

// Opens the family's font file once: the tables are read into the details here.
FaceInfo ReadFaceInfo(const QString& family)
{
    FaceInfo info;
    info.scalable = QFontDatabase::isSmoothlyScalable(family);
    info.charSets = CharSetsOf(family);
    QFont font(family);
    // The size has no bearing on the result: the tables and the units per em are the same at each
    // size.
    font.setPixelSize(32);
    const QRawFont raw = QRawFont::fromFont(font);
    bool fixed = QFontDatabase::isFixedPitch(family);
    if (raw.isValid()) {
        // The post table's isFixedPitch (offset 12) is the face's own word on it.
        const QByteArray post = raw.fontTable("post");
        // The field is four bytes long, so the table must have 16; with a shorter one the font
        // database's answer stands.
        if (post.size() >= 16) fixed = LoadU32BE(reinterpret_cast<const uint8*>(post.constData()) + 12) != 0;
        if (info.scalable) info.details.emSize = int32(raw.unitsPerEm());
    }
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    info.details.pitchAndFamily = uint8((fixed ? FIXED_PITCH : VARIABLE_PITCH) | FamilyOf(os2, fixed));
    return info;
}

std::mutex gCacheMutex;
QHash<QString, FaceInfo>& Cache()
{
    static QHash<QString, FaceInfo> cache;
    return cache;
}

// The realised family's information, worked out on first use.
FaceInfo InfoOfFamily(const QString& family)
{
    {
        std::lock_guard lock(gCacheMutex);
        // Copied while the lock is held, because an insert by another thread may move the entries.
        if (auto it = Cache().constFind(family); it != Cache().constEnd()) return *it;
    }
    // The tables are read without the lock, so a slow font does not hold up other lookups. Two
    // threads missing the same family both read it, and the later insert replaces the earlier.
    FaceInfo info = ReadFaceInfo(family);
    std::lock_guard lock(gCacheMutex);
    Cache().insert(family, info);
    return info;
}

// The family fontconfig draws a name with.
QString Resolve(const QString& name) { return QFontInfo(QFont(name)).family(); }

void AddReports(std::vector<FontReport>& out, const std::string& face, const QString& family)
{
    const bool scalable = QFontDatabase::isSmoothlyScalable(family);
    std::vector<int32> sizes;
    if (!scalable) {
        for (int size : QFontDatabase::pointSizes(family))
            if (size > 0) sizes.push_back(size);
    }
    bool first = true;
    for (uint8 charSet : CharSetsOf(family)) {
        FontReport report;
        report.face = face;
        report.fontType = scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        report.charSet = charSet;
        report.script = ScriptNameOf(charSet);
        // Sizes are listed under the first character set only. A bitmap face with sizes 10 and 12
        // covering Western and Greek gives three reports: Western 10, Western 12, and Greek with
        // pointSize 0.
        if (first && !sizes.empty()) {
            for (int32 size : sizes) {
                report.pointSize = size;
                out.push_back(report);
            }
        } else {
            out.push_back(report);
        }
        first = false;
    }
}

// The name as a font record holds it, or empty when it does not fit 31 bytes of Windows-1252.
std::string RecordName(const QString& family)
{
    const std::string bytes = ToCp1252(family);
    // Converting back and comparing catches names with characters that Windows-1252 lacks, which
    // could not be looked up again from the record.
    if (bytes.empty() || bytes.size() > kMaxFaceNameBytes || FromCp1252(bytes) != family) return {};
    return bytes;
}

} // namespace

uint8 FamilyOf(const QByteArray& os2, bool fixedPitch)
{
    if (fixedPitch) return FF_MODERN;
    ByteReader r(os2.constData(), size_t(os2.size()));
    // The class is at byte 30 and its subclass, skipped, at 31. PANOSE starts at 32 with family,
    // serif style, weight (skipped) and proportion, so the table must reach byte 35.
    if (!r.Seek(30)) return FF_DONTCARE;
    const uint8 familyClass = r.U8(); // high byte of sFamilyClass
    r.Skip(1);
    const uint8 panoseFamily = r.U8();
    const uint8 serifStyle = r.U8();
    r.Skip(1);
    const uint8 proportion = r.U8();
    if (!r.Ok()) return FF_DONTCARE;
    // For example, PANOSE 2, 11, 6, 4 is Latin text with serif style 11 and proportion 4, hence
    // FF_SWISS. Latin text with serif style 0 or 1 leaves the switch and is decided by the family
    // class below.
    switch (panoseFamily) {
    case 2: // Latin text
        if (proportion == 9) return FF_MODERN;
        if (serifStyle >= 2 && serifStyle <= 10) return FF_ROMAN;
        if (serifStyle >= 11 && serifStyle <= 15) return FF_SWISS;
        break;
    case 3: return FF_SCRIPT;
    case 4:
    case 5: return FF_DECORATIVE;
    default: break;
    }
    switch (familyClass) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 9: case 12: return FF_DECORATIVE;
    case 10: return FF_SCRIPT;
    default: return FF_DONTCARE;
    }
}

std::vector<uint8> CharSetsOf(const QString& family)
{
    std::vector<uint8> sets;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    for (const ScriptName& s : kScripts)
        if (systems.contains(s.system) && std::find(sets.begin(), sets.end(), s.charSet) == sets.end())
            sets.push_back(s.charSet);
    // Keeps the result from being empty, so callers may take its front.
    if (sets.empty()) sets.push_back(ANSI_CHARSET);
    return sets;
}

bool EnumerateSystemFonts(std::vector<FontReport>& out)
{
    out.clear();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const std::string face = RecordName(family);
        if (!face.empty()) AddReports(out, face, family);
    }
    for (const Alias& alias : kAliases) {
        const QString name = QString::fromLatin1(alias.name);
        const QString face = QString::fromLatin1(alias.face);
        if (families.contains(name) || !families.contains(face)) continue;
        if (Resolve(name) == face) AddReports(out, alias.name, face);
    }
    return true;
}

FaceDetails FaceDetailsOf(const std::string& face)
{
    return InfoOfFamily(Resolve(FromCp1252(face))).details;
}

RealizedFace RealizedFaceOf(const QString& family, uint8 requestedCharSet)
{
    const FaceInfo info = InfoOfFamily(family);
    RealizedFace real;
    // Only the family nibble carries over; the low bits are encoded anew, because the TMPF pitch
    // bit is set for variable pitch. A scalable swiss face stored as 0x22 becomes 0x20 + 1 + 4 =
    // 0x25.
    real.pitchAndFamily = uint8(info.details.pitchAndFamily & 0xF0);
    if ((info.details.pitchAndFamily & 3) == VARIABLE_PITCH) real.pitchAndFamily |= TMPF_FIXED_PITCH;
    if (info.scalable) real.pitchAndFamily |= TMPF_TRUETYPE;
    const auto& sets = info.charSets;
    real.charSet = std::find(sets.begin(), sets.end(), requestedCharSet) != sets.end() ? requestedCharSet
                                                                                     : sets.front();
    return real;
}

} // namespace plat
