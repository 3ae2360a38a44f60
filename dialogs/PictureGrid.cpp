/*
 * Lays out and scrolls the thumbnail grid by calculation on the values passed in, with no state
 * kept between calls. A client width gives the column count, which with the picture count gives
 * rows, then a content height, then the scroll range that bounds the position. Cell placement and
 * hit testing mirror each other, so both need the same column count. The file name and volume
 * tests stand apart from this chain.
 */
#include "dialogs/PictureGrid.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

bool IsPictureFileName(std::string_view name)
{
    // Shorter names must leave here: size() - 4 is unsigned and would wrap round.
    if (name.size() < 4) return false;
    const std::string tail = plat::ToLower1252(name.substr(name.size() - 4));
    for (int32 i = 0; i < kShownPictureFormatCount; ++i)
        if (tail == kPictureFormats[i].pattern + 1) return true; // the pattern less its "*"
    return false;
}

// A column counts with its gap: 376 pixels give 366 / 122 = 3 columns, 375 give 2.
int32 GridColumns(int32 clientWidth) { return std::max<int32>(1, (clientWidth - kThumbMarginX) / kThumbPitchX); }

int32 GridRows(int32 count, int32 columns)
{
    if (count <= 0 || columns <= 0) return 0;
    // Rounds up, so a partly filled last row counts: 7 pictures in 3 columns give 9 / 3 = 3. The
    // 64-bit sum cannot overflow.
    return int32((int64(count) + columns - 1) / columns);
}

int32 GridContentHeight(int32 rows) { return plat::ClampToInt32(int64(rows) * kThumbPitchY + kThumbMarginY); }

plat::Rect ThumbCell(int32 index, int32 columns)
{
    columns = std::max<int32>(1, columns);
    const int32 left = kThumbMarginX + kThumbPitchX * (index % columns);
    const int32 top = plat::ClampToInt32(kThumbMarginY + int64(kThumbPitchY) * (index / columns));
    return {left, top, left + kThumbWidth, top + kThumbHeight};
}

plat::Rect ThumbPictureArea(const plat::Rect& cell) { return {cell.left, cell.top, cell.right, cell.bottom - kThumbNameHeight}; }

plat::Rect ThumbNameStrip(const plat::Rect& cell) { return {cell.left, cell.bottom - kThumbNameHeight, cell.right, cell.bottom}; }

plat::Rect SelectionFrameRect(const plat::Rect& cell) { return {cell.left - 2, cell.top - 2, cell.right + 3, cell.bottom + 3}; }

int32 ThumbAt(plat::Point point, int32 count, int32 columns)
{
    columns = std::max<int32>(1, columns);
    // Leaving here for the left and top margins keeps column and row below from going negative.
    if (count <= 0 || point.x < kThumbMarginX || point.y < kThumbMarginY) return -1;
    const int32 column = (point.x - kThumbMarginX) / kThumbPitchX;
    const int32 row = (point.y - kThumbMarginY) / kThumbPitchY;
    // Right of the last column the index formula would name a thumbnail of the next row.
    if (column >= columns) return -1;
    const int64 index = int64(row) * columns + column;
    if (index >= count) return -1;
    return ThumbCell(int32(index), columns).Contains(point) ? int32(index) : -1;
}

GridScrollRange ScrollRangeFor(int32 contentHeight, int32 clientHeight)
{
    if (contentHeight <= clientHeight) return {};
    // The extra page cancels out in LastPosition(): content 360 in a client of 300 gives maximum
    // 175 and page 115, so the last position is 61. Bottom goes to maximum - page, here 60, where
    // the content's end meets the client's.
    return {plat::ClampToInt32(int64(contentHeight) - clientHeight + kThumbPitchY), kThumbPitchY};
}

int32 ClampScrollPosition(int32 position, const GridScrollRange& range)
{
    return std::clamp<int32>(position, 0, range.LastPosition());
}

int32 ScrollPositionAfter(GridScrollAction action, int32 position, const GridScrollRange& range, int32 thumb)
{
    if (!range.HasRange()) return 0;
    int64 next = position;
    switch (action) {
    case GridScrollAction::LineDown:
    case GridScrollAction::PageDown: next = std::min<int64>(int64(position) + range.page, range.LastPosition()); break;
    case GridScrollAction::LineUp:
    case GridScrollAction::PageUp: next = position > range.page ? position - range.page : 0; break;
    case GridScrollAction::Top: next = 0; break;
    case GridScrollAction::Bottom: next = range.maximum - range.page; break;
    case GridScrollAction::Thumb: next = thumb; break;
    }
    // A dragged thumb value may lie outside the range, so it is bounded here.
    return ClampScrollPosition(int32(next), range);
}

plat::Rect FitPictureInArea(int32 width, int32 height, const plat::Rect& area)
{
    const int32 aw = area.Width(), ah = area.Height();
    if (width <= 0 || height <= 0 || aw <= 0 || ah <= 0) return {};
    const double ratio = (double(height) + 1) / (double(width) + 1);
    // A square picture keeps both values and fills the area. 200 x 100 in 112 x 88 keeps w = 112
    // and gets h = 101 / 201 * 113, cut to 56.
    int64 w = aw, h = ah;
    if (height < width)
        h = int64(ratio * (double(aw) + 1));
    else if (height > width)
        w = int64((double(ah) + 1) / ratio);
    // 100 x 95 in 112 x 88 first gets h = 107, too high; the height then limits, giving 92 x 88.
    if (w > aw || h > ah) {
        // Scaled by the smaller ratio: the side that limits takes the area's whole length.
        if (int64(aw) * height <= int64(ah) * width) {
            w = aw;
            h = int64(height) * aw / width;
        } else {
            h = ah;
            w = int64(width) * ah / height;
        }
    }
    // Very flat or narrow pictures can round down to 0: 1000 x 1 would vanish without this.
    w = std::max<int64>(1, w);
    h = std::max<int64>(1, h);
    const int32 left = area.left + int32((aw - w) / 2);
    const int32 top = area.top + int32((ah - h) / 2);
    return {left, top, left + int32(w), top + int32(h)};
}

bool IsBrowsableVolume(std::string_view rootPath, std::string_view fileSystemType)
{
    static constexpr std::array<std::string_view, 30> kPseudo = {
        "proc",     "sysfs",     "devtmpfs", "devpts",     "tmpfs",     "cgroup",     "cgroup2",   "securityfs",
        "pstore",   "debugfs",   "tracefs",  "mqueue",     "hugetlbfs", "configfs",   "fusectl",   "binfmt_misc",
        "autofs",   "bpf",       "efivarfs", "nsfs",       "ramfs",     "rpc_pipefs", "selinuxfs", "overlay",
        "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd", "none", "devfs"};
    if (rootPath.empty() || rootPath == "/") return false;
    for (std::string_view type : kPseudo)
        if (fileSystemType == type) return false;
    // The '/' check after the prefix rejects "/dev/shm" but keeps a folder such as "/devices".
    for (std::string_view below : {std::string_view("/proc"), std::string_view("/sys"), std::string_view("/dev")})
        if (rootPath == below || (rootPath.size() > below.size() && rootPath.substr(0, below.size()) == below &&
                                  rootPath[below.size()] == '/'))
            return false;
    return true;
}
