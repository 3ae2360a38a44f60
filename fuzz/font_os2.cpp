// An installed face's OS/2 table of any content, as the font list reads it for the face's
// family: a table too short for the family class and PANOSE bytes tells nothing, a fixed-pitch
// face is always modern, and whatever the bytes the family is one of the six.
#include "platform/FontFaces.h"
#include "platform/GdiTypes.h"

#include <cstdlib>

using namespace plat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray os2(reinterpret_cast<const char*>(data), qsizetype(size));
    if (FamilyOf(os2, true) != FF_MODERN) abort();
    const uint8 family = FamilyOf(os2, false);
    if (family != FF_DONTCARE && family != FF_ROMAN && family != FF_SWISS && family != FF_MODERN &&
        family != FF_SCRIPT && family != FF_DECORATIVE)
        abort();
    if (size < 36 && family != FF_DONTCARE) abort();
    return 0;
}
