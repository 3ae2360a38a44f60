/*
 * Keeps one borrowed pointer to the application's link; setting it returns the previous one, and
 * asking while it is null ends the program.
 */
#include "controls/ApplicationLink.h"

#include <QtGlobal>

namespace {

ApplicationLink* installed = nullptr;

} // namespace

ApplicationLink& TheApplication()
{
    if (!installed) qFatal("The windows ask the application, but this program has none (controls/ApplicationLink.h)");
    return *installed;
}

ApplicationLink* SetApplicationLink(ApplicationLink* link)
{
    ApplicationLink* previous = installed;
    installed = link;
    return previous;
}
