#pragma once
// TLabel_2, one label-stock product (a label type): item number, category, name, type, the size
// of one label, the sheet margins, the spacing between labels, labels across and down, and the
// unit all lengths are given in. Every label document holds one, the application keeps the one
// New Label uses, and the label-type catalogue keeps hundreds in the same stored form.
//
// UnitTable lists the four measurement units with their size in points.
#include "document/BaseStruct.h"
#include "document/LabelStockFields.h"
#include "platform/Types.h"

inline constexpr int32 kUnitPoints = 0;
inline constexpr int32 kUnitInches = 1;
inline constexpr int32 kUnitCentimeters = 2;
inline constexpr int32 kUnitPicas = 3;
inline constexpr int32 kUnitCount = 4;

struct UnitTableEntry {
    char longName[20];
    char shortName[12];
    float pointsPerUnit;
};

// Points 1, Inches 72, Centimeters 28.3168, Picas 12. A unit is stored as its index.
extern const UnitTableEntry UnitTable[kUnitCount];

// The points-per-unit factor of a unit index. Unit indexes come from files: one outside the
// table counts as points rather than reading past the table.
float UnitPointsPerUnit(int32 unit);
// A length in a unit as points: length x factor[unit] / factor[points], the factors taken as
// 32-bit floats.
double UnitsToPoints(double length, int32 unit);
// The same truncated toward zero to whole points, as the document keeps them. Values beyond the
// 32-bit range are held at its ends and a length that is not a number gives 0.
int32 UnitsToWholePoints(double length, int32 unit);

// The longest display text GetDisplayName can make: item number, two blanks, name.
inline constexpr int32 kLabelDisplayNameMax = (kLabelItemNumberSize - 1) + 2 + (kLabelNameSize - 1);

class TLabel_2 : public H_CBaseStruct, public LabelStockFields {
public:
    // A 2.0 x 3.5 inch label, 2 across and 5 down, margins 0.5 top and 0.75 left.
    TLabel_2();

    // Copies every field except the stored length.
    void Copy(const TLabel_2& other);
    // Every field except the stored length becomes 0 or empty (unit points, not recent).
    void Clear();
    // Clears item number and name; when the part before the first blank holds a digit, that part
    // becomes the item number and the text after the blank the name; otherwise the whole text
    // becomes the name. Each is cut to its field.
    void SplitNumberAndName(const char* text);
    // Item number, two blanks and name, at most n characters in all; the buffer holds n + 1
    // bytes and is always terminated (nothing is written for n below 0).
    void GetDisplayName(char* buffer, int32 n) const;
    // True when the four texts are equal (case counts), the nine lengths are equal as doubles
    // and the four integers are equal.
    bool Equals(const TLabel_2& other) const;
    // Expresses the nine lengths in another unit (each times the old unit's points per unit
    // divided by the new one's) and sets the unit.
    void ConvertUnit(int32 newUnit);

    // Reads a stored record (32-bit length, then the data): the fields that lie wholly within the
    // stored length are read, the rest keep their values, and the file is left right after the
    // stored record. A negative length, or one that runs past the end of the file, is refused
    // with 38. Errors are shown (error alert, FileErrorText and the code) and returned.
    int32 Read(H_CFile& file) override;
    // Writes the length 313 and the data; errors are shown and returned as Read does.
    int32 Write(H_CFile& file) const override;

    // The length word read with the record; not part of the data.
    int32 storedLength = 0;
};

// The text shown for a caught file error: "" for 0, "File not found." for 2, "Incorect file
// parameter." for 6, "Write protected." for 19, "End of file." for 38, "Disk is full." for 39,
// "System I/O error." for any other code.
const char* FileErrorText(int32 code);
