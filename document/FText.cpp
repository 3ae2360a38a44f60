/*
 * Draws a text box: its fill, its story and, when it is turned, a picture of the story rotated in
 * memory. DrawTextContent chooses between DrawStory, which has the text engine draw straight into
 * the context, and DrawRotated, which shows the picture RenderPicture made. pictureAngle_ records
 * the angle of that picture, and changes to the box set it to 0. The laid-out lines and the wrap
 * polygon hold absolute positions, so moves must shift them together with the geometry. The box
 * being edited is one pointer shared by all boxes, and stories belong to the document's story
 * table, reached by the box's story id.
 */
#include "document/FText.h"

#include "document/ColorTable.h"
#include "document/CurrPageMng.h"
#include "document/FrameTextHost.h"
#include "document/Frames.h"
#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "document/StoryTable.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Region.h"
#include "support/AlertMessages.h"
#include "support/OffscreenDC.h"
#include "support/PictureKit.h"
#include "support/RectUtils.h"
#include "text/LTxtMng.h"
#include "text/Runaround.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr plat::ColorRef kWhite = 0x00FFFFFF;
constexpr int16 kSimpleBeep = 18;

// One pointer for all text boxes; the destructor clears it when the box it names goes.
CFText* gEditedBox = nullptr;

CFrames* FramesOf(const LabelOfFrames* doc) { return doc ? doc->Frames() : nullptr; }
CGTxtMng* StoriesOf(const LabelOfFrames* doc) { return doc ? doc->Stories() : nullptr; }

plat::ColorRef TableColor(const LabelOfFrames* doc, int32 index, int32 shade)
{
    // Without a document the colours come from one default table, built on first use.
    static const ColorTable defaults;
    const ColorTable& table = doc ? doc->Colors() : defaults;
    return table.GetShadedColor(index, shade);
}

// The part of a wrap polygon a reader may trust: n points for a block of `size` bytes, in
// 16-bit arithmetic as the stored count is.
constexpr int64 kMaxFullRenderPixels = 16'000'000;

// Derives the count from the block size: 36 bytes give 24 / 8 + 1 = 4 points, 12 bytes give 1, and
// anything shorter gives 0.
int16 PolygonPointsForSize(int32 size)
{
    const int16 rest = int16(size - 12);
    return rest < 0 ? int16(0) : int16(rest / 8 + 1);
}

} // namespace

CFText* AsTextBox(CFUndef* frame) { return dynamic_cast<CFText*>(frame); }
const CFText* AsTextBox(const CFUndef* frame) { return dynamic_cast<const CFText*>(frame); }

CFText* CFText::EditedBox() { return gEditedBox; }
void CFText::SetEditedBox(CFText* box) { gEditedBox = box; }

CFText::CFText()
{
    attr_.geometry.lineWidth = 0;
    place_.textInset = kTextBoxInset;
    place_.runaroundMode = 0;
}

CFText::~CFText()
{
    if (gEditedBox == this) gEditedBox = nullptr;
    // The engine must not keep a box that is gone.
    if (CGTxtMng* stories = StoriesOf(doc_); stories && stories->TextEngine()->ActiveBox() == this)
        stories->TextEngine()->SetActiveBox(nullptr);
    FreePicture();
}

void CFText::FreePicture() { DisposePicture(&picture_); }

int16 CFText::WholeAngle() const
{
    double a = std::fmod(double(attr_.geometry.angle), 360.0);
    if (!std::isfinite(a)) return 0;
    if (a < 0) a += 360.0;
    // A tiny negative angle plus 360 can round to 360 itself, which the remainder brings back to
    // 0.
    return int16(int32(a) % 360);
}

// ---------------------------------------------------------------- text area and fill

void CFText::GetTextRect(plat::Rect* r) const
{
    const FrameGeometry& g = attr_.geometry;
    *r = {g.x, g.y, plat::ClampToInt32(int64(g.x) + g.width), plat::ClampToInt32(int64(g.y) + g.height)};
    int32 m = place_.textInset;
    // An inset too large for the box is cut to half its size: a width of 10 with inset 8 uses 5,
    // leaving an empty area instead of an inverted one.
    if (2 * m > r->Width() + 1) m = r->Width() / 2;
    if (2 * m > r->Height() + 1) m = r->Height() / 2;
    InsetRect(*r, m, m);
    int32 w = g.lineWidth;
    if (w <= 0) return;
    // With all four sides drawn the border takes room evenly and is limited like the inset;
    // otherwise just the drawn sides lose room.
    if ((g.sides & 15) == 15) {
        if (2 * w > r->Width() + 1) w = r->Width() / 2;
        if (2 * w > r->Height() + 1) w = r->Height() / 2;
        InsetRect(*r, w, w);
        return;
    }
    if (g.sides & kSideTop) r->top += w;
    if (g.sides & kSideRight) r->right -= w;
    if (g.sides & kSideBottom) r->bottom -= w;
    if (g.sides & kSideLeft) r->left += w;
}

TextArea CFText::GetTextArea() const
{
    plat::Rect r;
    GetTextRect(&r);
    return TextArea{r.left, r.top, r.right, r.bottom};
}

// True for patterns from 2 up, and for pattern 1 when its background index lies outside the colour
// table. Such boxes are rendered on white, and DrawRotated then lets the white show what lies
// beneath.
bool CFText::UsesPatternFill() const
{
    const uint8 pattern = attr_.fillPattern;
    if (pattern >= 2) return true;
    return pattern == 1 && attr_.backgroundColor >= ColorTable::kEntryCount;
}

void CFText::DrawFill(plat::Dc& dc)
{
    // The edited box is filled white, matching the opaque white background DrawStory puts behind
    // its text.
    if (gEditedBox == this && !cellMode_) {
        plat::HBrush white = dc.CreateSolidBrush(kWhite);
        const plat::HBrush previous = dc.SelectObject(white);
        PaintFillRegion(dc, 1);
        // The brush has to be out of the context before it is deleted.
        dc.SelectObject(previous);
        plat::DeleteObject(white);
        return;
    }
    if (xorDrawing_ && attr_.fillPattern == 1) {
        // The pattern is changed for the base call alone and put back at once, so the stored
        // attribute stays 1.
        attr_.fillPattern = 2;
        CFUndef::DrawFill(dc);
        attr_.fillPattern = 1;
        return;
    }
    CFUndef::DrawFill(dc);
}

// ---------------------------------------------------------------- simple slots

bool CFText::IsRotatable() const
{
    // A box linked in a chain cannot be turned; a box without a document can.
    CFrames* frames = FramesOf(doc_);
    return !(frames && frames->IsLinked(this));
}

CUndefTask* CFText::NewResizeTask(CUndefTool* tool, int16 handle)
{
    CUndefTask* task = CFUndef::NewResizeTask(tool, handle);
    // A turned box no longer matches angle 0, so DrawTextContent renders its picture afresh while
    // it is dragged.
    if (task) pictureAngle_ = 0;
    return task;
}

void CFText::SetLineWidth(int16 width)
{
    CFUndef::SetLineWidth(width);
    pictureAngle_ = 0;
    // The border takes room from the text area, so a new width means the text must flow again.
    Invalidate();
}

void CFText::MoveLines(int64 dx, int64 dy)
{
    // Line numbers start at 1. The sums are made in 64 bits and clamped, so a far move cannot
    // overflow.
    for (int32 i = 1; i <= lines_.Count(); ++i) {
        TextLine& l = lines_.Line(i);
        l.left = plat::ClampToInt32(int64(l.left) + dx);
        l.right = plat::ClampToInt32(int64(l.right) + dx);
        l.top = plat::ClampToInt32(int64(l.top) + dy);
        l.bottom = plat::ClampToInt32(int64(l.bottom) + dy);
    }
}

int16 CFText::SetCellMode(bool enter, int16 value, int32 dx, int32 dy)
{
    const int16 rc = CFUndef::SetCellMode(enter, value, dx, dy);
    // Entering takes the offset away and leaving adds it, so a pair of calls with the same offset
    // returns the lines to their places.
    if (enter) MoveLines(-int64(dx), -int64(dy));
    else MoveLines(dx, dy);
    return rc;
}

void CFText::Invalidate()
{
    CFUndef::Invalidate();
    // Marks the box for reflow and gathers the outlines of the frames above it again, since both
    // depend on its place and size.
    if (CFrames* frames = FramesOf(doc_)) frames->MarkBoxForReflow(place_.frameId);
    CollectWrapOutlines(DrawingDc());
    pictureAngle_ = 0;
}

void CFText::RestoreDragCopy(bool keepOutline)
{
    if (attr_.locked) return;
    // Must run before the base restores the geometry, because the distance is the difference
    // between the two: from x 150 back to 100 moves the lines by -50.
    MoveLines(int64(drag_.x) - attr_.geometry.x, int64(drag_.y) - attr_.geometry.y);
    CFUndef::RestoreDragCopy(keepOutline);
    if (CGTxtMng* stories = StoriesOf(doc_)) stories->TextEngine()->SetTextRect(GetTextArea());
}

// Moves geometry, wrap polygon and lines by an offset, added or taken away. With remember set, an
// added offset is kept as the page offset and replaces an earlier one: at x 120 with 100
// remembered, a new offset of 300 gives 20, then 320. Taking away with remember set clears the
// page offset.
void CFText::ShiftBy(plat::Point offset, bool add, bool remember)
{
    // The offset is cut to 16 bits before use, for the geometry as well as for the remembered page
    // offset.
    const int32 ox = int16(offset.x);
    const int32 oy = int16(offset.y);
    FrameGeometry& g = attr_.geometry;
    if (remember && add) {
        if (place_.pageOffsetX != 0 || place_.pageOffsetY != 0) {
            g.x = plat::ClampToInt32(int64(g.x) - place_.pageOffsetX);
            g.y = plat::ClampToInt32(int64(g.y) - place_.pageOffsetY);
            MoveLines(-int64(place_.pageOffsetX), -int64(place_.pageOffsetY));
        }
        place_.pageOffsetX = ox;
        place_.pageOffsetY = oy;
    } else if (remember) {
        place_.pageOffsetX = place_.pageOffsetY = 0;
    }
    const int32 dx = add ? ox : -ox;
    const int32 dy = add ? oy : -oy;
    g.x = plat::ClampToInt32(int64(g.x) + dx);
    g.y = plat::ClampToInt32(int64(g.y) + dy);

    if (wrapPolygon_) {
        const int32 size = GetHandleSize(wrapPolygon_);
        uint8* bytes = HandleBytes(wrapPolygon_);
        const int16 n = size >= 2 ? PolygonPointsForSize(size) : int16(0);
        const int16 stored = size >= 2 ? int16(plat::LoadU16LE(bytes)) : int16(0);
        // The block's size decides, not its stored count: a mismatch is reported and the count
        // rewritten, and the loop below uses the number worked out from the size.
        if (n != stored && size >= 2) {
            PlayBeep(kSimpleBeep);
            char text[96];
            std::snprintf(text, sizeof text, "n=%d, num=%d, size=%d, summ=%d", int(n), int(stored), int(size),
                          int(8 * stored + 4));
            ShowInfoAlert(text, 0);
            plat::StoreU16LE(bytes, uint16(n));
        }
        for (int16 i = 0; i < n; ++i) {
            uint8* p = bytes + kWrapHandleHeadSize + i * kWrapPointSize;
            // Coordinates are stored as unsigned little-endian words but are signed values, hence
            // the casts before the sum is clamped.
            plat::StoreU32LE(p, uint32(plat::ClampToInt32(int64(int32(plat::LoadU32LE(p))) + dx)));
            plat::StoreU32LE(p + 4, uint32(plat::ClampToInt32(int64(int32(plat::LoadU32LE(p + 4))) + dy)));
        }
    }
    MoveLines(dx, dy);
}

// ---------------------------------------------------------------- runaround

void CFText::CollectWrapOutlines(plat::Dc& dc)
{
    CCurrPageMng* page = doc_ ? doc_->CurrPageMng() : nullptr;
    // The callback fills the buffer and returns how many frames lie above; with no page or no such
    // frame it returns 0 and adds no points.
    CollectBoxWrapOutlines(&wrapPolygon_, [&](WrapOutlineBuffer& buffer, int16 capacity) -> int32 {
        if (!page) return 0;
        // Must come first: it fills the Runaround list read next.
        page->CollectFramesAbove(this);
        RunaroundList& above = Runaround();
        if (above.count == 0) return 0;
        // The frames append to the stored form (count, 2 spare bytes, points), which is then
        // taken into the buffer.
        std::vector<uint8> bytes(size_t(kWrapHandleHeadSize) + size_t(capacity) * kWrapPointSize, 0);
        for (int32 i = 0; i < above.count; ++i) above.frames[i]->AppendWrapOutline(dc, bytes.data(), capacity);
        // The count is limited to the capacity before it is used, so the copy stays within both
        // the bytes and the buffer.
        const int16 n = std::min<int16>(int16(plat::LoadU16LE(bytes.data())), capacity);
        buffer.count = n;
        for (int16 k = 0; k < n; ++k) {
            const uint8* p = bytes.data() + kWrapHandleHeadSize + k * kWrapPointSize;
            buffer.points[k] = {int32(plat::LoadU32LE(p)), int32(plat::LoadU32LE(p + 4))};
        }
        return above.count;
    });
}

void CFText::LoadWrapOutlines()
{
    // While a box is straightened for editing its geometry angle is 0, so the angle it had before
    // is used.
    const double angle = savedRotation_ != 0.0f ? savedRotation_ : attr_.geometry.angle;
    LoadBoxWrapOutlines(wrapPolygon_, {attr_.geometry.x, attr_.geometry.y}, angle);
}

// ---------------------------------------------------------------- chain neighbours

TextBoxLink* CFText::NextBox() const
{
    CFrames* frames = FramesOf(doc_);
    const uint16 id = frames ? frames->GetNeighbourBox(true, place_.frameId, 0) : 0;
    // Id 0 means there is no neighbour; a neighbour that is not a text box also gives null.
    return id ? AsTextBox(frames->GetLoadedFrame(id)) : nullptr;
}

TextBoxLink* CFText::PreviousBox() const
{
    CFrames* frames = FramesOf(doc_);
    const uint16 id = frames ? frames->GetNeighbourBox(false, place_.frameId, 0) : 0;
    return id ? AsTextBox(frames->GetLoadedFrame(id)) : nullptr;
}

// ---------------------------------------------------------------- drawing

void CFText::DrawShownValue(plat::Dc& dc) { DrawStory(dc); }

// Has the engine draw this box's story into the given context. Nothing is drawn without a
// document, a text host or a story that loads, but the background settings are put back in every
// case.
void CFText::DrawStory(plat::Dc& dc)
{
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const bool edited = gEditedBox == this;
    plat::ColorRef oldBk = 0;
    if (edited) {
        oldBk = dc.SetBkColor(kWhite);
        dc.SetBkMode(plat::OPAQUE);
    }
    CFrames* frames = FramesOf(doc_);
    CGTxtMng* stories = StoriesOf(doc_);
    FrameTextHost* host = frames ? frames->TextHost() : nullptr;
    if (stories && host && place_.storyId > 0 && stories->LoadById(uint16(place_.storyId), kFrameShown) == 0) {
        CLTxtMng* engine = stories->TextEngine();
        // The engine needs this box's wrap outlines, text area and context in place before
        // DrawBox. The host's context is cleared at the end, so it does not point to dc after this
        // call.
        LoadWrapOutlines();
        engine->SetTextRect(GetTextArea());
        host->SetDrawingContext(&dc);
        engine->DrawBox(this, false);
        // Drawing made this box the engine's; the text tool's box is the engine's again.
        engine->SetActiveBox(host->ActiveTextBox());
        if (edited && selectionShown_ && !cellMode_ && frames->HasSelection(this)) {
            // The active box may just have changed, so the engine is given this box's area again
            // before it marks the selection.
            engine->SetTextRect(GetTextArea());
            engine->HighlightSelection(this);
            engine->ReportSelectionAttributes();
        }
        host->SetDrawingContext(nullptr);
    }
    if (edited) dc.SetBkColor(oldBk);
    dc.SetBkMode(oldMode);
}

plat::Rect CFText::PictureRect() const
{
    return {screenBounds_.left, screenBounds_.top, screenBounds_.right - 1, screenBounds_.bottom - 1};
}

int16 CFText::BeginRender(COffscreenDC& offscreen, const plat::Rect& area, plat::ColorRef background,
                          plat::Rect* covered, bool shrink)
{
    // The far edges are passed as the last pixel, not one past it: an area from 0 to 100 is passed
    // as 0 to 99. That is why covered is later measured with + 1.
    return offscreen.Begin(area.left, area.top, area.right - 1, area.bottom - 1, background, covered, shrink);
}

int16 CFText::TurnPicture(PictureHandle picture, int16 angle) { return RotatePictureInPlace(picture, angle, kWhite); }

// Draws the box upright into memory, then turns the result to the whole angle and keeps it in
// picture_. False means there is no picture; true can still mean an unturned one, when the turn
// failed.
bool CFText::RenderPicture(plat::Dc& dc, bool xorPicture)
{
    FreePicture();
    const FrameGeometry& g = attr_.geometry;
    plat::Rect area{g.x, g.y, plat::ClampToInt32(int64(g.x) + g.width), plat::ClampToInt32(int64(g.y) + g.height)};
    DocToScreenRect(&area);
    if (area.Width() <= 0 || area.Height() <= 0) return false;
    const bool pattern = UsesPatternFill();
    plat::ColorRef background = kWhite;
    // A plain fill becomes the picture's background, so DrawRotated can copy the picture whole;
    // pattern fills and xor pictures stay on white.
    if (!xorPicture && !pattern)
        background = attr_.fillPattern == 0 ? TableColor(doc_, attr_.fillColor, attr_.fillShade)
                                            : TableColor(doc_, attr_.backgroundColor, 100);

    COffscreenDC offscreen(&dc);
    plat::Rect covered;
    // Full size first; a render too large for memory, or beyond 16 M pixels (a box from a
    // damaged file can ask for a billion), is made smaller and drawn scaled up.
    bool scaled = false;
    // A box of 5000 by 4000 pixels makes 20 million and goes straight to the smaller render.
    const bool huge = int64(area.Width()) * area.Height() > kMaxFullRenderPixels;
    if (huge || BeginRender(offscreen, area, background, &covered, false) != 0) {
        if (BeginRender(offscreen, area, background, &covered, true) != 0) return false;
        scaled = true;
    }
    plat::Dc* memory = offscreen.MemoryDc();
    if (scaled && memory) {
        const int32 w = covered.right - covered.left + 1;
        const int32 h = covered.bottom - covered.top + 1;
        if (w > 0 && h > 0 && (w != area.Width() || h != area.Height())) {
            // Maps the full area onto the smaller bitmap, so the drawing code keeps its
            // coordinates: an area of 6000 by 4000 in a bitmap of 3000 by 2000 halves everything.
            memory->SetMapMode(plat::MM_ANISOTROPIC);
            memory->SetWindowOrg(area.left, area.top);
            memory->SetWindowExt(area.Width(), area.Height());
            memory->SetViewportOrg(0, 0);
            memory->SetViewportExt(w, h);
        }
    }
    LabelViewLink* view = ViewOf(doc_);
    if (memory && view) {
        view->PushDC(memory, 0);
        // The angle is taken out while the story is drawn, since the finished picture is turned as
        // a whole, and is put back afterwards.
        const float angle = screenGeometry_.angle;
        screenGeometry_.angle = 0.0f;
        ColorTable* colors = (!xorPicture && pattern && doc_) ? &doc_->Colors() : nullptr;
        // White entries are drawn as near white here, because pure white becomes see-through in
        // DrawPictureTransparent and white text would vanish. The table belongs to the document,
        // so its white is put back right after.
        if (colors) colors->SetWhiteValue(kNearWhite);
        DrawShownValue(*memory);
        if (colors) colors->SetWhiteValue(kWhite);
        screenGeometry_.angle = angle;
        view->PopDC();
    }
    picture_ = NewPictureHandle();
    if (!picture_ || offscreen.End(picture_) != 0 || IsPictureEmpty(picture_)) {
        FreePicture();
        return false;
    }
    const int16 whole = WholeAngle();
    if (xorPicture && whole == 0) {
        pictureAngle_ = 0;
        return true;
    }
    // A thin box turned can ask for a bitmap far larger than itself: beyond the render limit the
    // turn counts as failed, and the unturned picture is drawn.
    double s = 0.0, c = 0.0;
    // The turned bitmap must hold the bounding box: 16000 by 100 is 1.6 million pixels, but at 45
    // degrees it needs about 11384 squared, near 130 million, which is over the limit.
    SinCosDegrees(whole, s, c);
    const double w = area.Width(), h = area.Height();
    const double turned = (std::abs(w * c) + std::abs(h * s)) * (std::abs(w * s) + std::abs(h * c));
    // The rotation is given as the rest of the full circle, 270 for a box at 90. pictureAngle_
    // takes the new angle only when the turn succeeds.
    if (turned <= double(kMaxFullRenderPixels) && TurnPicture(picture_, int16((360 - whole) % 360)) == 0)
        pictureAngle_ = whole;
    return true;
}

void CFText::DrawPictureTransparent(plat::Dc& dc, const plat::Rect& rect)
{
    // White pixels of the picture (mask white) keep the target; the others show the picture:
    // target ^ picture, then AND the mask (white keeps, black clears), then ^ picture again.
    PictureHandle mask = NewPictureHandle();
    // Without a mask the picture is copied whole, white included.
    if (!mask || MakeColorMask(picture_, mask, kWhite) != 0) {
        DisposePicture(&mask);
        DrawPicture(dc, picture_, rect, plat::SRCCOPY, false);
        return;
    }
    // Bytes show the three steps. Over a target of 0F, a white FF gives F0, stays F0 under the
    // white mask and returns to 0F; a picture value of 30 gives 3F, becomes 00 under the black
    // mask and ends as 30.
    DrawPicture(dc, picture_, rect, plat::SRCINVERT, false);
    DrawPicture(dc, mask, rect, plat::SRCAND, false);
    DrawPicture(dc, picture_, rect, plat::SRCINVERT, false);
    DisposePicture(&mask);
}

void CFText::DrawRotated(plat::Dc& dc)
{
    if (!picture_ && !RenderPicture(dc, false)) return;
    plat::HRgn saved = plat::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 when the context has a clip region; that region is kept so it can be
    // put back after drawing.
    const bool hadClip = saved && dc.GetClipRgn(saved) == 1;
    // The turned picture is an upright bitmap, so clipping to the box's outline keeps its corners
    // off the surroundings.
    plat::HRgn outline = CreateOutlineRegion(false);
    if (outline) {
        if (LabelViewLink* view = ViewOf(doc_)) view->RegionToDevice(outline);
        // Joined with the earlier clip, so drawing does not spill beyond what the caller allowed.
        if (hadClip) plat::CombineRgn(outline, outline, saved, plat::RGN_AND);
        dc.SelectClipRgn(outline);
    }
    if (UsesPatternFill()) DrawPictureTransparent(dc, PictureRect());
    else DrawPicture(dc, picture_, PictureRect(), plat::SRCCOPY, false);
    if (outline) {
        // With no earlier clip, selecting a null region removes clipping altogether.
        dc.SelectClipRgn(hadClip ? saved : plat::HRgn{});
        plat::DeleteObject(outline);
    }
    if (saved) plat::DeleteObject(saved);
}

// Chooses how the text reaches the context. The edited box is drawn directly, a cell by its angle,
// a dragged box as a picture, and any other box directly when straight or through DrawRotated when
// turned.
void CFText::DrawTextContent(plat::Dc& dc)
{
    // Outside dragging the kept picture is dropped, so a turned box is rendered again from its
    // present text.
    if (picture_ && !xorDrawing_) FreePicture();
    const int16 whole = WholeAngle();
    if (gEditedBox == this) {
        DrawStory(dc);
    } else if (cellMode_) {
        if (whole == 0) DrawStory(dc);
        else DrawRotated(dc);
    } else if (xorDrawing_) {
        // During a drag the picture is reused as long as the angle stays the same, so the story is
        // not laid into memory at each step.
        if (!picture_ || pictureAngle_ != whole) RenderPicture(dc, true);
        if (picture_) DrawPicture(dc, picture_, PictureRect(), kDragPictureRop, false);
    } else if (whole == 0 && pictureAngle_ == 0) {
        DrawStory(dc);
    } else {
        bool straight = false;
        if (pictureAngle_ != whole) {
            FreePicture();
            pictureAngle_ = 0;
            // If the box is now straight while the last picture was turned, the story is drawn
            // directly; a box newly turned goes on to DrawRotated.
            straight = whole == 0;
        }
        if (straight) {
            DrawStory(dc);
        } else {
            if (rebuild_ && picture_) {
                FreePicture();
                rebuild_ = 0;
            }
            DrawRotated(dc);
        }
    }
    caret_ = 0;
}

// ---------------------------------------------------------------- editing a rotated box

void CFText::StraightenForEditing()
{
    // Cleared before the early return, so RestoreRotation finds 0 for a box that was not turned
    // and does not bring back an older angle.
    savedRotation_ = 0.0f;
    if (attr_.geometry.angle == 0.0f) return;
    BeginChange();
    Invalidate();
    // Angle and runaround mode are saved before the angle is zeroed; RestoreRotation puts both
    // back.
    savedRotation_ = attr_.geometry.angle;
    savedRunaround_ = place_.runaroundMode;
    attr_.geometry.angle = 0.0f;
    Recompute(true);
    if (doc_ && doc_->CurrPageMng()) doc_->CurrPageMng()->Redraw(true, false, false);
}

void CFText::RestoreRotation()
{
    if (savedRotation_ != 0.0f) {
        // The straightened box becomes the undo state.
        MarkChanged(false, false);
        BeginChange();
        // The angle goes back before Recompute, so the box is worked out in its turned form, and
        // the saved one is cleared to end the straightened state.
        attr_.geometry.angle = savedRotation_;
        place_.runaroundMode = savedRunaround_;
        savedRotation_ = 0.0f;
        Recompute(true);
        pictureAngle_ = 0;
    } else {
        // A box that was not straightened has just its text flowed again.
        BeginChange();
        Invalidate();
    }
    if (doc_ && doc_->CurrPageMng()) doc_->CurrPageMng()->Redraw(true, false, false);
}

// ---------------------------------------------------------------- copies and transfer

void CFText::CopyInto(CFUndef* target) const
{
    // The base copies the frame first; then the target gets a new story of its own, so later edits
    // to one box do not change the other's text.
    CFUndef::CopyInto(target);
    CFrames* frames = FramesOf(doc_);
    CGTxtMng* stories = StoriesOf(doc_);
    if (!target || target == this || !frames || !stories) return;
    StoryPosition start;
    StoryPosition end;
    frames->GetBoxTextRange(place_.frameId, &start, &end);
    // The paragraphs from the one where this box's text begins to the end of the story.
    if (place_.storyId <= 0 || stories->LoadById(uint16(place_.storyId), kFrameShown) != 0) return;
    const int32 last = stories->TextEngine()->Count() - 1;
    // Keeps the range inside the story: a start at paragraph 5 in a story of three gives 2 to 2,
    // and an empty story gives 0 to 0.
    const int32 first = std::min(std::max(start.paragraph, 0), std::max(last, 0));
    const uint16 story = stories->NewStoryFromRange(uint16(place_.storyId), first, std::max(last, first));
    if (story != 0) {
        target->SetStoryId(int16(story));
        // The story id is kept in both the frame and the frame table, so the two are set together.
        frames->SetBoxStory(target->Placement().frameId, int16(story));
    }
    const_cast<CFText*>(this)->Invalidate();
}

int32 CFText::WriteRecordRelative(FileHandle file, plat::Point origin)
{
    int32 rc = CFUndef::WriteRecordRelative(file, origin);
    CGTxtMng* stories = StoriesOf(doc_);
    // The result adds up the errors of the frame and the story, so 0 means both were written; with
    // no story table one is added.
    if (!stories) return rc + 1;
    rc += stories->WriteStory(file, uint16(place_.storyId));
    return rc;
}

int32 CFText::ReadRecordRelative(FileHandle file, plat::Point offset)
{
    // Reads in the order WriteRecordRelative wrote, frame record first and story after it; an
    // error in the record stops before the story.
    const int32 rc = CFUndef::ReadRecordRelative(file, offset);
    if (rc != 0) return rc;
    CGTxtMng* stories = StoriesOf(doc_);
    if (!stories) {
        place_.storyId = 0;
        return 1;
    }
    uint16 story = 0;
    const int32 read = stories->ReadStory(file, &story);
    if (read != 0) {
        // The id in the record is the source document's: it names no story here.
        place_.storyId = 0;
        return read;
    }
    place_.storyId = int16(story);
    // The story was given a new id in this document, so the frame table must learn it before
    // Invalidate marks the box for reflow.
    if (CFrames* frames = FramesOf(doc_)) frames->SetBoxStory(place_.frameId, int16(story));
    Invalidate();
    return 0;
}
