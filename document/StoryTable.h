#pragma once
// CGTxtMng: a label document's story table. A story is the text of one text box or of one chain
// of linked boxes; the frame table keeps each box's story id. Every element is a bare 20-byte
// StoreEntry whose data is the story's paragraph table (text/LTxtMng.h), so a story in memory is
// its paragraph table handle, and its paragraphs are entries of that table, loaded and unloaded
// one by one by the text engine.
//
// The table owns the document's one text engine and attaches it (AttachStory, SetParentEntry)
// to a story whenever it loads, unloads, creates, copies or writes one: every text operation
// works on the current story through that engine. Unloading a story first unloads its
// paragraphs, so a story never sits in the swap file while paragraphs of it are in memory.
//
// The story section of a label document, written by WriteAll: for every story in table order its
// paragraph records and its paragraph table, then the story table itself (one entry per story,
// locating its paragraph table). Offsets are absolute file offsets; the data field of every
// entry written is 0. Reading needs nothing of this class: the document copies the file into
// its swap file and reads the table with CListMng::ReadTable.
//
// The transfer form of one story (a text box written for the clipboard or another document):
// a 16-bit little-endian paragraph count, then each paragraph as a list entry in document form
// (a 20-byte entry and the record's bytes).
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/ListMng.h"

#include <memory>
#include <vector>

class CLTxtMng;
class CTFileMng;
class TextEngineHost;

inline constexpr int32 kStoryEntrySize = 20;
// The text tool selected the whole story: formatting commands apply to every paragraph.
inline constexpr uint8 kStorySelected = 0x20;

class CGTxtMng : public CListMng {
public:
    // An empty table on the document's swap file, with a text engine on the same file; the
    // document (which may be null in tests) becomes the engine's host.
    CGTxtMng(TextEngineHost* document, CTFileMng* swap);
    // Frees every story in memory with all its paragraphs, then the engine.
    ~CGTxtMng() override;

    CLTxtMng* TextEngine() const { return mEngine.get(); }
    TextEngineHost* Document() const { return mDocument; }

    // Loads the story's paragraph table and attaches the engine; 1 on failure. A table that
    // comes in from the swap file is checked first (see CheckIncomingTable), and a story stored
    // without paragraphs gets the empty paragraph.
    int32 LoadCurrent(uint8 flags) override;
    // Unloads a story in memory: its paragraphs, then (when they all went) its table. 0 for a
    // story not in memory, else the paragraphs' result or the table's.
    int32 UnloadCurrent() override;
    // Unloads the paragraphs of every story in memory, and the story too unless it has one of
    // the mask's flags (mask 0: none is kept) or a paragraph stayed. The sum of the results; no
    // story is current afterwards.
    int32 UnloadAll(uint8 mask) override;
    // Clears the mark of every story and of the paragraphs of the stories in memory.
    void ClearMarks() override;
    // Deletes the paragraphs of a story in memory, then releases the story.
    void DiscardCurrent() override;
    // A new story holding one empty paragraph, made current: its id, or 0 (nothing added).
    uint16 AppendEntry(bool mark) override;

    // The list's document-form operations are the story's transfer form.
    int32 ReadEntry(FileHandle file, uint16* id) override { return ReadStory(file, id); }
    int32 WriteEntry(FileHandle file, uint16 id) override { return WriteStory(file, id); }
    // The table's store operation writes the whole story section.
    int32 WriteTable(FileHandle file, int32 position) override { return WriteAll(file, position); }

    // Reads a story in transfer form as a new story, made current: 0 with its id, or the read
    // error with the table as it was (id 0). A count of 0 gives one empty paragraph.
    int32 ReadStory(FileHandle file, uint16* id);
    // Writes the story in transfer form: 0 or the sum of the errors; a story that cannot be
    // loaded is written with a count of 0 and gives 1.
    int32 WriteStory(FileHandle file, uint16 id);
    // Writes the story section at the position (-1: where the file stands). The story table's
    // place is left in TableRecord(). Every entry keeps its swap copy, and the story current
    // before is current again. 0, or non-zero when something was not written whole: a story that
    // cannot be loaded is written as an empty story and counts 1. The stories of leaveOut (those
    // of text boxes held for undo) are not written and stay in the table as they were.
    [[nodiscard]] int32 WriteAll(FileHandle file, int32 position, const std::vector<uint16>& leaveOut = {});
    // The number of stories the last WriteAll wrote.
    int32 WrittenCount() const { return mWrittenCount; }

    // Flag kStorySelected of the current story (false when none is current).
    bool IsStorySelected() const;
    void SetStorySelected(bool on);

    // A new story holding copies of the paragraphs first .. last (indices from 0) of a story;
    // with last < first, of all of them. The source keeps all its paragraphs. The new id,
    // current, or 0 with the table as it was.
    uint16 NewStoryFromRange(uint16 id, int32 first, int32 last);
    // Inserts plain text at the caret of a story (id 0: of a new story), each line a paragraph of
    // its own between the halves of the paragraph split at the caret. 1 when the story cannot be
    // loaded (nothing inserted), else the import's result.
    int32 InsertTextIntoStory(MemoryHandle text, uint16 id);

private:
    void AttachTo(const StoreEntry& entry);
    void AttachCurrent() { AttachTo(mCurrent); }
    // Detaches the engine when it works on that table.
    void ReleaseEngineFrom(MemoryHandle table);
    // A table read from the swap file holds stored paragraphs only: a reference number or a
    // memory state found in it means nothing (a document's bytes may carry any).
    void CheckIncomingTable();
    // Unloads the current story's paragraphs; true when none stayed in memory.
    bool UnloadParagraphs(int32* result);
    bool EngineHoldsParagraphsInMemory();
    // Sets the data field of every entry of a table written at the record's place to 0.
    int32 ClearWrittenReferences(FileHandle file, const StoreEntry& table);
    // Takes a half-made copy out of the table without giving back swap space the source story
    // may still use (ownTable: the copy's table has an extent of its own).
    void DropCopiedStory(bool ownTable);

    std::unique_ptr<CLTxtMng> mEngine;
    TextEngineHost* mDocument;
    int32 mWrittenCount = 0;
};
