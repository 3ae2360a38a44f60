/*
 * Keeps one global, unowned clipboard pointer; setting null uninstalls it.
 */
#include "app/ClipboardAccess.h"

namespace {
ClipboardAccess* gClipboard = nullptr;
}

ClipboardAccess* TheClipboard() { return gClipboard; }

void SetTheClipboard(ClipboardAccess* clipboard) { gClipboard = clipboard; }
