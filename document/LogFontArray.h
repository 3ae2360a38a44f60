#pragma once
// CLogFontArray, a label document's font table: text runs name fonts by small ids, the table
// maps each id to a 44-byte FontRecord and, for fonts not installed here, keeps a replacement
// that text is drawn with meanwhile. Only the ids and records are stored; replacements are found
// again each time a document is opened (CheckFonts) and never written.
//
// Font block of the label file (little-endian): int32 count, then per entry int32 id and the
// 44-byte record (type int32, character set, pitch and family, face[32], 2 unused, em int32).
// Written in id order, so equal tables write equal bytes; read in any order.
//
// The next id is always one more than the largest id held (never below 1 once a file was read
// or a table copied), so a new font never takes the id of text already in the document.
#include "platform/GdiTypes.h"
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/FontRecord.h"

#include <map>
#include <memory>
#include <span>
#include <vector>

namespace plat {
class ByteReader;
class ByteWriter;
class Dc;
} // namespace plat

class CFontArray;

struct FontMapElement {
    uint8 replaced = 0; // 1 while the font is drawn through its replacement
    FontRecord record;
};

class CLogFontArray {
public:
    static constexpr int32 kRecordSize = 44;
    static constexpr int32 kEntrySize = 4 + kRecordSize;

    CLogFontArray() = default;

    // Stores the record under the next id and returns it; -1 for a null record.
    int32 AddFont(const FontRecord* record);
    // The id of an entry equal in type, character set, pitch and family and face (the em size
    // and the unused bytes take no part), in the fonts (true) or the replacements map; -1.
    int32 FindFont(const FontRecord& record, bool inFonts) const;
    // The existing id of an equal font, or a new one; -1 for a null record.
    int32 GetFontId(const FontRecord* record);
    // The record to draw with (the replacement's for a replaced font); false for an unknown id.
    bool GetFontRecord(int32 id, FontRecord& out) const;
    // Sets the character set, precisions, quality, pitch and family and face of `lf`.
    bool GetLogFont(int32 id, plat::LogFont& lf) const;
    // The stored record itself, from the fonts (true) or the replacements map.
    bool GetEntryRecord(int32 id, FontRecord& out, bool fromFonts) const;
    bool SetReplacement(int32 id, const FontRecord& record);
    // The replacement becomes the font itself under the same id.
    bool MakePermanent(int32 id);
    void CopyFrom(const CLogFontArray& other);

    // 0, or 1 on any positioning, write or count failure. Position -1: the current position.
    [[nodiscard]] int32 Write(FileHandle file, int32 position) const;
    // 0, or 1 on a failed positioning or read or a negative count; the entries read before a
    // failure stay, and the next id follows the largest id read either way.
    int32 Read(FileHandle file, int32 position);
    // The block as Write stores it, and its reading from bytes (same results as Read).
    std::vector<uint8> EncodeBlock() const;
    int32 DecodeBlock(std::span<const uint8> block);

    // Whether the face of the record is installed: same name, pitch and family and type in the
    // installed list; its index when asked for.
    bool IsInstalled(int32 id, int32* faceIndex = nullptr) const;
    // 1 with a replacement in `out`, -1 when the system draws the font unchanged, 0 when no font
    // could be made.
    int32 FindReplacement(int32 id, FontMapElement& out, plat::Dc& dc) const;
    // Marks every font not installed and finds its replacement. Always true.
    bool CheckFonts();
    // A new document's font: "Arial" TrueType, else the first TrueType face. Returns 1.
    int32 AddDefaultFont();

    // The installed faces the checks look in (the program's list unless a test gives another).
    void SetInstalledFonts(CFontArray* fonts) { installed_ = fonts; }

    // Changes with every change of what an id draws with (a font added, read, copied,
    // replaced or checked), so that metrics measured through the table can tell they are stale.
    uint32 Stamp() const { return stamp_; }

    int32 GetCount() const { return int32(fonts_.size()); }
    int32 NextId() const { return nextId_; }
    bool PrinterFlag() const { return printer_; }
    const std::map<int32, FontMapElement>& Fonts() const { return fonts_; }
    const std::map<int32, FontMapElement>& Replacements() const { return replacements_; }

private:
    CFontArray& Installed() const;
    void SetNextIdFromFonts();
    // Reads one entry; false on a short read.
    bool ReadEntry(FileHandle file);

    std::map<int32, FontMapElement> fonts_;
    std::map<int32, FontMapElement> replacements_;
    int32 nextId_ = 0;
    bool printer_ = false;
    CFontArray* installed_ = nullptr;
    uint32 stamp_ = 0;
};

// The 44-byte record codec.
void WriteFontRecord(plat::ByteWriter& w, const FontRecord& record);
FontRecord ReadFontRecord(plat::ByteReader& r);
