// Address block, field and memo text frame records on arbitrary bytes. The first byte chooses
// the frame (its low two bits: address block, field, memo text) and the layout (10, 11 or 12
// from bits 2-7); the rest is the file. A record that reads must write exactly its record size,
// read back as layout 12 and write again to the same bytes. Then the frame is sized and drawn,
// as a barcode and as text, in layout and in cell mode (no database: the return address).
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"

#include "document/CurrPageMng.h"
#include "document/FField.h"
#include "document/FQuickAddress.h"
#include "document/LabelsDoc.h"
#include "platform/Dc.h"

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

namespace {

CLabelsDoc& Document()
{
    static CLabelsDoc* doc = [] {
        pmlfuzz::EnsureGuiApp("fuzz_record_frame_record");
        pmlfuzz::ScratchProgramFolder();
        return new CLabelsDoc;
    }();
    return *doc;
}

std::unique_ptr<CFBarCode> Make(int which)
{
    switch (which) {
    case 0: return std::make_unique<CFQuickAddress>();
    case 1: return std::make_unique<CFField>();
    default: return std::make_unique<CFFieldMemoText>();
    }
}

void Draw(CFBarCode& f)
{
    // A turned box is rendered at its own size, then turned, before it is placed: boxes larger
    // than a label, or whose turned picture is (a thin box 64 inches long turned by 45 degrees
    // makes one of 10 M pixels, drawn three times through its mask), only cost time here (the
    // render is capped for memory), so they are read but not drawn.
    f.Recompute(true);
    const FrameGeometry& g = f.Attributes().geometry;
    const double w = std::abs(double(g.width)), h = std::abs(double(g.height));
    const double turn = std::isfinite(g.angle) ? double(g.angle) * 3.14159265358979 / 180.0 : 0.0;
    const double s = std::abs(std::sin(turn)), c = std::abs(std::cos(turn));
    if (w * h > 250'000 || (w * c + h * s) * (w * s + h * c) > 250'000) return;
    static QImage image(64, 64, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    plat::Dc dc(&image, 72);
    f.DrawShownValue(dc);
    f.DrawTextContent(dc);
    Check(f.UpdateValue().size() <= kBarcodeDataMax);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    plat::RecordingBeepService& beeps = pmlfuzz::QuietBeeps();
    CLabelsDoc& doc = Document();
    const int which = (data[0] & 3) % 3;
    const int32 layout = 10 + (data[0] >> 2) % 3;
    doc.CurrPageMng()->SetZoom(1, 1, 4, false);

    MemoryFile in(data + 1, size - 1);
    std::unique_ptr<CFBarCode> f = Make(which);
    f->SetDocument(&doc);
    if (f->ReadRecord(in.Handle(), 0, layout) == 0) {
        MemoryFile first(nullptr, 0);
        Check(f->WriteRecord(first.Handle(), 0) == 0);
        const std::vector<uint8> written = first.Bytes();
        Check(written.size() == size_t(f->RecordSize()));

        std::unique_ptr<CFBarCode> back = Make(which);
        back->SetDocument(&doc);
        Check(back->ReadRecord(first.Handle(), 0, 12) == 0);
        MemoryFile second(nullptr, 0);
        Check(back->WriteRecord(second.Handle(), 0) == 0);
        Check(second.Bytes() == written);

        for (bool asBarcode : {true, false}) {
            f->Placement().shownAsBarcode = asBarcode ? 1 : 0;
            Draw(*f);
        }
        f->SetCellMode(true, 1, 0, 0);
        Draw(*f);
        f->SetCellMode(false, 0, 0, 0);
    }
    alerts.Clear();
    beeps.beeps.clear();
    return 0;
}
