#pragma once
// The label side's preference files in the program folder, both little-endian and without an
// extension:
// - PMLLBPref, the label defaults: version 12, the LabelDefaults every new label document starts
//   with, and the address-block tool's QuickAddressDefaults; exactly 244 bytes. A file of any
//   other version or size is replaced by one with the built-in values.
// - PMLDocPref, the view states: one 344-byte DocViewState per label file ever closed, keyed by
//   the file's full path (exact bytes, letter case counts), so a document reopens as it was left.
//   A trailing part shorter than a record is ignored; a record of another version makes the
//   whole file go.
//
// The records are plain structs in memory and go through the codecs below in the files.
#include "platform/Types.h"
#include "support/FileLayer.h"

inline constexpr int32 kPrefVersion = 12;
inline constexpr int32 kLabelDefaultsSize = 148;
inline constexpr int32 kQuickAddressDefaultsSize = 92;
inline constexpr int32 kLabelPrefFileSize = 4 + kLabelDefaultsSize + kQuickAddressDefaultsSize;
inline constexpr int32 kDocViewStateSize = 344;
inline constexpr int32 kViewStateKeySize = 255;

struct LabelDefaults {
    int32 version = kPrefVersion;
    int32 scrollSpeed = 32;
    int32 autosaveMinutes = 0;
    int32 autosaveOn = 0;
    int32 smallCapsPercent = 85;
    int32 superscriptPercent = 70;
    int32 subscriptPercent = 70;
    int32 horizontalMeasure = 2;
    int32 verticalMeasure = 2;
    int32 reserved36 = 0;
    int32 colorValue = 0x00FF00;
    int32 guideColor = 0xFFFF21;
    int32 justification = 1;
    int32 notLineEnd = 1; // 1 - lineEnd
    int32 lineEnd = 0;
    int32 pictureIntoDocument = 1;
    int32 quotePair = 1;
    int32 smartQuotes = 0;
    int32 guidesInBack = 1;
    int32 pasteboardWidthPercent = 100;
    int32 pasteboardHeightPercent = 100;
    int32 tabWidth = 20;
    int32 savePageScale = 0;
    int32 reserved92 = 0;
    int32 reserved96 = 1;
    int32 thumbnail = 0;
    int32 reserved104 = 1;
    int32 reserved108[10]{};
};
static_assert(sizeof(LabelDefaults) == kLabelDefaultsSize);

struct QuickAddressDefaults {
    int32 values[23]{};
};
static_assert(sizeof(QuickAddressDefaults) == kQuickAddressDefaultsSize);

// The settings of one ruler: zero's position in pixels at 100 %, the unit, the zoom in percent.
struct RulerSettings {
    double origin = 0.0;
    int16 unit = 0;
    int16 zoom = 0;
};

struct DocViewState {
    int32 version = kPrefVersion;
    uint8 notFound = 1;              // 0 in the file; 1 in memory when no record was found
    char key[kViewStateKeySize]{};   // the document's full path, zero-terminated
    int32 reserved260 = 0;
    int32 windowRect[4]{};           // left, top, right, bottom in the MDI client
    int16 pageNumber = 0;
    int16 zoomNumerator = 0;
    int16 zoomDenominator = 0;
    int16 zoomLevel = 0;
    int32 scrollX = 0;
    int32 scrollY = 0;
    int16 one = 0;                   // 1 in written records
    int16 reserved298 = 0;
    RulerSettings horizontalRuler;   // 12 bytes stored: double, int16, int16
    RulerSettings verticalRuler;
    uint8 reserved324[20]{};
};

// The stored forms.
void EncodeLabelDefaults(const LabelDefaults& d, uint8* out);       // 148 bytes
void DecodeLabelDefaults(const uint8* in, LabelDefaults* d);
void EncodeQuickAddressDefaults(const QuickAddressDefaults& q, uint8* out); // 92 bytes
void DecodeQuickAddressDefaults(const uint8* in, QuickAddressDefaults* q);
void EncodeDocViewState(const DocViewState& s, uint8* out);         // 344 bytes
void DecodeDocViewState(const uint8* in, DocViewState* s);

// The application's program path (the program folder and the program's name); without a
// started application, the program folder with the program's name.
void GetProgramPathSpec(PathSpec* spec);
// The program's folder with that name and no extension.
void MakeLabelPrefPath(PathSpec* spec);
void MakeDocPrefPath(PathSpec* spec);

// 0 when PMLLBPref is usable (version 12, 244 bytes); otherwise it is made anew with the
// built-in values and the result of that is returned.
int32 EnsureLabelDefaultsFile();
void InitLabelDefaults(LabelDefaults* d);
void InitQuickAddressDefaults(QuickAddressDefaults* q);
// Any failure fills the built-in values; 0 or the error.
int32 LoadLabelDefaults(LabelDefaults* d);
int32 LoadQuickAddressDefaults(QuickAddressDefaults* q);
int32 SaveLabelDefaults(const LabelDefaults& d);
int32 SaveQuickAddressDefaults(const QuickAddressDefaults& q);

// The key of a path spec: its full path; false when the path does not fit the 255-byte key
// (such a document has no stored view state).
bool MakeViewStateKey(const PathSpec* spec, char (&key)[kViewStateKeySize]);
void InitDocViewState(DocViewState* s);
// The file side of LoadDocViewState and SaveDocViewState (document/LabelsDoc.h), on a record
// the caller has.
void FindDocViewState(const char (&key)[kViewStateKeySize], DocViewState* state);
void StoreDocViewState(const DocViewState& state);
