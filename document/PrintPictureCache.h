#pragma once
// The print job's picture cache. Printing draws each label cell with its frames in cell mode,
// and a picture frame lets go of its pictures after every cell; without a cache a sheet of 30
// labels would read and decode the same picture 30 times. While a job scope is open, picture
// frames keep what they drew here instead: the picture made ready for the device, at the
// device-pixel size it is drawn at, with its transparency mask when it has one.
//
// Entries are keyed by the swap file and the extents the picture occupies there (and the frame's
// id, the angle, kind, mask and size drawn), not by the frame object: a page's frames are read
// again from the swap file for every sheet, and find their pictures still there. A frame that
// gives up an extent (a merged picture field on the next record, a new rotation) calls Forget,
// so a picture later put in the same place never gets the entry of the one before; a picture
// held in no extent is not kept. The cache is one per process (printing runs on the
// user-interface thread and one job prints at a time); nested scopes share the outermost one,
// which empties the cache when it closes. The cache holds at most kPrintPictureCacheBytes;
// beyond that the oldest entries go first.
//
//     {
//         CPrintPictureCache::JobScope job;   // the print run, around all its sheets
//         ... PrintLabelSheet ...
//     }
#include "platform/Types.h"

#include <QImage>

inline constexpr int64 kPrintPictureCacheBytes = int64(256) << 20;

struct PrintPictureKey {
    const void* swap = nullptr; // the swap file the extents are in
    uint16 frameId = 0;
    int32 screenOffset = -1;
    int32 rotatedOffset = -1;
    int32 fullOffset = -1;
    int16 angle = 0;
    uint8 kind = 0;
    uint8 masked = 0;
    int32 width = 0; // device pixels drawn
    int32 height = 0;

    bool operator==(const PrintPictureKey&) const = default;
};

struct PrintPictureEntry {
    QImage image; // Format_RGB32
    QImage mask;  // white where the picture is transparent, black elsewhere; null without a mask
};

class CPrintPictureCache {
public:
    class JobScope {
    public:
        JobScope();
        ~JobScope();
        JobScope(const JobScope&) = delete;
        JobScope& operator=(const JobScope&) = delete;
    };

    // True while a job scope is open.
    static bool IsOpen();
    // The entry of the key, or null.
    static const PrintPictureEntry* Find(const PrintPictureKey& key);
    // Keeps the entry (while a scope is open; otherwise nothing is kept) and returns it as kept.
    static const PrintPictureEntry* Put(const PrintPictureKey& key, PrintPictureEntry entry);
    // Drops every entry drawn from bytes in [offset, offset + size) of the swap file: the extent
    // is given back and may next hold another picture.
    static void Forget(const void* swap, int32 offset, int32 size);
    // Entries held and pictures put since the outermost scope opened.
    static int32 Count();
    static int32 PutCount();
};
