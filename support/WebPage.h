#pragma once
// Opening a web address in the user's browser (or a mailto address in the mail program).
//
// The address is handed to the desktop as one URL and never becomes part of a command line. An
// address without a scheme is taken as a web site ("www.example.com" opens
// "http://www.example.com"); http, https and mailto addresses open; any other scheme is refused.
// The result follows the system's convention: above 32 when the address was opened, 32 or less
// when not, which ReportHyperlinkError explains to the user.
#include "platform/Types.h"

#include <QUrl>

inline constexpr int32 kWebPageOpened = 33;
inline constexpr int32 kWebPageNoAssociation = 31; // refused, or nothing took it

// Show modes of the callers; the browser decides how its window appears.
inline constexpr int32 kShowNormal = 1;
inline constexpr int32 kShow = 5;

// The address is Windows-1252 text.
int32 OpenWebPage(const char* address, int32 showMode);

// The URL OpenWebPage opens for the address; an empty URL when it refuses it.
QUrl WebPageUrl(const char* address);
