// A label file of arbitrary bytes, opened as a document opens it: the header is checked, the
// fixed blocks read, the file copied into the swap file and the sections and tables read. Every
// page of a file that loads is then shown (so every frame on it loads) and drawn into a small
// image, the document is saved to a scratch file, and a save that reports success must give a
// file that opens again with the same pages and frames.
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"
#include "platform/Dc.h"

#include <QImage>

using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    pmlfuzz::EnsureGuiApp("fuzz_label_file");
    pmlfuzz::ScratchProgramFolder();
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps().beeps.clear();
    const std::string& input = pmlfuzz::ScratchFile("input.lbl");
    pmlfuzz::WriteScratch(input, data, size);
    const std::string output = input.substr(0, input.rfind('/') + 1) + "output.lbl";

    int32 pages = 0;
    int32 frames = 0;
    bool saved = false;
    {
        CLabelsDoc doc;
        doc.autoDelete = false;
        if (!doc.OnOpenDocument(input)) return 0;
        Check(doc.LabelFile() != kInvalidFileHandle);
        Check(doc.Version() == 12);
        QImage image(160, 160, QImage::Format_RGB32);
        plat::Dc dc(&image);
        const int16 first = doc.Settings().firstPageNumber;
        for (int32 p = 0; p < doc.GetPageCount(); ++p) {
            doc.GoToPage(int16(first + p));
            doc.DrawSheet(dc);
        }
        doc.GoToPage(first);
        pages = doc.GetPageCount();
        frames = doc.Frames() ? doc.Frames()->Count() : 0;
        saved = doc.OnSaveDocument(output);
    }
    if (saved) {
        CLabelsDoc again;
        again.autoDelete = false;
        Check(again.OnOpenDocument(output));
        Check(again.GetPageCount() == pages);
        Check(again.Frames()->Count() == frames);
    }
    return 0;
}
