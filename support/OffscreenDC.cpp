/*
 * Renders into a 32-bit bitmap selected in a memory context and turns the result into a 24-bit
 * picture. Begin settles the size, then makes the bitmap and a picture block of that same size;
 * End relies on the match when it copies the pixels row by row into the block it hands to the
 * caller. Release drops the context, bitmap and header but leaves the picture handle, which a
 * later Begin can reuse.
 */
#include "support/OffscreenDC.h"

#include "platform/Dc.h"
#include "platform/Dib.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32 kBits = 24;

int64 ImageBytes(int64 w, int64 h) { return plat::DibRowBytes(w, kBits) * h; }

// Makes the sides small enough for the byte cap, keeping their proportions.
void ShrinkToCap(int64& w, int64& h)
{
    while (ImageBytes(w, h) > kOffscreenByteCap) {
        // Both sides are divided, so the byte count falls with the square of the factor: 4000 x
        // 3000 is 36,000,000 bytes, the factor is 2.683, and 1490 x 1118 with 4472-byte rows comes
        // to 4,999,696.
        const double factor = std::sqrt(double(ImageBytes(w, h)) / double(kOffscreenByteCap));
        int64 nw = std::max<int64>(1, int64(double(w) / factor));
        int64 nh = std::max<int64>(1, int64(double(h) / factor));
        // Row padding can leave the result a little above the cap; take one more off then.
        if (nw == w && nh == h) {
            if (w >= h) nw = std::max<int64>(1, w - 1);
            else nh = std::max<int64>(1, h - 1);
        }
        w = nw;
        h = nh;
    }
}

} // namespace

COffscreenDC::COffscreenDC(plat::Dc* target) : mTarget(target) {}

COffscreenDC::~COffscreenDC()
{
    Release();
    DisposePicture(&mPicture);
}

void COffscreenDC::Release()
{
    // The old bitmap goes back in before the context is destroyed, because GDI does not delete a
    // bitmap that is still selected.
    if (mMemoryDc) {
        if (mPreviousBitmap) mMemoryDc->SelectObject(mPreviousBitmap);
        mMemoryDc.reset();
    }
    mPreviousBitmap = {};
    if (mDibSection) plat::DeleteObject(mDibSection);
    mDibSection = {};
    DisposeBlock(&mInfo);
    mActive = false;
}

int16 COffscreenDC::Begin(int32 left, int32 top, int32 right, int32 bottom, plat::ColorRef background,
                          plat::Rect* area, bool shrink)
{
    Release();
    mRequested = plat::Rect{left, top, right, bottom};
    mActive = true;
    auto fail = [this] {
        Release();
        DisposePicture(&mPicture);
        return int16(1);
    };

    mMemoryDc = plat::Dc::CreateCompatible(mTarget);
    if (!mMemoryDc) return fail();
    if (mTarget) {
        mMemoryDc->SetTextAlign(mTarget->GetTextAlign());
        mMemoryDc->SetBkColor(mTarget->GetBkColor());
        mMemoryDc->SetTextColor(mTarget->GetTextColor());
    }
    mInfo = static_cast<uint8*>(NewBlockClear(plat::kDibHeaderSize));
    if (!mPicture) mPicture = NewPictureHandle();
    if (!mInfo || !mPicture) return fail();

    // Computed in 64 bits, since the inclusive width of extreme corners does not fit 32; 0 to 99
    // gives 100.
    int64 w = int64(right) - left + 1, h = int64(bottom) - top + 1;
    if (w <= 0 || h <= 0) return fail();
    bool retry = false;
    for (;;) {
        if (shrink) {
            // The cap is met on the first pass. A bitmap that still cannot be made is halved each
            // time, say 1490 x 1118 to 745 x 559, until 1 x 1 has failed too.
            if (ImageBytes(w, h) > kOffscreenByteCap) {
                ShrinkToCap(w, h);
            } else if (retry) {
                if (w == 1 && h == 1) return fail();
                w = std::max<int64>(1, w / 2);
                h = std::max<int64>(1, h / 2);
            }
        } else if (ImageBytes(w, h) > INT32_MAX || w * h > plat::kMaxDibPixels) {
            // More than a picture block or a drawing surface can hold.
            return fail();
        }
        plat::StoreDibHeader(plat::MakeDibHeader(int32(w), int32(h), kBits), mInfo);
        if (mDibSection) plat::DeleteObject(mDibSection);
        mDibSection = plat::CreateBitmap(int32(w), int32(h), 1, 32, nullptr);
        if (mDibSection) break;
        if (!shrink) return fail();
        retry = true;
    }
    if (AllocatePicture(mPicture, int32(w), int32(h), kBits)) return fail();

    mPreviousBitmap = mMemoryDc->SelectObject(mDibSection);
    mMemoryDc->SetViewportOrg(-left, -top);
    const plat::HBrush brush = mMemoryDc->CreateSolidBrush(background);
    // FillRect leaves out the right and bottom edges, so left + w covers the last column, while
    // the area below is inclusive and takes one less.
    mMemoryDc->FillRect(plat::Rect{left, top, int32(left + w), int32(top + h)}, brush);
    plat::DeleteObject(brush);
    if (area) *area = plat::Rect{left, top, int32(left + w - 1), int32(top + h - 1)};
    return 0;
}

int16 COffscreenDC::End(PictureHandle picture)
{
    if (!mActive) return 1;
    if (picture && mPicture) {
        TakePicture(picture, &mPicture, true);
        const QImage* image = plat::GetBitmapImage(mDibSection);
        if (PictureFields* f = GetPictureFields(picture); f && f->block && image) {
            std::memcpy(f->block, mInfo, plat::kDibHeaderSize);
            const int32 w = image->width(), h = image->height();
            const int64 rowBytes = plat::DibRowBytes(w, kBits);
            for (int32 y = 0; y < h; ++y) {
                const auto* src = reinterpret_cast<const uint32*>(image->constScanLine(y));
                // DIB rows run bottom-up: image row 0 of 50 goes to row 49 of the block.
                uint8* dst = f->bits + rowBytes * (h - 1 - y);
                for (int32 x = 0; x < w; ++x) {
                    // Blue is the low byte of the image's pixel and comes first in the DIB:
                    // 0xFF102030 is stored as 30 20 10, its top byte dropped.
                    dst[3 * x] = uint8(src[x]);
                    dst[3 * x + 1] = uint8(src[x] >> 8);
                    dst[3 * x + 2] = uint8(src[x] >> 16);
                }
            }
        }
    }
    // Frees the pixels when the rendering is discarded; the handle stays for the next Begin.
    ClearPicture(&mPicture);
    Release();
    return 0;
}
