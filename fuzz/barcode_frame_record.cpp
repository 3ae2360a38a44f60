// Barcode and counter frame records on arbitrary bytes. The first byte chooses the frame (bit 7:
// a counter, else a barcode frame) and the layout (10, 11 or 12 from its low six bits); the rest
// is the file. A record that reads must write exactly its record size, read back as layout 12
// and write again to the same bytes. Then the frame is sized and drawn at 1:1 and 3:1, as a
// barcode and as text, in layout and in cell mode, where a counter's value never passes 255
// characters.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"

#include "document/CurrPageMng.h"
#include "document/FBarCode.h"
#include "document/FCounter.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"

#include <QImage>

#include <memory>
#include <vector>

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

namespace {

CLabelsDoc& Document()
{
    static CLabelsDoc* doc = [] {
        pmlfuzz::EnsureGuiApp("fuzz_barcode_frame_record");
        pmlfuzz::ScratchProgramFolder();
        return new CLabelsDoc;
    }();
    return *doc;
}

void DrawAt(CLabelsDoc& doc, CFBarCode& f, int16 zoom)
{
    static QImage image(64, 64, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    plat::Dc dc(&image, 72 * zoom);
    doc.CurrPageMng()->SetZoom(zoom, 1, 4, false);
    f.Recompute(true);
    f.DrawShownValue(dc);
    f.Draw(dc, false);
    Check(f.UpdateValue().size() <= kBarcodeDataMax);
    Check(!f.SpecChanged() || !f.ShownAsBarcode());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    plat::RecordingBeepService& beeps = pmlfuzz::QuietBeeps();
    CLabelsDoc& doc = Document();
    const bool counter = (data[0] & 0x80) != 0;
    const int32 layout = 10 + (data[0] & 0x3F) % 3;
    doc.CurrPageMng()->SetZoom(1, 1, 4, false);

    auto make = [counter]() -> std::unique_ptr<CFBarCode> {
        if (counter) return std::make_unique<CFCounter>();
        return std::make_unique<CFBarCode>();
    };
    MemoryFile in(data + 1, size - 1);
    std::unique_ptr<CFBarCode> f = make();
    f->SetDocument(&doc);
    if (f->ReadRecord(in.Handle(), 0, layout) == 0) {
        MemoryFile first(nullptr, 0);
        Check(f->WriteRecord(first.Handle(), 0) == 0);
        const std::vector<uint8> written = first.Bytes();
        Check(written.size() == size_t(f->RecordSize()));

        std::unique_ptr<CFBarCode> back = make();
        back->SetDocument(&doc);
        Check(back->ReadRecord(first.Handle(), 0, 12) == 0);
        MemoryFile second(nullptr, 0);
        Check(back->WriteRecord(second.Handle(), 0) == 0);
        Check(second.Bytes() == written);

        for (bool asBarcode : {true, false}) {
            f->Placement().shownAsBarcode = asBarcode ? 1 : 0;
            for (int16 zoom : {1, 3}) DrawAt(doc, *f, zoom);
        }
        f->SetCellMode(true, 1, 0, 0);
        DrawAt(doc, *f, 1);
        f->SetCellMode(false, 0, 0, 0);
    }
    alerts.Clear();
    beeps.beeps.clear();
    return 0;
}
