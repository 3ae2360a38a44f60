/*
 * Keeps two preference files in the program folder: default settings for labels and address
 * blocks, and a view state for each document path. Structs pass through codecs into blocks of
 * fixed size, which are read and written at fixed offsets. Loading or saving defaults first has
 * the file checked and, if necessary, rebuilt, so the transfer can rely on its layout. View states
 * form an array of equal records searched from the start; storing one replaces the record with the
 * same key or adds one at the end. The defaults functions return error codes, while the view-state
 * functions report no error.
 */
#include "document/LabelPrefs.h"

#include "document/LabelDocWindows.h"
#include "platform/ByteCodec.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "support/AlertMessages.h"

#include <cstring>

namespace {

constexpr const char* kLabelPrefName = "PMLLBPref";
constexpr const char* kDocPrefName = "PMLDocPref";
// The address-block part follows the 4-byte file version and the 148 bytes of label defaults: it
// starts at 152 and ends at 152 + 92 = 244, the file's size.
constexpr int32 kQuickAddressOffset = 4 + kLabelDefaultsSize;

void MakePrefPath(PathSpec* spec, const char* name)
{
    GetProgramPathSpec(spec);
    plat::SetSlotText(spec->name, sizeof spec->name, name);
    // The spec starts as the program's own path, whose extension must not be carried over to the
    // preference file.
    spec->extension[0] = 0;
}

// The 37 values in their stored order.
template <typename D, typename F>
void ForEachDefault(D& d, F f)
{
    // Encoder and decoder share this one list, with D deduced as const for writing and non-const
    // for reading, so their orders cannot drift apart. Inserting a value in the middle would shift
    // all the later ones in existing files.
    f(d.version);
    f(d.scrollSpeed);
    f(d.autosaveMinutes);
    f(d.autosaveOn);
    f(d.smallCapsPercent);
    f(d.superscriptPercent);
    f(d.subscriptPercent);
    f(d.horizontalMeasure);
    f(d.verticalMeasure);
    f(d.reserved36);
    f(d.colorValue);
    f(d.guideColor);
    f(d.justification);
    f(d.notLineEnd);
    f(d.lineEnd);
    f(d.pictureIntoDocument);
    f(d.quotePair);
    f(d.smartQuotes);
    f(d.guidesInBack);
    f(d.pasteboardWidthPercent);
    f(d.pasteboardHeightPercent);
    f(d.tabWidth);
    f(d.savePageScale);
    f(d.reserved92);
    f(d.reserved96);
    f(d.thumbnail);
    f(d.reserved104);
    // The 27 values above fill 108 bytes; these ten bring the total to 148.
    for (auto& v : d.reserved108) f(v);
}

void WriteRuler(plat::ByteWriter& w, const RulerSettings& r)
{
    // Written by field because the alignment of the double can pad the struct in memory beyond the
    // 12 bytes stored.
    w.F64LE(r.origin);
    w.I16LE(r.unit);
    w.I16LE(r.zoom);
}

void ReadRuler(plat::ByteReader& rd, RulerSettings* r)
{
    r->origin = rd.F64LE();
    r->unit = rd.I16LE();
    r->zoom = rd.I16LE();
}

// Moves `n` bytes at `offset` of PMLLBPref (written when `write` is set) after making sure the
// file is usable.
int32 TransferLabelPrefPart(int32 offset, uint8* bytes, int32 n, bool write)
{
    // On a save this also creates a missing file with built-in values, so the part not being saved
    // has valid contents too.
    int32 rc = EnsureLabelDefaultsFile();
    if (rc != 0) return rc;
    PathSpec spec;
    MakeLabelPrefPath(&spec);
    FileHandle h = kInvalidFileHandle;
    rc = OpenFileFromSpec(&spec, write ? 2 : 0, &h);
    if (rc != 0) return rc;
    rc = write ? WriteFileAt(h, offset, bytes, n) : ReadFileAt(h, offset, bytes, n);
    const int32 closeRc = CloseFileHandle(h);
    // The transfer's error takes precedence. A failed close counts as well, so a load then falls
    // back to the built-in values even though its bytes were read.
    return rc != 0 ? rc : closeRc;
}

} // namespace

void EncodeLabelDefaults(const LabelDefaults& d, uint8* out)
{
    plat::ByteWriter w;
    ForEachDefault(d, [&w](int32 v) { w.I32LE(v); });
    std::memcpy(out, w.Buffer().data(), kLabelDefaultsSize);
}

void DecodeLabelDefaults(const uint8* in, LabelDefaults* d)
{
    plat::ByteReader rd(in, kLabelDefaultsSize);
    ForEachDefault(*d, [&rd](int32& v) { v = rd.I32LE(); });
}

void EncodeQuickAddressDefaults(const QuickAddressDefaults& q, uint8* out)
{
    plat::ByteWriter w;
    for (int32 v : q.values) w.I32LE(v);
    std::memcpy(out, w.Buffer().data(), kQuickAddressDefaultsSize);
}

void DecodeQuickAddressDefaults(const uint8* in, QuickAddressDefaults* q)
{
    plat::ByteReader rd(in, kQuickAddressDefaultsSize);
    for (int32& v : q->values) v = rd.I32LE();
}

void EncodeDocViewState(const DocViewState& s, uint8* out)
{
    plat::ByteWriter w;
    w.I32LE(s.version);
    w.U8(s.notFound);
    // All 255 bytes are stored, including the zeros after the path, because lookups compare the
    // whole array.
    for (char c : s.key) w.U8(uint8(c));
    w.I32LE(s.reserved260);
    for (int32 v : s.windowRect) w.I32LE(v);
    w.I16LE(s.pageNumber);
    w.I16LE(s.zoomNumerator);
    w.I16LE(s.zoomDenominator);
    w.I16LE(s.zoomLevel);
    w.I32LE(s.scrollX);
    w.I32LE(s.scrollY);
    w.I16LE(s.one);
    w.I16LE(s.reserved298);
    WriteRuler(w, s.horizontalRuler);
    WriteRuler(w, s.verticalRuler);
    for (uint8 b : s.reserved324) w.U8(b);
    // The fields add up to the record size: 300 bytes up to the rulers, 24 for the two rulers and
    // 20 reserved make 344.
    std::memcpy(out, w.Buffer().data(), kDocViewStateSize);
}

void DecodeDocViewState(const uint8* in, DocViewState* s)
{
    plat::ByteReader rd(in, kDocViewStateSize);
    s->version = rd.I32LE();
    s->notFound = rd.U8();
    for (char& c : s->key) c = char(rd.U8());
    s->key[kViewStateKeySize - 1] = 0; // a key is always terminated in memory
    s->reserved260 = rd.I32LE();
    for (int32& v : s->windowRect) v = rd.I32LE();
    s->pageNumber = rd.I16LE();
    s->zoomNumerator = rd.I16LE();
    s->zoomDenominator = rd.I16LE();
    s->zoomLevel = rd.I16LE();
    s->scrollX = rd.I32LE();
    s->scrollY = rd.I32LE();
    s->one = rd.I16LE();
    s->reserved298 = rd.I16LE();
    ReadRuler(rd, &s->horizontalRuler);
    ReadRuler(rd, &s->verticalRuler);
    for (uint8& b : s->reserved324) b = rd.U8();
}

void GetProgramPathSpec(PathSpec* spec)
{
    // An installed hook that returns true has the final word; with no hook, or one that returns
    // false, the path is built from the program folder.
    if (DocWindows().programPathSpec && DocWindows().programPathSpec(spec)) return;
    ClearPathSpec(spec);
    std::string folder;
    // A folder too long to hold leaves the PathSpec cleared, as one that Windows-1252 cannot name.
    if (plat::PathFromQString(plat::ProgramFolder(), folder))
        (void)MakePathSpec((folder + "PellmoraLabels").c_str(), spec);
}

void MakeLabelPrefPath(PathSpec* spec) { MakePrefPath(spec, kLabelPrefName); }

void MakeDocPrefPath(PathSpec* spec) { MakePrefPath(spec, kDocPrefName); }

void InitLabelDefaults(LabelDefaults* d) { *d = LabelDefaults{}; }

void InitQuickAddressDefaults(QuickAddressDefaults* q)
{
    *q = QuickAddressDefaults{};
    // Only the entries at 13, 14, 20 and 21 end up as 0; the other 19 of the 23 are 1.
    for (int i = 0; i <= 12; ++i) q->values[i] = 1; // offsets 0-48
    q->values[13] = 0;                              // 52
    q->values[14] = 0;                              // 56
    for (int i = 15; i <= 19; ++i) q->values[i] = 1; // 60-76
    q->values[20] = 0;                              // 80
    q->values[21] = 0;                              // 84
    q->values[22] = 1;                              // 88
}

int32 EnsureLabelDefaultsFile()
{
    PathSpec spec;
    MakeLabelPrefPath(&spec);
    const bool exists = FileExists(&spec, false);
    if (exists) {
        FileHandle h = kInvalidFileHandle;
        if (OpenFileFromSpec(&spec, 0, &h) == 0) {
            uint8 head[4] = {};
            int32 length = 0;
            const int32 readRc = ReadFileExact(h, head, 4);
            const bool ok = readRc == 0 && GetFileLength(h, &length) == 0;
            // Closed before the result is judged, so that no return below leaves the handle open
            // and the removal does not meet it.
            CloseFileHandle(h);
            if (ok && plat::ByteReader(head, 4).I32LE() == kPrefVersion && length == kLabelPrefFileSize) return 0;
            // A read that failed tells nothing about the file: it is kept and the error returned.
            // Only a file read and found short or of another version is made anew.
            if (readRc != 0 && readRc != plat::kErrHandleEof) return readRc;
        }
        RemoveFile(&spec);
    }
    plat::ByteWriter w;
    w.I32LE(kPrefVersion);
    LabelDefaults d;
    InitLabelDefaults(&d);
    QuickAddressDefaults q;
    InitQuickAddressDefaults(&q);
    uint8 part[kLabelDefaultsSize];
    EncodeLabelDefaults(d, part);
    for (uint8 b : part) w.U8(b);
    EncodeQuickAddressDefaults(q, part);
    // The buffer is reused and is larger than this part: bytes 92 to 147 still hold label
    // defaults, so the loop stops at 92 instead of taking the whole array.
    for (int i = 0; i < kQuickAddressDefaultsSize; ++i) w.U8(part[i]);

    FileHandle h = kInvalidFileHandle;
    int32 rc = CreateFileFromSpec(&spec, 2, &h);
    if (rc != 0) return rc;
    // A file left short by a failed write does not have 244 bytes, so the next call that reads it
    // finds the wrong length and makes it anew.
    rc = WriteFileExact(h, w.Buffer().data(), int32(w.Size()));
    const int32 closeRc = CloseFileHandle(h);
    return rc != 0 ? rc : closeRc;
}

int32 LoadLabelDefaults(LabelDefaults* d)
{
    uint8 bytes[kLabelDefaultsSize];
    // Offset 4 skips the file's version. The block read here begins with the version field of
    // LabelDefaults, so the number is stored twice, at 0 and at 4.
    const int32 rc = TransferLabelPrefPart(4, bytes, kLabelDefaultsSize, false);
    if (rc != 0) {
        InitLabelDefaults(d);
        return rc;
    }
    DecodeLabelDefaults(bytes, d);
    return 0;
}

int32 LoadQuickAddressDefaults(QuickAddressDefaults* q)
{
    uint8 bytes[kQuickAddressDefaultsSize];
    const int32 rc = TransferLabelPrefPart(kQuickAddressOffset, bytes, kQuickAddressDefaultsSize, false);
    if (rc != 0) {
        InitQuickAddressDefaults(q);
        return rc;
    }
    DecodeQuickAddressDefaults(bytes, q);
    return 0;
}

int32 SaveLabelDefaults(const LabelDefaults& d)
{
    uint8 bytes[kLabelDefaultsSize];
    EncodeLabelDefaults(d, bytes);
    // Rewrites bytes 4 to 151 in place; the address-block values behind them stay as they are.
    return TransferLabelPrefPart(4, bytes, kLabelDefaultsSize, true);
}

int32 SaveQuickAddressDefaults(const QuickAddressDefaults& q)
{
    uint8 bytes[kQuickAddressDefaultsSize];
    EncodeQuickAddressDefaults(q, bytes);
    return TransferLabelPrefPart(kQuickAddressOffset, bytes, kQuickAddressDefaultsSize, true);
}

bool MakeViewStateKey(const PathSpec* spec, char (&key)[kViewStateKeySize])
{
    // Clears the whole array, not just a terminator: keys are compared over all 255 bytes, so
    // leftovers after the path would keep equal paths from matching. It also leaves a failed call
    // with an empty key, which finding and storing both ignore.
    std::memset(key, 0, sizeof key);
    char full[kFullPathBufferSize];
    if (!spec || MakeFullPath(spec, full) != 0) return false;
    const size_t n = std::strlen(full);
    // An empty key would match every other keyless record.
    if (n == 0 || n >= size_t(kViewStateKeySize)) return false;
    // At most 254 bytes are copied, so at least one zero from the clearing above remains as the
    // terminator.
    std::memcpy(key, full, n);
    return true;
}

void InitDocViewState(DocViewState* s) { *s = DocViewState{}; }

void FindDocViewState(const char (&key)[kViewStateKeySize], DocViewState* state)
{
    // Sets notFound to 1 first, so every early return below reports that nothing was found.
    InitDocViewState(state);
    if (key[0] == 0) return;
    PathSpec spec;
    MakeDocPrefPath(&spec);
    if (!FileExists(&spec, false)) return;
    FileHandle h = kInvalidFileHandle;
    if (OpenFileFromSpec(&spec, 0, &h) != 0) return;
    int32 length = 0;
    // With a length of 0 the loop does not run, and the call ends as a search without a match.
    if (GetFileLength(h, &length) != 0) length = 0;
    // Integer division drops a partial tail: 1132 bytes give 3 records, and the last 100 bytes are
    // not read.
    const int32 records = length / kDocViewStateSize;
    uint8 bytes[kDocViewStateSize];
    for (int32 i = 0; i < records; ++i) {
        if (ReadFileAt(h, i * kDocViewStateSize, bytes, kDocViewStateSize) != 0) break;
        DecodeDocViewState(bytes, state);
        if (state->version != kPrefVersion) {
            // A file from another version: every stored state goes.
            CloseFileHandle(h);
            RemoveFile(&spec);
            PlayBeep(4);
            InitDocViewState(state);
            return;
        }
        if (std::memcmp(state->key, key, sizeof key) == 0) {
            state->notFound = 0;
            CloseFileHandle(h);
            return;
        }
    }
    CloseFileHandle(h);
    // The loop decodes straight into the caller's state, so after a search without a match it may
    // hold another document's record and must be reset.
    InitDocViewState(state);
}

void StoreDocViewState(const DocViewState& state)
{
    if (state.key[0] == 0) return;
    uint8 record[kDocViewStateSize];
    EncodeDocViewState(state, record);
    PathSpec spec;
    MakeDocPrefPath(&spec);
    FileHandle h = kInvalidFileHandle;
    if (!FileExists(&spec, false)) {
        if (CreateFileFromSpec(&spec, 2, &h) != 0) return;
        (void)WriteFileAt(h, 0, record, kDocViewStateSize); // a view state that is not stored is no loss
        CloseFileHandle(h);
        return;
    }
    if (OpenFileFromSpec(&spec, 2, &h) != 0) return;
    int32 length = 0;
    // Without a length the end of the records is unknown, and going on with 0 would overwrite the
    // first record.
    if (GetFileLength(h, &length) != 0) {
        CloseFileHandle(h);
        return;
    }
    const int32 records = length / kDocViewStateSize;
    // A partial tail is overwritten rather than skipped: with 1132 bytes the new record goes to
    // 1032 and the file grows to 1376, four whole records. Appending at the real end would put it
    // off the 344-byte grid.
    int32 at = records * kDocViewStateSize; // after the last whole record
    uint8 bytes[kDocViewStateSize];
    DocViewState scratch;
    for (int32 i = 0; i < records; ++i) {
        // Gives up rather than appending, because the unreadable record may be the one with this
        // key. A second record for the same path would be hidden behind the first, where the
        // search stops.
        if (ReadFileAt(h, i * kDocViewStateSize, bytes, kDocViewStateSize) != 0) {
            CloseFileHandle(h);
            return;
        }
        DecodeDocViewState(bytes, &scratch);
        if (std::memcmp(scratch.key, state.key, sizeof state.key) == 0) {
            at = i * kDocViewStateSize;
            break;
        }
    }
    // A record written whole or not at all (one write); one that is not stored is no loss.
    (void)WriteFileAt(h, at, record, kDocViewStateSize);
    CloseFileHandle(h);
}
