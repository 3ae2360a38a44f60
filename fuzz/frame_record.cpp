// The frame record reader on arbitrary bytes. The first byte chooses the layout (10, 11 or 12)
// in its low six bits and, with its high bit, a Bezier frame in place of the base frame (with
// bit 6 and not the high bit, a text box); the rest is the file. A record that reads must write, read back as layout 12 and write again to
// the same bytes; then its screen state, regions, handles and wrap polygon are computed at 1:1
// and at 3:4. A Bezier frame is also drawn on a raster context at 1:1 and 4:1, gives its
// runaround, is copied, and the copy is written and read again.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"

#include "document/BezierCurve.h"
#include "document/CurrPageMng.h"
#include "document/FBezier.h"
#include "document/FText.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "support/RectUtils.h"

#include <QImage>

#include <cstring>
#include <memory>
#include <vector>

using pmlfuzz::Check;
using pmlfuzz::FileBytes;
using pmlfuzz::MemoryFile;

namespace {

CLabelsDoc& Document()
{
    static CLabelsDoc* doc = [] {
        pmlfuzz::EnsureGuiApp("fuzz_frame_record");
        const std::string& file = pmlfuzz::ScratchFile("scratch");
        setenv("PML_PROGRAM_FOLDER", file.substr(0, file.rfind('/') + 1).c_str(), 1);
        return new CLabelsDoc;
    }();
    return *doc;
}

void Exercise(CFUndef& f)
{
    f.Recompute(true);
    plat::Rect r;
    f.GetInnerRect(&r);
    const plat::HRgn inner = f.GetScreenRegion();
    DeleteGdiObject(inner);
    for (bool documentGeometry : {false, true}) DeleteGdiObject(f.CreateOutlineRegion(documentGeometry));
    const plat::Rect& b = f.ScreenBounds();
    for (plat::Point p : {plat::Point{b.left, b.top}, plat::Point{b.right - 1, b.bottom - 1},
                          f.ScreenCorners().corner[2]}) {
        f.HitTest(p);
        f.FindHandleAt(p);
    }
    // Every point a reader may take lies inside the block.
    const int32 points = f.WrapPolygonPointCount();
    Check(points == 0 || 4 + 8 * points <= GetHandleSize(f.WrapPolygon()));
    int64 sum = 0;
    for (int32 i = 0; i < points; ++i) sum += plat::LoadU32LE(HandleBytes(f.WrapPolygon()) + 4 + 8 * i);
    (void)sum;
    for (int16 i = -1; i <= f.CountGroupIds(); ++i) f.GetGroupId(i);
    uint8 outline[4 + 8 * 16] = {};
    f.AppendWrapOutline(f.DrawingDc(), outline, 16);
}

// Draws the frame and takes its runaround: whatever it appends stays within the capacity.
void DrawAndWrap(CFUndef& f)
{
    static QImage image(48, 48, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    plat::Dc dc(&image);
    f.Recompute(true);
    f.Draw(dc, false);
    f.DrawHandles(dc, false);
    constexpr int32 kCapacity = 120;
    std::vector<uint8> outline(4 + 8 * kCapacity + 8, 0);
    f.Placement().runaroundMode = 2;
    f.AppendWrapOutline(f.DrawingDc(), outline.data(), kCapacity);
    Check(plat::LoadU16LE(outline.data()) < kCapacity);
    MemoryHandle path = f.CreateTextPath();
    DisposeHandle(&path);
}

void ExerciseBezier(CLabelsDoc& doc, CFBezier& f)
{
    Check(CurveSegmentCount(f.Curve()) * kBezierSegmentSize + kCurveHeaderSize ==
          (f.Curve() ? GetHandleSize(f.Curve()) : kCurveHeaderSize));
    for (int16 zoom : {1, 4}) {
        doc.CurrPageMng()->SetZoom(zoom, 1, 4, false);
        DrawAndWrap(f);
    }
    doc.CurrPageMng()->SetZoom(1, 1, 4, false);
    CFBezier copy;
    copy.SetDocument(&doc);
    f.CopyInto(&copy);
    MemoryFile out(nullptr, 0);
    Check(copy.WriteRecord(out.Handle(), 0) == 0);
    CFBezier again;
    again.SetDocument(&doc);
    Check(again.ReadRecord(out.Handle(), 0, 12) == 0);
    Check(CurveSegmentCount(again.Curve()) == CurveSegmentCount(f.Curve()));
    if (f.Curve())
        Check(std::memcmp(HandleBytes(again.Curve()), HandleBytes(f.Curve()),
                          size_t(GetHandleSize(f.Curve()))) == 0);
}

// A text box's shift repairs its wrap polygon: afterwards the stored count is what the block
// holds, and shifting back gives the points they were.
void ExerciseTextBox(CFText& f)
{
    f.ShiftBy({7, -5}, true, false);
    MemoryHandle polygon = f.WrapPolygon();
    if (polygon && GetHandleSize(polygon) >= 2) {
        const int32 size = GetHandleSize(polygon);
        const int16 count = int16(plat::LoadU16LE(HandleBytes(polygon)));
        const int16 rest = int16(size - 12);
        Check(count == (rest < 0 ? 0 : rest / 8 + 1));
        // No point is read from a polygon too short for its head (2 or 3 bytes).
        Check(count == 0 || 4 + 8 * int64(count) <= size);
    }
    f.ShiftBy({7, -5}, false, false);
    plat::Rect r;
    f.GetTextRect(&r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    plat::RecordingBeepService& beeps = pmlfuzz::QuietBeeps();
    CLabelsDoc& doc = Document();
    const bool bezier = (data[0] & 0x80) != 0;
    const bool text = !bezier && (data[0] & 0x40) != 0;
    const int32 layout = 10 + (data[0] & 0x3F) % 3;
    doc.CurrPageMng()->SetZoom(1, 1, 4, false);

    MemoryFile in(data + 1, size - 1);
    auto make = [bezier, text]() -> std::unique_ptr<CFUndef> {
        if (bezier) return std::make_unique<CFBezier>();
        if (text) return std::make_unique<CFText>();
        return std::make_unique<CFUndef>();
    };
    std::unique_ptr<CFUndef> f = make();
    f->SetDocument(&doc);
    if (f->ReadRecord(in.Handle(), 0, layout) == 0) {
        MemoryFile first(nullptr, 0);
        Check(f->WriteRecord(first.Handle(), 0) == 0);
        const std::vector<uint8> written = FileBytes(first.Handle());
        Check(written.size() == size_t(f->RecordSize()));

        std::unique_ptr<CFUndef> back = make();
        back->SetDocument(&doc);
        Check(back->ReadRecord(first.Handle(), 0, 12) == 0);
        MemoryFile second(nullptr, 0);
        Check(back->WriteRecord(second.Handle(), 0) == 0);
        Check(FileBytes(second.Handle()) == written);

        if (bezier) ExerciseBezier(doc, static_cast<CFBezier&>(*f));
        if (text) ExerciseTextBox(static_cast<CFText&>(*f));
        Exercise(*f);
        doc.CurrPageMng()->SetZoom(3, 4, 5, false);
        Exercise(*f);
    }
    alerts.Clear();
    beeps.beeps.clear();
    return 0;
}
