#pragma once
// A locale with a decimal comma (de_DE.UTF-8) for the C library, as Qt sets it from LANG: the
// system's when it has one, else made with localedef into a folder of the build and found
// through LOCPATH. Building it needs the `locales` package's sources; without them the tests
// that need it skip with the reason.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pmltest {

// Sets the process's C locale (LC_ALL) to de_DE.UTF-8; empty when done, else why it could not.
inline std::string UseCommaDecimalLocale()
{
    constexpr const char* kName = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, kName)) return {};
    // The C library remembers a locale it failed to find: the folder is made before it is asked.
    const std::string root = std::string(PML_BINARY_DIR) + "/test-locales";
    const std::string placed = root + "/" + kName;
    struct stat st;
    int rc = 0;
    if (::stat(placed.c_str(), &st) != 0) {
        // Made in a folder of this process's own, then moved into place: tests running side by
        // side may all be making it.
        ::mkdir(root.c_str(), 0755);
        std::string work = root + "/make-XXXXXX";
        if (!::mkdtemp(work.data())) return "cannot make a folder under " + root;
        const std::string made = work + "/" + kName;
        rc = std::system(("localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1").c_str());
        if (::stat(made.c_str(), &st) == 0) std::rename(made.c_str(), placed.c_str());
        std::system(("rm -rf '" + work + "'").c_str());
    }
    ::setenv("LOCPATH", root.c_str(), 1);
    if (std::setlocale(LC_ALL, kName)) return {};
    return "no de_DE.UTF-8 locale (localedef exit " + std::to_string(rc) +
           "; the Debian package `locales` provides its sources)";
}

// The C locale again (as under LANG=C.UTF-8).
inline void UsePlainLocale() { std::setlocale(LC_ALL, "C.UTF-8"); }

} // namespace pmltest
