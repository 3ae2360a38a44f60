// EPS files of any content: the bounding-box reader finds a comment only inside the file's
// PostScript, and the sender passes exactly that PostScript to the printer, or nothing.
#include "fuzz/FuzzScratch.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "support/EpsPassThrough.h"

#include <cstring>
#include <string>

using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024) return 0;
    const std::string& path = pmlfuzz::ScratchFile("art.eps");
    pmlfuzz::WriteScratch(path, data, size);
    PathSpec spec;
    Check(MakePathSpec(path.c_str(), &spec) == 0);

    // The PostScript a well-formed file holds.
    size_t start = 0, length = size;
    bool valid = true;
    if (size >= 12 && plat::LoadU32LE(data) == kDosEpsMagic) {
        start = plat::LoadU32LE(data + 4);
        length = plat::LoadU32LE(data + 8);
        valid = uint64(start) + length <= size;
    }

    plat::Rect box{1, 1, 1, 1};
    const int32 found = ReadEpsBoundingBox(&spec, &box);
    Check(found == 0 || found == 2);
    if (found == 2) Check(box == plat::Rect{});
    if (found == 0) {
        Check(valid);
        const std::string section(reinterpret_cast<const char*>(data) + start, length);
        Check(section.find("%%BoundingBox:") != std::string::npos);
    }

    plat::RecordingDevice printer(8, 8, true);
    printer.SetPassThrough(true);
    plat::Dc dc(&printer);
    const int32 sent = SendEpsFile(dc, &spec);
    if (valid) {
        Check(sent == 0);
        Check(printer.PassedThrough() == std::string(reinterpret_cast<const char*>(data) + start, length));
        for (const auto& e : printer.Escapes()) Check(e.block.size() >= 2 && e.block.size() <= 2050);
    } else {
        Check(sent == 38 && printer.PassedThrough().empty());
    }
    return 0;
}
