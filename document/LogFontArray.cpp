/*
 * Keeps two maps keyed by font id: the document's own font records and the replacements for fonts
 * that cannot be drawn here. GetFontRecord and GetLogFont follow an entry's replaced flag to one
 * map or the other, while EncodeBlock writes the document's own records. CheckFonts rebuilds the
 * replacements from the installed list and from the face a screen context really selects. Reading
 * a block drops the replacements, so CheckFonts has to run after it. The flag and the replacements
 * map must change together, and each change to either map moves the stamp.
 */
#include "document/LogFontArray.h"

#include "document/FontArray.h"
#include "document/LabelDocWindows.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/FontFaces.h"
#include "platform/SlotText.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// FindReplacement relies on the em size being left out: the record it builds from the text metrics
// has none set.
bool SameFont(const FontRecord& a, const FontRecord& b)
{
    return a.fontType == b.fontType && a.charSet == b.charSet && a.pitchAndFamily == b.pitchAndFamily &&
           plat::SlotText(a.faceName) == plat::SlotText(b.faceName);
}

// Reads the block from `take` (n bytes into a buffer, false when they are not all there).
// Entries read before a failure stay; the next id follows them either way.
int32 ReadBlock(const std::function<bool(uint8*, size_t)>& take, std::map<int32, FontMapElement>& fonts)
{
    uint8 head[4];
    if (!take(head, sizeof head)) return 1;
    const int32 count = int32(plat::LoadU32LE(head));
    // A stored count of 0x80000000 or more turns negative in the cast and is refused here.
    if (count < 0) return 1;
    // The count reserves nothing: entries are read one at a time up to the first short read.
    for (int32 k = 0; k < count; ++k) {
        uint8 entry[CLogFontArray::kEntrySize];
        if (!take(entry, sizeof entry)) return 1;
        plat::ByteReader r(entry, sizeof entry);
        const int32 id = r.I32LE();
        FontMapElement element;
        element.record = ReadFontRecord(r);
        // An id that occurs twice keeps its last record, so the table can end up with fewer
        // entries than the count.
        fonts[id] = element;
    }
    return 0;
}

} // namespace

// The order and widths are the file format and must match ReadFontRecord: 4 + 1 + 1 + 32 + 2 + 4 =
// 44 bytes.
void WriteFontRecord(plat::ByteWriter& w, const FontRecord& record)
{
    w.I32LE(record.fontType);
    w.U8(record.charSet);
    w.U8(record.pitchAndFamily);
    char face[32];
    plat::SetSlotText(face, sizeof face, plat::SlotText(record.faceName));
    w.Bytes(face, sizeof face);
    w.Bytes(record.unused, sizeof record.unused);
    w.I32LE(record.emSize);
}

// Does not report a short read; ReadBlock calls it only once a whole 48-byte entry is in memory.
FontRecord ReadFontRecord(plat::ByteReader& r)
{
    FontRecord record;
    record.fontType = r.I32LE();
    record.charSet = r.U8();
    record.pitchAndFamily = r.U8();
    char face[32];
    r.Bytes(face, sizeof face);
    // A face without a terminator keeps its first 31 bytes.
    plat::SetSlotText(record.faceName, sizeof record.faceName, plat::SlotText(face, sizeof face));
    r.Bytes(record.unused, sizeof record.unused);
    record.emSize = r.I32LE();
    return record;
}

CFontArray& CLogFontArray::Installed() const { return installed_ ? *installed_ : InstalledFonts(); }

void CLogFontArray::SetNextIdFromFonts()
{
    // The map is ordered by id, so its last key is the largest. Ids 3 and 7 give 8, an empty table
    // gives 1, and INT32_MAX stays as it is because adding one would overflow.
    const int32 largest = fonts_.empty() ? 0 : fonts_.rbegin()->first;
    nextId_ = largest == INT32_MAX ? INT32_MAX : std::max(1, largest + 1);
}

int32 CLogFontArray::AddFont(const FontRecord* record)
{
    if (!record) return -1;
    int32 id = nextId_;
    // The next id can be taken only when it has stopped at INT32_MAX. The search skips negative
    // ids and ends at the first gap: with 0, 1, 3 and INT32_MAX in use it returns 2.
    if (fonts_.count(id)) {
        // Only a damaged file holds the largest id: take the lowest free one instead.
        id = 0;
        for (const auto& entry : fonts_) {
            if (entry.first < id) continue;
            if (entry.first != id) break;
            ++id;
        }
    }
    fonts_[id] = FontMapElement{0, *record};
    // An id found in a gap leaves the next id alone, since that is still not below the largest id
    // held.
    if (id == nextId_ && nextId_ < INT32_MAX) ++nextId_;
    ++stamp_;
    return id;
}

int32 CLogFontArray::FindFont(const FontRecord& record, bool inFonts) const
{
    // Entries are visited in id order, so of several equal fonts the lowest id is returned.
    for (const auto& [id, element] : inFonts ? fonts_ : replacements_)
        if (SameFont(element.record, record)) return id;
    return -1;
}

int32 CLogFontArray::GetFontId(const FontRecord* record)
{
    if (!record) return -1;
    const int32 id = FindFont(*record, true);
    return id >= 0 ? id : AddFont(record);
}

bool CLogFontArray::GetFontRecord(int32 id, FontRecord& out) const
{
    const auto it = fonts_.find(id);
    if (it == fonts_.end()) return false;
    if (!it->second.replaced) {
        out = it->second.record;
        return true;
    }
    // A replaced flag without an entry in the replacements map makes the lookup fail; it does not
    // fall back to the font's own record.
    const auto rep = replacements_.find(id);
    if (rep == replacements_.end()) return false;
    out = rep->second.record;
    return true;
}

// Height and weight are left to the caller; FindReplacement sets both before it makes the font.
bool CLogFontArray::GetLogFont(int32 id, plat::LogFont& lf) const
{
    FontRecord record;
    if (!GetFontRecord(id, record)) return false;
    lf.charSet = record.charSet;
    lf.outPrecision = record.fontType == kFontTypeTrueType ? plat::OUT_TT_ONLY_PRECIS
                      : record.fontType == kFontTypeDevice ? plat::OUT_DEVICE_PRECIS
                                                           : plat::OUT_DEFAULT_PRECIS;
    lf.clipPrecision = 0;
    lf.quality = 0;
    lf.pitchAndFamily = record.pitchAndFamily;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, plat::SlotText(record.faceName));
    return true;
}

bool CLogFontArray::GetEntryRecord(int32 id, FontRecord& out, bool fromFonts) const
{
    const auto& map = fromFonts ? fonts_ : replacements_;
    const auto it = map.find(id);
    if (it == map.end()) return false;
    out = it->second.record;
    return true;
}

// Changes an existing replacement but never adds one, so no replacement appears for a font whose
// flag is not set.
bool CLogFontArray::SetReplacement(int32 id, const FontRecord& record)
{
    const auto it = replacements_.find(id);
    if (it == replacements_.end()) return false;
    it->second.record = record;
    ++stamp_;
    return true;
}

bool CLogFontArray::MakePermanent(int32 id)
{
    const auto it = fonts_.find(id);
    const auto rep = replacements_.find(id);
    if (it == fonts_.end() || !it->second.replaced || rep == replacements_.end()) return false;
    // The record is copied before the erase, which ends the life of the element `rep` points to.
    // From here on EncodeBlock writes the new face, which is how InitialUpdate notices that the
    // document has changed.
    it->second = FontMapElement{0, rep->second.record};
    replacements_.erase(rep);
    ++stamp_;
    return true;
}

void CLogFontArray::CopyFrom(const CLogFontArray& other)
{
    fonts_ = other.fonts_;
    replacements_ = other.replacements_;
    printer_ = other.printer_;
    installed_ = other.installed_;
    // The next id is worked out from the copied fonts, and the stamp below goes on from this
    // table's own value, so anything measured through this table before the copy shows as stale.
    SetNextIdFromFonts();
    ++stamp_;
}

std::vector<uint8> CLogFontArray::EncodeBlock() const
{
    plat::ByteWriter w;
    w.I32LE(int32(fonts_.size()));
    for (const auto& [id, element] : fonts_) {
        // A replaced font is written with its own record, so a document saved where the font is
        // missing still names it. Three fonts take 4 + 3 * 48 = 148 bytes.
        w.I32LE(id);
        WriteFontRecord(w, element.record);
    }
    return w.Take();
}

int32 CLogFontArray::Write(FileHandle file, int32 position) const
{
    if (position != -1 && SetFilePos(file, kFromStart, position) != 0) return 1;
    const std::vector<uint8> block = EncodeBlock();
    return WriteFileExact(file, block.data(), int32(block.size())) == 0 ? 0 : 1;
}

int32 CLogFontArray::DecodeBlock(std::span<const uint8> block)
{
    // The old table is gone before the first byte is read; a block that fails at once leaves an
    // empty table whose next id is 1.
    fonts_.clear();
    replacements_.clear();
    printer_ = false;
    plat::ByteReader r(block);
    const int32 result = ReadBlock([&r](uint8* out, size_t n) { return r.Bytes(out, n); }, fonts_);
    SetNextIdFromFonts();
    ++stamp_;
    return result;
}

int32 CLogFontArray::Read(FileHandle file, int32 position)
{
    fonts_.clear();
    replacements_.clear();
    printer_ = false;
    // Stays 1 when the positioning fails, and the table is then empty.
    int32 result = 1;
    if (position == -1 || SetFilePos(file, kFromStart, position) == 0)
        result = ReadBlock([file](uint8* out, size_t n) { return ReadFileExact(file, out, int32(n)) == 0; }, fonts_);
    SetNextIdFromFonts();
    ++stamp_;
    return result;
}

// Tests the record the id draws with, so a font still flagged as replaced would be judged by its
// replacement; CheckFonts clears the flag first. The character set takes no part.
bool CLogFontArray::IsInstalled(int32 id, int32* faceIndex) const
{
    FontRecord record;
    if (!GetFontRecord(id, record)) return false;
    CFontArray& installed = Installed();
    const std::string_view name = plat::SlotText(record.faceName);
    for (int32 i = 0; i < installed.GetSize(); ++i) {
        std::string face;
        installed.GetFaceName(i, face);
        // The search goes on after a face of the right name but another type or pitch, as one name
        // may be listed several times.
        if (face != name) continue;
        const FontFaceInfo& info = installed.Face(i);
        if (uint8(info.pitchAndFamily) == record.pitchAndFamily && info.fontType == record.fontType) {
            if (faceIndex) *faceIndex = i;
            return true;
        }
    }
    return false;
}

int32 CLogFontArray::FindReplacement(int32 id, FontMapElement& out, plat::Dc& dc) const
{
    FontRecord own;
    plat::LogFont lf; // all zero but the weight, set below
    if (!GetEntryRecord(id, own, true) || !GetLogFont(id, lf)) return 0;
    // A negative height asks for the character height without internal leading. This is 12 points:
    // at 96 dots per inch 12 * 96 / 72 gives -16.
    lf.height = -plat::MulDiv(12, dc.GetDeviceCaps(plat::LOGPIXELSY), 72);
    lf.weight = plat::FW_NORMAL;
    const plat::HFont font = dc.CreateFontIndirect(lf);
    if (!font) return 0;
    const plat::HFont old = dc.SelectObject(font);
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    const std::string face = dc.GetTextFace();
    // The old font goes back in before the new one is deleted, because a font must not be deleted
    // while a context has it selected.
    dc.SelectObject(old);
    plat::DeleteObject(font);

    FontRecord found;
    // The TrueType bit is tested first, so a font that also has the device bit counts as TrueType.
    found.fontType = (tm.pitchAndFamily & plat::TMPF_TRUETYPE) ? kFontTypeTrueType
                     : (tm.pitchAndFamily & plat::TMPF_DEVICE) ? kFontTypeDevice
                                                               : kFontTypeRaster;
    found.charSet = tm.charSet;
    // TMPF_FIXED_PITCH means the opposite of its name: when set, the pitch is variable. The high
    // four bits carry the family over, so 0x27 becomes 0x22.
    found.pitchAndFamily = uint8(((tm.pitchAndFamily & plat::TMPF_FIXED_PITCH) ? plat::VARIABLE_PITCH : plat::FIXED_PITCH) |
                                 (tm.pitchAndFamily & 0xF0));
    plat::SetSlotText(found.faceName, sizeof found.faceName, face);
    if (SameFont(found, own)) return -1;
    out = FontMapElement{0, found};
    return 1;
}

bool CLogFontArray::CheckFonts()
{
    std::unique_ptr<plat::Dc> printer;
    // Only whether a printer context could be had is kept; the context itself is released when the
    // method returns.
    printer_ = DocWindows().printerDC && DocWindows().printerDC(&printer, std::string());
    // Fontconfig answers alike for every device, so the faces are resolved on a screen context.
    const std::unique_ptr<plat::Dc> dc = plat::Dc::CreateCompatible(nullptr);
    replacements_.clear();
    for (auto& [id, element] : fonts_) {
        // Must come before IsInstalled and FindReplacement, which would otherwise look through the
        // flag into the map just emptied and fail for this font.
        element.replaced = 0;
        if (IsInstalled(id)) continue;
        FontMapElement replacement;
        // With -1 or 0 the font keeps its own record and is not flagged, even though it is missing
        // from the installed list.
        if (FindReplacement(id, replacement, *dc) == 1) {
            replacements_[id] = replacement;
            element.replaced = 1;
        }
    }
    ++stamp_;
    return true;
}

int32 CLogFontArray::AddDefaultFont()
{
    CFontArray& installed = Installed();
    int32 face = installed.FindFace("Arial", kFontTypeTrueType);
    if (face < 0) face = installed.FindFace("", kFontTypeTrueType);
    FontRecord record;
    if (face < 0 || !installed.GetFontRecord(face, plat::DEFAULT_CHARSET, record)) {
        // Drops whatever the failed lookup may have left in the record before the fixed values go
        // in.
        record = FontRecord{};
        record.fontType = kFontTypeTrueType;
        record.charSet = plat::DEFAULT_CHARSET;
        record.pitchAndFamily = plat::VARIABLE_PITCH | plat::FF_SWISS;
        plat::SetSlotText(record.faceName, sizeof record.faceName, "Arial");
    }
    AddFont(&record);
    // Runs after the font is added, so a default font that is not installed gets its replacement
    // at once.
    CheckFonts();
    return 1;
}
