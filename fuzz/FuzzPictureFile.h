#pragma once
// What Import Graphics and the picture browser do with a picture file, for the fuzz targets that
// read picture files: the frame's picture kind is told from the file and its preview made, and
// the browser's thumbnail is decoded. A preview that is made holds a picture; a thumbnail that
// reads lies inside its area.
#include "dialogs/PictureBrowser.h"
#include "document/FPict.h"
#include "fuzz/FuzzMemoryFile.h"
#include "support/Picture.h"

#include <string>

namespace pmlfuzz {

// The kind Import Graphics gives the file.
inline PictureKindInfo ImportPictureFile(const std::string& path)
{
    PathSpec spec;
    Check(MakePathSpec(path.c_str(), &spec) == 0);
    const PictureKindInfo kind = DetectPictureKind(&spec);
    PictureHandle picture = NewPictureHandle();
    if (CreatePicturePreview(&spec, kind, kPreviewPicture, picture, nullptr)) Check(!IsPictureEmpty(picture));
    DisposePicture(&picture);
    MemoryHandle bits = nullptr;
    if (CreatePicturePreview(&spec, kind, kPreviewFullData, nullptr, &bits)) Check(bits && GetHandleSize(bits) > 0);
    DisposeHandle(&bits);

    const plat::Size area{48, 36};
    const PictureThumbnail thumbnail = LoadPictureThumbnail(path, area);
    if (thumbnail.bitmap.allocated) {
        const plat::Rect& p = thumbnail.placement;
        Check(p.left >= 0 && p.top >= 0 && p.right <= area.cx && p.bottom <= area.cy && !p.IsEmpty());
        Check(thumbnail.bitmap.width <= area.cx && thumbnail.bitmap.height <= area.cy);
    }
    return kind;
}

} // namespace pmlfuzz
