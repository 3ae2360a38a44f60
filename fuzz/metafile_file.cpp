// Metafile picture files of any content, as picture frames and Import Graphics open them: the
// input's first byte picks the name (".wmf" or ".emf"), the rest is the file. The file is
// loaded, its bits copied to a handle and made a metafile again, and it is rendered at its
// natural size fitted to a small maximum; then it goes through Import Graphics' kind and
// preview and the browser's thumbnail (fuzz/FuzzPictureFile.h).
//
// Checked: a Windows metafile loads only when its header is valid and the length it gives lies
// within the file (or past it by exactly the placeable header); the header handed back is the
// file's; whatever loads copies and plays, and no drawing object outlives the work.
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzPictureFile.h"
#include "fuzz/FuzzScratch.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "support/MetafileBits.h"

using namespace plat;
using pmlfuzz::Check;

namespace {

// What the length arithmetic lets through: false when the file must be refused.
bool LengthFits(const uint8* file, size_t size)
{
    if (size < 4) return false;
    const size_t start = LoadU32LE(file) == kWmfPlaceableKey ? kWmfPlaceableSize : 0;
    WmfHeader header;
    if (size < start + kWmfHeaderSize || !ReadWmfHeader(file + start, kWmfHeaderSize, header)) return false;
    if (!IsWmfHeaderValid(header)) return false;
    const int64 there = int64(size - start), length = int64(header.sizeWords) * 2;
    if (start != 0 && length - there == int64(kWmfPlaceableSize)) return true;
    return length >= int64(kWmfHeaderSize) && length <= there;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::EnsureGuiApp("fuzz_metafile_file");
    if (size < 1) return 0;
    const bool wmf = (data[0] & 1) == 0;
    const uint8* file = data + 1;
    const size_t fileSize = size - 1;
    // The scratch file is named once per run: the enhanced metafile goes beside it.
    const std::string& scratch = pmlfuzz::ScratchFile("picture.wmf");
    const std::string path = wmf ? scratch : scratch.substr(0, scratch.size() - 4) + ".emf";
    pmlfuzz::WriteScratch(path, file, fileSize);
    const int32 live = LiveGdiObjectCount();

    if (wmf) {
        WmfHeader header;
        const HEnhMetaFile emf = ReadWmfFile(path.c_str(), &header);
        if (emf) {
            Check(LengthFits(file, fileSize));
            const size_t start = LoadU32LE(file) == kWmfPlaceableKey ? kWmfPlaceableSize : 0;
            WmfHeader stored;
            Check(ReadWmfHeader(file + start, fileSize - start, stored));
            Check(header.type == stored.type && header.sizeWords == stored.sizeWords &&
                  header.version == stored.version && header.objects == stored.objects &&
                  header.maxRecordWords == stored.maxRecordWords);
            DeleteEnhMetaFile(emf);
        }
    }

    const HEnhMetaFile emf = LoadMetafile(path.c_str());
    if (emf) {
        EmfHeader header;
        Check(GetEnhMetaFileHeader(emf, header));
        MemoryHandle bits = NewHandle(0);
        Check(CopyMetafileToHandle(emf, bits) == 0);
        Check(uint32(GetHandleSize(bits)) == GetEnhMetaFileBits(emf, 0, nullptr));
        if (!wmf) Check(size_t(GetHandleSize(bits)) <= fileSize);
        HEnhMetaFile again;
        Check(CreateMetafileFromHandle(&again, bits) == 0);
        DeleteEnhMetaFile(again);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(0xFFFFFFFFu);
        Dc dc(&image);
        Check(DrawMetafileHandle(dc, bits, Rect{0, 0, 40, 30}, true) == 0);
        DisposeHandle(&bits);
        DeleteEnhMetaFile(emf);
        PathSpec spec;
        Check(MakePathSpec(path.c_str(), &spec) == 0);
        PictureHandle picture = NewPictureHandle();
        const int16 rendered = RenderMetafileFile(&spec, nullptr, picture, 48);
        Check(rendered == 0 || (rendered == 1 && IsPictureEmpty(picture)));
        DisposePicture(&picture);
    }
    pmlfuzz::ImportPictureFile(path);
    Check(LiveGdiObjectCount() == live);
    if (!wmf) unlink(path.c_str());
    return 0;
}
