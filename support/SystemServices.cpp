/*
 * Sets the system cursor, keeps a table of loaded cursors, and builds the texts for version
 * information and for failed hyperlinks. The table is the state shared by the cursor functions:
 * LoadCursorTable fills it, GetTableCursor gives null until then, and FreeCursorTable empties it.
 * The text builders are separate from the functions that read the file or show the alert, so they
 * can be used without either.
 */
#include "support/SystemServices.h"

#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/Cursors.h"

#include <QCursor>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The table owns its cursors. A pointer from GetTableCursor is borrowed and dangles once the table
// is freed or loaded again.
std::vector<CursorHandle> gCursorTable;

constexpr int32 kMaxVersionText = 512;

} // namespace

void ShowWaitCursor() { plat::ShowSystemCursor(plat::SystemCursor::Wait); }

void ShowArrowCursor() { plat::ShowSystemCursor(plat::SystemCursor::Arrow); }

int16 LoadCursorTable(int32 firstId, int32 lastId)
{
    FreeCursorTable();
    // Counting in 64 bits keeps extreme ids from overflowing. The upper limit is there because
    // CursorTableCount returns an int16; resources 389 to 422 give 34 entries.
    const int64 count = int64(lastId) - firstId + 1;
    if (count < 1 || count > INT16_MAX) return 1;
    try {
        // All entries start as null before the first cursor is loaded, so running out of memory
        // for the table leaves no cursor to release.
        gCursorTable.assign(size_t(count), nullptr);
    } catch (const std::bad_alloc&) {
        gCursorTable.clear();
        return 1;
    }
    for (int64 i = 0; i < count; ++i) gCursorTable[size_t(i)] = plat::LoadCursorResource(uint32(firstId + i));
    return 0;
}

CursorHandle GetTableCursor(int32 index)
{
    if (index < 0 || size_t(index) >= gCursorTable.size()) return nullptr;
    return gCursorTable[size_t(index)];
}

int16 CursorTableCount() { return int16(gCursorTable.size()); }

void FreeCursorTable()
{
    for (CursorHandle c : gCursorTable) delete c;
    gCursorTable.clear();
}

bool IsWindowsNT(uint32* build)
{
    if (build) *build = 0;
    return true;
}

void FormatVersionInfo(const plat::FileVersionInfo& info, char* text, int32 size, int16 kind)
{
    if (!text || size < 1) return;
    std::memset(text, 0, size_t(size));
    std::string out;
    if (kind == 0) {
        char version[40];
        std::snprintf(version, sizeof version, "%d.%d.%d", int(info.fileVersionMS >> 16),
                      int(info.fileVersionMS & 0xFF), int(info.fileVersionLS >> 16));
        out = version;
    } else if (kind == 1) {
        out = info.legalCopyright;
    } else if (kind == 2) {
        out = info.privateBuild;
    }
    // One byte stays free for the terminator, which the memset above has already written: a size
    // of 10 keeps 9 characters.
    const size_t room = size_t(std::min(size - 1, kMaxVersionText));
    if (out.size() > room) out.resize(room);
    std::memcpy(text, out.data(), out.size());
}

int16 ReadVersionInfo(const char* path, char* text, int32 size, int16 kind)
{
    plat::FileVersionInfo info;
    // On this failure the caller's text is left untouched, not cleared.
    if (!path || !plat::ReadFileVersionInfo(path, info)) return 1;
    FormatVersionInfo(info, text, size, kind);
    return 0;
}

std::string HyperlinkErrorText(int32 code)
{
    // Stays null for a code without its own case, which then shows its number: 7 gives "Unknown
    // Error (7) occurred."
    const char* reason = nullptr;
    switch (code) {
    case 0: reason = "The operating system is out\nof memory or resources."; break;
    case 2: reason = "The specified file was not found."; break;
    case 3: reason = "The specified path was not found."; break;
    case 5: reason = "The operating system denied\naccess to the specified file."; break;
    case 8: reason = "There was not enough memory to complete the operation."; break;
    case 11: reason = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case 26: reason = "A sharing violation occurred. "; break;
    case 27: reason = "The filename association is\nincomplete or invalid."; break;
    case 28: reason = "The DDE transaction could not\nbe completed because the request timed out."; break;
    case 29: reason = "The DDE transaction failed."; break;
    case 30:
        reason = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        break;
    case 31: reason = "There is no application associated\nwith the given filename extension."; break;
    case 32: reason = "The specified dynamic-link library was not found."; break;
    default: break;
    }
    std::string text = "Unable to open hyperlink:\n\n";
    if (reason) {
        text += reason;
    } else {
        char unknown[48];
        std::snprintf(unknown, sizeof unknown, "Unknown Error (%d) occurred.", int(code));
        text += unknown;
    }
    return text;
}

void ReportHyperlinkError(int32 code)
{
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::Warning;
    request.buttons = plat::AlertButtons::Ok;
    request.caption = "Error";
    request.text = HyperlinkErrorText(code);
    plat::Alerts().Show(request);
}
