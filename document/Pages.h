#pragma once
// CPages: the page list of a label document, fixed 188-byte PageRecords in one CBaseArray.
// CDPages is the document's own list: its records carry the document's marks and it can delete
// a range of pages.
//
// A page has a number (what the user and the commands see) and an id (what frames refer to).
// Numbers always run without gaps from the document's first page number; ids are unique
// within the document and never change while the page exists. The list holds at most
// kMaxPages pages; insertions beyond that are skipped without a message.
//
// In memory the records are plain structs; the page list section of a label file holds them in
// their stored little-endian form (Write, Read), preceded by the byte count.
#include "platform/Types.h"
#include "support/BaseArray.h"

class LabelOfFrames;
class H_CFile;

// The page number that means "no page" (0x8300 as a 16-bit value).
inline constexpr int16 kNoPageNumber = -32000;
inline constexpr int32 kNoPageId = -1;
inline constexpr int32 kMaxPages = 1000;
inline constexpr int32 kGuidesPerPage = 40;
// The kind of every page the program creates; the no-page record has kind -1.
inline constexpr int16 kPageKindNormal = -2;
inline constexpr int16 kPageKindNone = -1;

// Guide types.
inline constexpr uint8 kGuideUnused = 0;
inline constexpr uint8 kGuideVertical = 1;
inline constexpr uint8 kGuideHorizontal = 2;

struct GuideEntry {
    int16 position = 0; // document units from the cell's left (vertical) or top (horizontal)
    uint8 type = kGuideUnused;
    uint8 pad = 0;
};
static_assert(sizeof(GuideEntry) == 4);

struct PageRecord {
    int16 field0 = 0;
    int16 kind = kPageKindNormal;
    int32 id = kNoPageId;
    int16 zoomLevel = 4;
    int16 zoomNumerator = 1;
    int16 zoomDenominator = 1;
    int16 viewValue1 = 0;
    int16 viewValue2 = 0;
    GuideEntry guides[kGuidesPerPage]{};
    int16 field178 = 1;
    int16 frameCount = 0; // frames on the page when it was last released
    int16 number = kNoPageNumber;
    uint8 madeByDocument = 0; // 1 in records made by CDPages
    uint8 stateFlag = 0;      // cleared whenever the page state is saved
    uint8 reserved[2]{};
};
static_assert(sizeof(PageRecord) == 188);
inline constexpr int32 kPageRecordSize = 188;

// The stored form of one record (188 bytes).
void EncodePageRecord(const PageRecord& record, uint8* out);
void DecodePageRecord(const uint8* in, PageRecord* record);

class CPages : public CBaseArray {
public:
    // Results of Read besides the file errors.
    static constexpr int32 kBadPageCount = 38; // the stored byte count does not fit the file

    // An empty list; the document gives the first page number and the present zoom (without
    // one: page 1, 100 %).
    explicit CPages(LabelOfFrames* document);
    ~CPages() override;

    // Inserts count pages of the kind after the page numbered afterPage (no such page: in
    // front), numbered from afterPage + 1 (or the first page number) and with ids from the
    // largest id + 1, stopping at kMaxPages; then renumbers. Returns `result`.
    int32 InsertPages(int16 afterPage, int16 count, int16 kind, int32 result);
    // A new record of the kind: the manager's present zoom, no guides, no number, no id.
    virtual void NewPageRecord(PageRecord* record, int16 kind);
    // CPages deletes nothing: 0.
    virtual int32 DeletePages(int16 first, int16 last);
    void RenumberPages();
    // The largest page id, 0 for an empty list.
    int32 GetMaxPageId() const;
    // The index of the page and its number; -1 and kNoPageNumber when absent or for id -1.
    int32 FindPageById(int32 id, int16* number) const;
    // The index of the page and its id; -1 and id -1 when absent or for kNoPageNumber.
    int32 FindPageByNumber(int16 number, int32* id) const;
    // The record at the index; outside the list -1 and the no-page record.
    int32 GetPageRecord(int32 index, PageRecord* record) const;
    // -1 for an index outside the list, else 0.
    int32 SetPageRecord(int32 index, const PageRecord& record);

    // The page list section at the position (-1: where the file is): the byte count, then the
    // records. The sum of the write results.
    [[nodiscard]] int32 Write(H_CFile& file, int32 position);
    // Reads the section written by Write and replaces the list. A count that is negative, not a
    // whole number of records, above kMaxPages records or past the end of the file is refused
    // (the alert " NotEnough memory to load a page " and kBadPageCount) before anything is
    // allocated; the list is unchanged on every failure.
    int32 Read(H_CFile& file, int32 position);

    int16 FirstPageNumber() const;
    LabelOfFrames* Document() const { return mDocument; }

protected:
    LabelOfFrames* mDocument;
};

class CDPages : public CPages {
public:
    explicit CDPages(LabelOfFrames* document);

    // Also field 0 cleared and the document's mark byte set.
    void NewPageRecord(PageRecord* record, int16 kind) override;
    // Removes the pages first .. last (clipped at the end), then renumbers; 0.
    int32 DeletePages(int16 first, int16 last) override;
};
