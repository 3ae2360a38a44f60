#pragma once
// CFrames: a label document's frame table. One 56-byte entry for every frame of every page and
// of the pasteboard, in creation order. The frame object lives in memory only while its page
// (or the pasteboard) is shown; otherwise only its stored record exists, in the swap file.
// Besides storage an entry keeps where the frame lies (page id, location), its kind, and for
// text boxes the chain of linked boxes, the story they show, where each box's text ends in that
// story and the box's text selection.
//
// The entry's data field is the reference number (support/DataRef.h) of the frame object while
// the entry is in memory (flag kEntryInMemory), else 0; a number read from a file is never
// looked up. The table keeps a whole-element copy of the current entry (CurrentFrameEntry) next
// to CListMng's StoreEntry head and overrides GetEntry/PutEntry to move both.
//
// Entry layout (little-endian), also the written frame entry table of a label file:
//   0 20 StoreEntry head        20 4 page id             24 1 location      25 1 kind
//  26  2 previous box id        28 2 next box id         30 2 story id
//  32  2 end paragraph          34 2 reserved            36 4 end character (16-bit value)
//  40  2 selection start char   42 2 reserved            44 4 selection start paragraph
//  48  2 selection end char     50 2 reserved            52 4 selection end paragraph
//
// Chains come from files: every walk is bounded by the number of entries, and a link to a
// missing id or to an entry that is not a text box ends it.
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/ListMng.h"
#include "text/TextEngineHost.h" // StoryPosition

#include <functional>
#include <memory>
#include <vector>

class CFUndef;
class CGTxtMng;
class LabelOfFrames;
class CPasteboardFrames;
class CTFileMng;
class FrameTextHost;

inline constexpr int32 kFrameEntrySize = 56;

// Entry flags besides CListMng's (in memory, changed, in swap).
inline constexpr uint8 kFrameShown = 0x08;       // on a shown page or on the pasteboard
inline constexpr uint8 kFrameDeleted = 0x10;     // deleted and held for undo
inline constexpr uint8 kFrameNeedsReflow = 0x20; // text boxes
inline constexpr uint8 kFrameSelection = 0x80;   // text boxes: the box shows its story's selection
inline constexpr uint8 kFrameLoadedForWrite = 0x80; // picture frames, during WriteAll only

// Locations.
inline constexpr uint8 kFrameOnPage = 0;
inline constexpr uint8 kFrameOnPasteboard = 2;

// Collection of the shown frames: slots per side and group frames (the display capacity).
inline constexpr int32 kCollectCapacity = 450;


struct FrameTableEntry {
    StoreEntry head;
    int32 pageId = 0;
    uint8 location = 0;
    uint8 kind = 0;
    uint16 previous = 0;
    uint16 next = 0;
    int16 storyId = 0;
    int16 endParagraph = 0;
    int16 reserved34 = 0;
    int32 endCharacter = 0;
    int16 selStartCharacter = 0;
    int16 reserved42 = 0;
    int32 selStartParagraph = 0;
    int16 selEndCharacter = 0;
    int16 reserved50 = 0;
    int32 selEndParagraph = 0;

    void Load(const uint8* bytes);
    void Store(uint8* bytes) const;
    StoryPosition End() const { return {endParagraph, int16(endCharacter)}; }
};

class CFrames : public CListMng {
public:
    CFrames(LabelOfFrames* document, CTFileMng* swap);
    // Deletes every frame object in memory, then the list.
    ~CFrames() override;

    // The story table (text boxes' stories) and the pasteboard list; either may be null. The
    // story table's engine gets the table's text host unless it has one.
    void SetStoryTable(CGTxtMng* stories);
    CGTxtMng* Stories() const { return mStories; }
    // What the text engine asks of the document's text boxes.
    FrameTextHost* TextHost() const { return mTextHost.get(); }
    void SetPasteboard(CPasteboardFrames* pasteboard) { mPasteboard = pasteboard; }
    LabelOfFrames* Document() const { return mDocument; }

    // ---- storage
    using CListMng::GetEntry;
    void GetEntry(int32 index, StoreEntry* record) override;
    void PutEntry(int32 index, const StoreEntry& record) override;
    int32 UnloadCurrent() override;
    void FreeEntryData(StoreEntry* record) override;
    // The table's mark clearing: flag kFrameShown on pasteboard entries, off on all others.
    void ClearMarks() override { MarkShownFrames(); }
    void MarkShownFrames();
    // The list's operations on memory blocks do not apply to frame objects: a frame is not a
    // block to lock, and frames travel in their own transfer form, not as list entries.
    void LockEntry(uint16 id, bool lock) override { (void)id, (void)lock; }
    int32 ReadEntry(FileHandle file, uint16* id) override;
    int32 WriteEntry(FileHandle file, uint16 id) override;
    bool CopyEntriesFrom(CListMng* source, int32 first, int32 last, int32 destination) override;
    int32 GetHandleBytes() override;
    int32 WriteSwapData(CTFileMng* swap, int32 offset) override;
    // The swap read: a frame of the entry's kind read with CFUndef::ReadSwap; 104 when it cannot
    // be made or read.
    int32 ReadSwapData(CTFileMng* swap, int32 offset) override;
    int32 LoadEntryObject(CTFileMng* swap, int32 offset) { return ReadSwapData(swap, offset); }
    // The frame section of a label file: every record that is not held for undo, then the
    // entry table (TableRecord() locates it). The in-memory table keeps pointing into the swap
    // file. 0, or non-zero when something could not be written whole (a record that could not
    // be read back is written as an empty one).
    [[nodiscard]] int32 WriteAll(FileHandle file, int32 position);
    int32 WriteTable(FileHandle file, int32 position) override { return WriteAll(file, position); }
    // The number of entries the last WriteAll wrote.
    int32 WrittenCount() const { return mWrittenCount; }
    // The stories that only frames held for undo show (a deleted box that was in no chain):
    // they go with their frames, out of a saved file, and stay in the story table for Undo.
    std::vector<uint16> StoriesHeldForUndo() const;

    // ---- frames and entries
    // A frame of the kind (message 426 and null for a kind the factory cannot make); with
    // append it becomes a new entry at the end (null, the frame deleted, when the table cannot
    // grow).
    CFUndef* NewFrame(int16 kind, bool append);
    // The frame (not yet in the table) becomes a new entry at the end, made current; false, the
    // frame left to the caller, when the table cannot grow.
    bool AppendFrame(CFUndef* frame);
    // A new entry for the frame in the current copy (not yet in the table).
    void SetCurrentEntry(CFUndef* frame);
    CFUndef* LoadFrame(uint16 id, uint8 flags);
    CFUndef* GetLoadedFrame(uint16 id);
    // The shown or pasteboard frame of the id. A frame of a page that is not shown makes the
    // document go to that page (inside chain walks too); null when it has no page.
    CFUndef* GetFrameById(uint16 id);
    int32 IndexOfFrame(const CFUndef* frame);
    // Whole entries by id: the index or -1 (out zeroed when absent).
    int32 GetEntry(uint16 id, FrameTableEntry* out);
    int32 SetEntry(uint16 id, const FrameTableEntry& in);
    void SetFramePage(CFUndef* frame, int32 pageId, uint8 location);
    int32 UnloadOtherFrames();
    int32 SetDeletedFlag(const CFUndef* frame, bool on);
    bool DeleteFrame(CFUndef* frame);
    void SetAllCounterValues(int16 value);
    int32 LoadPasteboardFrames();
    const FrameTableEntry& CurrentFrameEntry() const { return mEntry; }

    // ---- text-box chains
    bool IsLinked(const CFUndef* frame);
    void UnlinkBox(const CFUndef* frame);
    // The argument is the story table's append argument (its mark).
    uint16 NewStoryForBox(CFUndef* frame, int16 argument);
    void LinkBoxAfter(uint16 after, CFUndef* box);
    void LinkBoxes(CFUndef* box, uint16 before);
    // Mode 1: 0 when the neighbour is not shown; mode 2: on to the nearest shown box.
    uint16 GetNeighbourBox(bool next, uint16 id, int16 mode);
    uint16 FindChainStart(uint16 id, bool onlyMarked, int16 mode);
    CFUndef* FindShownBoxOfStory(uint16 id);
    CFUndef* FindFirstBoxAtSameEnd(const CFUndef* frame);
    CFUndef* FindFirstBoxAtSameStart(const CFUndef* frame);
    bool SetBoxTextEnd(uint16 id, StoryPosition end);
    void GetBoxTextRange(uint16 id, StoryPosition* start, StoryPosition* end);
    void GetBoxTextStart(uint16 id, StoryPosition* previousStart, StoryPosition* start);
    void SetBoxStory(uint16 id, int16 storyId);
    void MarkBoxForReflow(uint16 id);
    void MarkStoryForReflow(bool shownOnly, int16 storyId);
    void ReplaceStoryId(int16 oldId, int16 newId);
    int32 GetSelection(uint16 id, bool end, int32* paragraph, int32* character);
    int32 SetSelection(uint16 id, bool end, int32 paragraph, int32 character);
    void SetSelectionFlag(const CFUndef* frame, bool on);
    bool HasSelection(const CFUndef* frame);
    void SetStorySelectionFlag(const CFUndef* frame, bool on);

    // ---- reflow of linked text boxes
    // For the current entry: the box's text area (empty when its frame is not in memory) and
    // its runaround outlines in the shared buffer (none when not in memory).
    void GetCurrentBoxTextArea(plat::Rect* area);
    // Flows the story (already current in the story table) into the box from where its
    // previous box ends; whether the box's end changed (which marks the next box). With check,
    // an unknown id counts as changed.
    bool ReflowBox(uint16 id, bool check);
    // The boxes after the box are marked while shown boxes follow; then the page is redrawn,
    // at once when the text tool is not current or keys are waiting, else deferred.
    void MarkChainForReflow(uint16 id);
    // The box of the chain whose text holds the position (the chain's last box when none),
    // reflowing marked boxes on the way.
    uint16 FindBoxForTextPosition(uint16 id, StoryPosition position);
    // With shownOnly: for every text box on display, its chain from the earliest marked box up
    // to it. Without: every shown marked box, from the earliest marked box of its chain on while
    // the starts change. True when some box's end moved.
    bool ReflowShownBoxes(bool shownOnly);
    // Whether key presses wait to be handled: the probe the application installs (none: no key
    // waits). It only chooses between an immediate and a deferred redraw.
    static void SetKeyWaitProbe(std::function<bool()> probe);
    static bool KeysWaiting();
    // Whether the text tool is the document's current tool (none: the document's current tool
    // number says).
    static void SetTextToolProbe(std::function<bool()> probe);

    // ---- the frames of the shown pages (process-wide tables, valid until the next collection)
    // Page id -1: the side shows no page.
    void CollectShownFrames(int32 side0Page, int32 side1Page, plat::Point offset0, plat::Point offset1,
                            uint8 location, bool shown);
    static void CompactCollectedFrames();
    // Places the collected frames into the list, holding at most capacity - 1 of them (one place
    // stays free, as in the display list): by overall z-index or side 0 then side 1. The number
    // placed.
    static int32 FillDisplayList(CFUndef** list, int32 capacity, bool byOverallOrder);
    // Appends the collected group frames from the start index within the capacity; the new count.
    static int32 AppendCollectedGroups(CFUndef** list, int32 start, int32 capacity);
    static int32 CollectedCount(int32 side);
    static CFUndef* CollectedFrame(int32 side, int32 slot);
    static int32 CollectedGroupCount();

private:
    // The frame of an entry that is in memory, else null.
    static CFUndef* FrameOf(const StoreEntry& record);
    // Makes the entry of the id current; the index or -1.
    int32 SelectBox(uint16 id);
    // Current entry back into the table.
    void PutCurrent() { PutEntry(mCurrentIndex, mCurrent); }
    // Entry of the id when it is a text box.
    bool TextBoxEntry(uint16 id, FrameTableEntry* out);
    void MarkEntryForReflow(uint16 id, bool markFrame);
    void StoreStoryInFrame(uint16 id, int16 storyId);
    StoryPosition EndOf(uint16 id);

    LabelOfFrames* mDocument;
    CGTxtMng* mStories = nullptr;
    std::unique_ptr<FrameTextHost> mTextHost;
    CPasteboardFrames* mPasteboard = nullptr;
    FrameTableEntry mEntry;
    int32 mEntryIndex = -1;
    int32 mWrittenCount = 0;
};
