#pragma once
// Command, string and window ids the framework itself handles or offers. Every command keeps
// its numeric id, so menus, accelerators and handler tables can name them by number as well.
#include "platform/Types.h"

namespace FwId {

// Strings.
inline constexpr uint32 AppTitle = 57344;     // the application's title and profile name
inline constexpr uint32 IdleMessage = 57345;  // the status bar's message pane at rest

// File menu.
inline constexpr uint32 FileNew = 57600;
inline constexpr uint32 FileOpen = 57601;
inline constexpr uint32 FileClose = 57602;
inline constexpr uint32 FileSave = 57603;
inline constexpr uint32 FileSaveAs = 57604;
inline constexpr uint32 FilePageSetup = 57605;
inline constexpr uint32 FilePrintSetup = 57606;
inline constexpr uint32 FilePrint = 57607;
inline constexpr uint32 FilePrintDirect = 57608;
inline constexpr uint32 FilePrintPreview = 57609;
inline constexpr uint32 FileMruFirst = 57616; // recent files 1 to 16
inline constexpr uint32 FileMruLast = 57631;

// Edit menu.
inline constexpr uint32 EditClear = 57632;
inline constexpr uint32 EditCopy = 57634;
inline constexpr uint32 EditCut = 57635;
inline constexpr uint32 EditFind = 57636;
inline constexpr uint32 EditPaste = 57637;
inline constexpr uint32 EditSelectAll = 57642;
inline constexpr uint32 EditUndo = 57643;
inline constexpr uint32 EditRedo = 57644;

// Window menu.
inline constexpr uint32 WindowNew = 57648;
inline constexpr uint32 WindowArrange = 57649;
inline constexpr uint32 WindowCascade = 57650;
inline constexpr uint32 WindowTileHorz = 57651;
inline constexpr uint32 WindowTileVert = 57652;

// Application and help.
inline constexpr uint32 AppAbout = 57664;
inline constexpr uint32 AppExit = 57665;
inline constexpr uint32 HelpIndex = 57666;
inline constexpr uint32 HelpFinder = 57667;
inline constexpr uint32 HelpUsing = 57668;
inline constexpr uint32 ContextHelp = 57669;
inline constexpr uint32 Help = 57670;
inline constexpr uint32 DefaultHelp = 57671;

// Status bar indicators and bars.
inline constexpr uint32 IndicatorCaps = 59137;
inline constexpr uint32 IndicatorNum = 59138;
inline constexpr uint32 IndicatorScroll = 59139;
inline constexpr uint32 ViewToolbar = 59392;
inline constexpr uint32 ViewStatusBar = 59393;
inline constexpr uint32 StatusBar = 59393; // the status bar's own window id

// The id a menu reports for an item that opens a popup.
inline constexpr uint32 PopupItem = 0xFFFFFFFFu;

// Framework strings (resources/strings/framework.txt).
inline constexpr uint32 StrOpen = 61440;
inline constexpr uint32 StrSaveAs = 61441;
inline constexpr uint32 StrAllFilter = 61442;
inline constexpr uint32 StrUntitled = 61443;
inline constexpr uint32 StrAskToSave = 61700;
inline constexpr uint32 StrFailedToOpen = 61701;
inline constexpr uint32 StrFailedToSave = 61702;
inline constexpr uint32 StrRecentFileEmpty = 61703;
inline constexpr uint32 StrTooManyDocuments = 61704;

} // namespace FwId
