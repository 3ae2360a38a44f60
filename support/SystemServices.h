#pragma once
// Small services the user-interface code asks of the system: the wait and arrow cursors, the
// table of tool cursors, the system's version, the version information of a program file and the
// error box of a web address that did not open. (The lookups in menus and windows are the
// framework's: platform/framework/FwLookups.h.)
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/VersionInfo.h"

#include <string>

class QCursor;

using CursorHandle = QCursor*;

void ShowWaitCursor();
void ShowArrowCursor();

// The tool cursors: index n is cursor resource first + n. Frees the old table first; 0, or 1
// (and an empty table) when no table of last - first + 1 entries can be made. A cursor that is
// missing leaves its entry null.
// The tool cursors are resources 389 to 422; entry n of the table is resource 389 + n.
inline constexpr int32 kFirstCursorResource = 389;
inline constexpr int32 kLastCursorResource = 422;
int16 LoadCursorTable(int32 firstId, int32 lastId);
// Null without a table or outside 0 .. count - 1.
CursorHandle GetTableCursor(int32 index);
int16 CursorTableCount();
void FreeCursorTable();

// True: this system behaves as the NT family does. There is no build number to give (0).
bool IsWindowsNT(uint32* build);

// The file's version information as text: kind 0 the version "%d.%d.%d", 1 the legal notice,
// 2 the private build text, other kinds nothing. The text is cleared (size bytes), cut to fit
// (at most 512 characters) and always terminated. 1 when the file has no version information.
int16 ReadVersionInfo(const char* path, char* text, int32 size, int16 kind);
void FormatVersionInfo(const plat::FileVersionInfo& info, char* text, int32 size, int16 kind);

// The error box for a web address that did not open, with the reason for the result.
void ReportHyperlinkError(int32 code);
// "Unable to open hyperlink:\n\n" and the reason.
std::string HyperlinkErrorText(int32 code);
