#pragma once
// The picture browser's arithmetic, kept apart from its windows: which file names count as
// pictures, where each thumbnail sits in the grid, how the grid scrolls and how a picture is
// fitted into its thumbnail area. Nothing here touches a widget or a file.
//
// Grid coordinates are the picture window's scrolled coordinates: y grows down from the top of
// the whole grid, and the window shows the band from the scroll position down. Rectangles have
// the drawing layer's rule (right and bottom outside).
#include "dialogs/PictureFormats.h"
#include "platform/Rect.h"
#include "platform/Types.h"

#include <string_view>


// True when the last four characters of the name, lower-cased, are the extension of one of the
// shown formats of kPictureFormats (".bmp", ".jpg", ...). "photo.JPG" is a picture; "photo.jpeg" is not.
bool IsPictureFileName(std::string_view name);

// Thumbnail grid geometry, in pixels.
inline constexpr int32 kThumbPitchX = 122;
inline constexpr int32 kThumbPitchY = 115;
inline constexpr int32 kThumbMarginX = 10;
inline constexpr int32 kThumbMarginY = 15;
inline constexpr int32 kThumbWidth = 112;
inline constexpr int32 kThumbHeight = 100;
inline constexpr int32 kThumbNameHeight = 12;

// max(1, (client width - 10) div 122).
int32 GridColumns(int32 clientWidth);
// (count + columns - 1) div columns; 0 for no pictures.
int32 GridRows(int32 count, int32 columns);
// rows x 115 + 15.
int32 GridContentHeight(int32 rows);
// The cell of thumbnail `index`: 112 x 100 pixels.
plat::Rect ThumbCell(int32 index, int32 columns);
// The cell less its bottom 12 pixels, where the picture goes.
plat::Rect ThumbPictureArea(const plat::Rect& cell);
// The cell's bottom 12 pixels, where the file name goes.
plat::Rect ThumbNameStrip(const plat::Rect& cell);
// The selection frame around a cell: 2 pixels out at the top left, 3 at the bottom right.
plat::Rect SelectionFrameRect(const plat::Rect& cell);
// The index of the thumbnail whose cell holds the point, or -1 (the gaps between cells hold
// none).
int32 ThumbAt(plat::Point point, int32 count, int32 columns);

// The vertical scroll range: positions run from 0 to `maximum`, a page being `page` pixels, so
// the last reachable position is maximum - page + 1. Content that fits the client has no range
// (both 0) and stays at position 0.
struct GridScrollRange {
    int32 maximum = 0;
    int32 page = 0;
    bool HasRange() const { return page > 0; }
    // The last position the scroll bar reaches.
    int32 LastPosition() const { return HasRange() ? maximum - page + 1 : 0; }
};
GridScrollRange ScrollRangeFor(int32 contentHeight, int32 clientHeight);

enum class GridScrollAction { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };
// The position after a scroll action from `position`. A line moves as far as a page (one row of
// thumbnails). `thumb` is the position dragged to for Thumb. The result stays within
// 0 .. LastPosition().
int32 ScrollPositionAfter(GridScrollAction action, int32 position, const GridScrollRange& range, int32 thumb = 0);
// A kept position brought into a (new) range.
int32 ClampScrollPosition(int32 position, const GridScrollRange& range);

// Where a picture of width x height goes in an area: a square one fills it; a wider one keeps the
// area's width, its height follows the ratio (h + 1) / (w + 1) and it is centred vertically; a
// taller one keeps the area's height and is centred horizontally. A result that would leave the
// area (a picture that is only a little wider than high, such as 100 x 95 in 112 x 88) is scaled
// by the smaller of the two ratios instead, so every picture stays inside its area, centred.
// Empty for an empty picture or area.
plat::Rect FitPictureInArea(int32 width, int32 height, const plat::Rect& area);

// Whether a mounted volume belongs under "Drives": real file systems only, not the kernel's
// pseudo file systems nor anything mounted below /proc, /sys or /dev. The root folder itself is
// listed on its own.
bool IsBrowsableVolume(std::string_view rootPath, std::string_view fileSystemType);
