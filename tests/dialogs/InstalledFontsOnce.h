#pragma once
// The program's installed-font list, built once for the whole test program (the tests that
// rebuild it on purpose call EnumerateInstalledFonts themselves).
#include "document/FontArray.h"

namespace pmltest {

inline const CFontArray& Installed()
{
    static const bool built = [] {
        EnumerateInstalledFonts();
        return true;
    }();
    (void)built;
    return InstalledFonts();
}

} // namespace pmltest
