#pragma once
// COffscreenDC: drawing into a bitmap instead of a device, with the result handed over as a
// 24-bit PictureHandle. Metafile renders, the document's thumbnail, picture frames rasterised
// for their runaround outline and the clipboard's pictures all go through it. Drawing code keeps
// its own coordinates: Begin maps a chosen rectangle of them onto the bitmap.
//
//   COffscreenDC off(&viewDc);
//   plat::Rect area;
//   if (off.Begin(0, 0, 99, 49, plat::kWhite, &area, true) == 0) {
//       ... draw on *off.MemoryDc() within area ...
//       off.End(picture);
//   }
//
// Idle (constructed) -> active (Begin succeeded) -> idle (End); Begin may follow End again. The
// destructor releases whatever is still held.
#include "platform/ColorRef.h"
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/Picture.h"

#include <memory>

namespace plat {
class Dc;
}

// The largest image an off-screen render makes when it may shrink, in bytes of 24-bit rows.
inline constexpr int64 kOffscreenByteCap = 5000000;

class COffscreenDC {
public:
    // Renders like the target (text alignment and colours are copied from it); the target may be
    // null (a screen-like memory context).
    explicit COffscreenDC(plat::Dc* target);
    virtual ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    // Prepares a bitmap for the logical rectangle (left, top) to (right, bottom), both corners
    // inside it, filled with the background colour, and a memory context whose drawing at (left,
    // top) lands on the bitmap's first pixel. With `shrink` a bitmap of more than 5,000,000 bytes
    // is made smaller, keeping its proportions, and so is one that cannot be allocated; `area`
    // then receives the part really covered (left, top, left + width - 1, top + height - 1).
    // Without it the full size is made or Begin fails. 0, or 1 (everything released).
    int16 Begin(int32 left, int32 top, int32 right, int32 bottom, plat::ColorRef background,
                plat::Rect* area, bool shrink);
    // Hands the bitmap over as a 24-bit picture (whose block is replaced), or discards it without
    // one, and releases the memory context: 0, or 1 when no rendering was active.
    int16 End(PictureHandle picture);

    // The memory context to draw on; null while idle.
    plat::Dc* MemoryDc() const { return mMemoryDc.get(); }
    bool IsActive() const { return mActive; }
    // The rectangle Begin was asked for.
    const plat::Rect& Requested() const { return mRequested; }

private:
    void Release();

    plat::Dc* mTarget;
    std::unique_ptr<plat::Dc> mMemoryDc;
    plat::HBitmap mPreviousBitmap;
    plat::Rect mRequested;
    plat::HBitmap mDibSection;
    uint8* mInfo = nullptr; // the bitmap's 40-byte info header
    bool mActive = false;
    PictureHandle mPicture = nullptr;
};
