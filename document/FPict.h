#pragma once
// CFPict: the picture frame (kind 7), a box (CFRect) that shows a bitmap, a metafile or an EPS
// picture, scaled, offset inside the frame and turned, or fitted to the frame.
//
// What it owns:
// - the picture block (PictBlock, 844 bytes stored) and the picture cache block (PictCacheBlock,
//   96 bytes), stored after the frame record in the document and the swap file;
// - in memory only: the screen picture, the rotated screen picture, a transparency mask, the full
//   data (a metafile's enhanced-metafile bytes; bitmaps and EPS pictures have none) and dirty
//   flags for the rotation, the mask and the runaround outline.
//
// Pictures live in the document's swap file (the cache block names their extents); the copies in
// memory are dropped once they are safely there and loaded again when the frame draws. A frame
// without a document or swap file keeps them in memory. Blocks read from a file are made safe
// before use: every size and position is checked against the file, a kind other than 0, 1, 4 or 5
// reads as 0, a scale that is not finite or lies outside 10-10,000 reads as 100, and the path's
// fields always end within their slots.
//
// Printing (cell mode) draws through the print job's picture cache (PrintPictureCache.h) when a
// job has one open, so a sheet of labels decodes a picture once.
#include "document/FRect.h"
#include "support/FileLayer.h"
#include "support/FrameGeometry.h"
#include "support/MemoryHandle.h"
#include "support/Picture.h"

class H_CFile;
class CTFileMng;

// Picture kind numbers.
enum : uint8 {
    kPictKindNone = 0,
    kPictKindBitmap = 1,
    kPictKindEps = 4,
    kPictKindMetafile = 5,
};

inline constexpr int32 kPictBlockSize = 844;
inline constexpr int32 kPictCacheBlockSize = 96;
// The longer side of a metafile's screen picture.
inline constexpr int32 kMetafilePreviewSide = 300;
// Scales read from a file outside this range (percent) read as 100.
inline constexpr float kMinPictScale = 10.0f;
inline constexpr float kMaxPictScale = 10000.0f;
// The four blanks of "no type".
inline constexpr uint32 kPictTypeNone = 0x20202020u;
// The largest picture made for drawing at a device's resolution, and the largest turned picture
// (made at document resolution), in pixels; a larger one is made at a smaller resolution and
// stretched into place.
inline constexpr int64 kMaxPictWorkPixels = 16'000'000;
inline constexpr int64 kMaxPictRotatedPixels = 4'000'000;
// Halves the longer side of w x h (each at least 1) until the picture, or with `turned` any turn
// of it (whose bounds are at most (w + h) squared), holds no more than `limit` pixels.
void FitPictureWorkSize(int64* w, int64* h, int64 limit, bool turned);
// The raster operation of XOR drawing: destination XNOR source.
inline constexpr uint32 kPictXorRop = 0x00990066u;

struct PictBlock {
    uint32 kind = kPictKindNone;   // 0, low byte used
    int32 screenSize = 0;          // 4, bytes of the screen picture in the swap file
    plat::Rect natural;            // 8, 0, 0, width - 1, height - 1
    plat::Point offset;            // 24, in the frame's own axes
    uint8 fitToFrame = 1;          // 32 (+3 padding)
    float scaleX = 100.0f;         // 36, percent
    float scaleY = 100.0f;         // 40
    int16 angle = 0;               // 44, added to the frame's angle
    int16 embed = 1;               // 46
    uint32 type = kPictureFileType; // 48, 'PICT', 'EPSF', 'WMF ', 'EMF '
    PathSpec path{};               // 52, 771 bytes
    uint8 hasFile = 0;             // 823
    plat::Rect loadTime;           // 824
    uint8 drawInCellMode = 1;      // 840
    uint8 drawAtAll = 1;           // 841
    int16 reserved = 0;            // 842

    bool operator==(const PictBlock& other) const;
};

struct PictCacheBlock {
    plat::Rect rotatedBounds;     // 0, relative to its own top-left
    plat::Point rotatedOffset;    // 16, of the rotated bounds from the frame origin
    FrameQuad rotatedCorners;     // 24, relative to the rotated bounds
    uint8 fullStored = 0;         // 60
    int32 fullOffset = -1;        // 64, swap offset or file position
    int32 fullSize = 0;           // 68
    uint8 screenStored = 0;       // 72
    int32 screenOffset = -1;      // 76
    uint8 rotatedStored = 0;      // 80
    int16 rotatedAngle = 0;       // 82
    int32 rotatedSize = 0;        // 84
    int32 rotatedOffsetInSwap = -1; // 88
    int16 reserved = 0;           // 92
    uint8 redoRotation = 0;       // 94

    bool operator==(const PictCacheBlock& other) const;
};

void EncodePictBlock(const PictBlock& b, plat::ByteWriter& out);
// Decodes and makes the values safe (see above).
void DecodePictBlock(plat::ByteReader& in, PictBlock& b);
void EncodePictCacheBlock(const PictCacheBlock& c, plat::ByteWriter& out);
void DecodePictCacheBlock(plat::ByteReader& in, PictCacheBlock& c);

// Kind detection: the type code, the kind number and whether the imaging kit loads the picture
// (result 1). ".JPEG", ".JPG", ".PNG" and ".ICO" are the kit's without asking it.
struct PictureKindInfo {
    uint32 type = kPictTypeNone;
    uint8 kind = kPictKindNone;
    int16 result = 0;
};
PictureKindInfo DetectPictureKind(const PathSpec* path);

// The picture a frame shows for a file (mode kPreviewPicture), or a metafile's bytes (mode
// kPreviewFullData, in *fullData). Shows the wait cursor meanwhile. False when nothing was made.
enum : int16 { kPreviewPicture = 0, kPreviewFullData = 1 };
bool CreatePicturePreview(const PathSpec* path, const PictureKindInfo& info, int16 mode,
                          PictureHandle picture, MemoryHandle* fullData);
// The grey placeholder of an EPS file: the bounding box's size (normalised), RGB 192, 192, 192,
// with the file's name centred. False when the box is empty or memory is short.
bool MakeEpsPlaceholder(const plat::Rect& boundingBox, std::string_view name, PictureHandle picture);

class CFPict : public CFRect {
public:
    CFPict();
    ~CFPict() override;

    int16 GetKind() const override { return kFrameKindPicture; }
    bool AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity) override;
    void DrawTextContent(plat::Dc& dc) override;
    CUndefTask* NewResizeTask(CUndefTool* tool, int16 handle) override;
    int32 ReadRecord(FileHandle file, int32 position, int32 layout) override;
    [[nodiscard]] int32 WriteRecord(FileHandle file, int32 position) override;
    int32 RecordSize() const override;
    // The clipboard's record: the document record, which here always carries the picture (its
    // full data, a metafile's bytes, and its screen picture, each when there is one, right after
    // the blocks in that order), embedded or not, so that a pasted copy gets a picture of its own
    // in its own document's swap file. The database picture frames, whose picture comes from the
    // current record, carry what their document record carries. The reading side is ReadRecord's;
    // it refuses a record whose data does not lie where the writer puts it.
    [[nodiscard]] int32 WriteRecordRelative(FileHandle file, plat::Point origin) override;
    int32 ReadRecordRelative(FileHandle file, plat::Point offset) override;
    bool DragContent(plat::Point p) override;
    void MarkChanged(bool begin, bool keepOutline) override;
    void SwapWithUndoCopy() override;
    void CopyInto(CFUndef* target) const override;
    int32 ReadSwap(FileHandle file, int32 position) override;
    [[nodiscard]] int32 WriteSwap(FileHandle file, int32 position) override;

    // The runaround outline of the picture's non-white pixels (document units) appended to the
    // buffer; `withShape` adds the shape's own edges first. False when nothing was added.
    bool AppendPictureOutline(plat::Dc& dc, uint8* outline, int32 capacity, bool withShape);
    // Makes the picture for drawing ready (the rotated one when the picture is turned), loading
    // it from the swap file when needed: 0, or nonzero when there is none.
    int16 GetPictureForDrawing(int16 mode);
    // Builds the screen picture from the picture file and, with keepInSwap, stores it: 0, or 1
    // (kind 0 and has-file cleared).
    int16 LoadPreview(bool keepInSwap);
    // 1 the screen picture, 2 the rotated one: 0 done, 1 not stored, 2 no rotated picture, 3 out
    // of memory, 4 read error.
    int16 LoadFromTempFile(int16 which);

    // True on failure (missing file, nothing loadable).
    bool LoadPictureFile(const PathSpec* path, bool embed);
    // The picture becomes the screen picture (the frame takes it; *picture is set to null).
    void SetPictureData(PictureHandle* picture, bool reset);
    // Shows pasted enhanced-metafile bits (the frame takes them).
    void SetMetafilePicture(MemoryHandle* bits);
    void OffsetContent(int32 dx, int32 dy);
    void ChangeScale(int32 dx, int32 dy);
    bool SetFitToFrame(bool on);
    // Frees the pictures and the full data; with alsoSwap their swap extents as well.
    void ReleasePicture(bool alsoSwap);
    // The picture file, or the same name in the current folder, else in the program folder.
    bool FindPictureFile(PathSpec* found) const;

    // Where the picture lies: its rectangle (inclusive) and corners, in document units or, with
    // `screen`, view units.
    void GetPictureGeometry(bool screen, plat::Rect* rect, FrameQuad* corners) const;
    // Redoes the rotated picture when the angle, the scale or the picture changed.
    void UpdateRotation();
    // Frame angle + picture angle, 0-359.
    int16 TotalAngle() const;

    const PictBlock& Block() const { return pict_; }
    PictBlock& Block() { return pict_; }
    const PictCacheBlock& Cache() const { return cache_; }
    PictureHandle ScreenPicture() const { return screen_; }
    PictureHandle RotatedPicture() const { return rotated_; }
    MemoryHandle FullData() const { return full_; }
    bool RotationDirty() const { return rotationDirty_; }
    bool MaskDirty() const { return maskDirty_; }
    bool OutlineDirty() const { return outlineDirty_; }

private:
    friend struct CFPictDrawing;
    CTFileMng* Swap() const;
    // Gives the extent back to the swap file, and the print job's pictures drawn from it go.
    static void FreeSwapExtent(CTFileMng& swap, int32 offset, int32 size);
    void ClearMemory();
    void MarkPictureDirty(bool outline);
    // The scaled natural rectangle at (0, 0) (or the fitted inner size).
    plat::Rect ScaledRect() const;
    plat::Rect FittedRect() const;
    void StoreFullData(MemoryHandle* bits);
    // The screen picture made from the picture file as `info` names it, or null.
    PictureHandle MakeFilePreview(const PictureKindInfo& info) const;
    // Stores the picture file's full data (a metafile's bytes) when it has any.
    void LoadFileFullData(const PictureKindInfo& info);
    // A linked picture (kept as its file's path, not embedded) whose screen picture is neither in
    // memory nor in the swap file is made again from its file, once until the frame is read
    // again. A file that is gone or holds no picture leaves both blocks as they are.
    void ReloadLinkedPicture();
    // Loads the full data from the swap file when it is not in memory.
    bool LoadFullData();
    // The picture a drawing uses now.
    PictureHandle DrawingPicture() const;
    void DropStoredCopies();
    // Record parts after the base.
    void EncodeBlocks(plat::ByteWriter& out, const PictCacheBlock& cache) const;
    int32 ReadBlocks(FileHandle file, PictBlock* pict, PictCacheBlock* cache);

    PictBlock pict_;
    PictCacheBlock cache_;
    PictureHandle screen_ = nullptr;
    PictureHandle rotated_ = nullptr;
    PictureHandle mask_ = nullptr;
    MemoryHandle full_ = nullptr;
    uint8 chosen_ = 0; // 1 screen, 2 rotated
    bool rotationDirty_ = true;
    bool maskDirty_ = true;
    bool outlineDirty_ = true;
    // Set while the clipboard's record is written: the picture goes with it, embedded or not.
    bool carryPicture_ = false;
    // Set while the clipboard's record is read: its data must follow the blocks.
    bool readingRelative_ = false;
    // The linked picture's file was tried and gave no picture.
    bool linkTried_ = false;
    // Undo copy of the scales, the offset, the angle, fit-to-frame and the display and printout
    // switches.
    float undoScaleX_ = 100.0f;
    float undoScaleY_ = 100.0f;
    plat::Point undoOffset_;
    int16 undoAngle_ = 0;
    uint8 undoFitToFrame_ = 1;
    uint8 undoDrawAtAll_ = 1;
    uint8 undoDrawInCellMode_ = 1;
};
