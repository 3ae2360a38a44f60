// The picture frame's document record on arbitrary bytes: the frame record, the picture and
// cache blocks and the data they name (a stored picture or metafile bytes at positions from the
// file). A record that reads must write, read back and write again to the same bytes; the frame
// is then drawn on a small raster context, unturned and turned, gives its runaround outline and
// is copied. The same bytes are read as the clipboard's record too, and a frame that read writes
// a clipboard record that reads back with the same blocks.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"

#include "document/CurrPageMng.h"
#include "document/FPict.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"

#include <QImage>

#include <memory>
#include <vector>

using pmlfuzz::Check;
using pmlfuzz::FileBytes;
using pmlfuzz::MemoryFile;

namespace {

CLabelsDoc& Document()
{
    static CLabelsDoc* doc = [] {
        pmlfuzz::EnsureGuiApp("fuzz_picture_frame_record");
        pmlfuzz::ScratchProgramFolder();
        return new CLabelsDoc; // no swap file: the pictures stay in memory
    }();
    return *doc;
}

void DrawAndWrap(CFPict& f)
{
    static QImage image(64, 64, QImage::Format_RGB32);
    image.fill(0xFF808080);
    plat::Dc dc(&image);
    // Small frames keep the work of a turned picture small whatever the file asks for.
    FrameGeometry& g = f.Attributes().geometry;
    g.x = 4;
    g.y = 4;
    g.width = 40;
    g.height = 30;
    f.Block().scaleX = f.Block().scaleY = 50.0f;
    for (float angle : {0.0f, 30.0f}) {
        g.angle = angle;
        f.Recompute(true);
        f.MarkChanged(true, false);
        f.Draw(dc, false);
        f.SetXorDrawing(true);
        f.DrawContent(dc);
        f.SetXorDrawing(false);
        f.MarkChanged(false, false);
    }
    constexpr int32 kCapacity = 120;
    std::vector<uint8> outline(4 + 8 * kCapacity + 8, 0);
    f.Placement().runaroundMode = 2;
    f.AppendWrapOutline(f.DrawingDc(), outline.data(), kCapacity);
    Check(plat::LoadU16LE(outline.data()) < kCapacity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    plat::RecordingBeepService& beeps = pmlfuzz::QuietBeeps();
    CLabelsDoc& doc = Document();
    doc.CurrPageMng()->SetZoom(1, 1, 4, false);

    MemoryFile in(data, size);
    auto f = std::make_unique<CFPict>();
    f->SetDocument(&doc);
    if (f->ReadRecord(in.Handle(), 0, kFrameRecordLayout) == 0) {
        MemoryFile first(nullptr, 0);
        Check(f->WriteRecord(first.Handle(), 0) == 0);
        const std::vector<uint8> written = FileBytes(first.Handle());
        Check(written.size() >= size_t(f->RecordSize()));

        auto back = std::make_unique<CFPict>();
        back->SetDocument(&doc);
        Check(back->ReadRecord(first.Handle(), 0, kFrameRecordLayout) == 0);
        MemoryFile second(nullptr, 0);
        Check(back->WriteRecord(second.Handle(), 0) == 0);
        Check(FileBytes(second.Handle()) == written);

        DrawAndWrap(*f);
        CFPict copy;
        copy.SetDocument(&doc);
        f->CopyInto(&copy);
        MemoryFile third(nullptr, 0);
        Check(copy.WriteRecord(third.Handle(), 0) == 0);

        MemoryFile clip(nullptr, 0);
        Check(f->WriteRecordRelative(clip.Handle(), {0, 0}) == 0);
        Check(SetFilePos(clip.Handle(), kFromStart, 0) == 0);
        CFPict pasted;
        pasted.SetDocument(&doc);
        Check(pasted.ReadRecordRelative(clip.Handle(), {0, 0}) == 0);
        Check(pasted.Block() == f->Block());
    }
    {
        MemoryFile again(data, size);
        CFPict pasted;
        pasted.SetDocument(&doc);
        if (SetFilePos(again.Handle(), kFromStart, 0) == 0) pasted.ReadRecordRelative(again.Handle(), {3, 4});
    }
    alerts.Clear();
    beeps.beeps.clear();
    return 0;
}
