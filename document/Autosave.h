#pragma once
// Timed autosave of label documents: one window-less thread timer per document, found again
// through a process-wide table of kAutosaveSlots {timer id, document} pairs. A timer runs the
// document's ordinary Save. It is a document timer (FwSetDocumentTimer): a save never comes
// while a dialog, a message box, a file chooser or a menu is open, so it cannot take changes
// the user is about to decline nor release the page a dialog works on; the tick that waited
// comes once after. A document without a file is never saved from a timer (no file
// dialog may open on its own), and a timer that finds no free slot is not kept.
//
// It knows a document by the framework's document base: what a timer needs of it is its file
// name and its Save.
#include "platform/Types.h"

class FwDocument;

inline constexpr int32 kAutosaveSlots = 20;
// The longest period a timer gets: one day.
inline constexpr int64 kMaxAutosavePeriodMs = 24LL * 60 * 60 * 1000;

// Stores the pair in the first free slot; false when all are taken.
bool RegisterAutosaveTimer(uint32 timerId, FwDocument* document);
// Clears every slot with that id.
void UnregisterAutosaveTimer(uint32 timerId);
FwDocument* FindAutosaveDocument(uint32 timerId);
// 0 when the document has no timer.
uint32 FindAutosaveTimer(const FwDocument* document);
// The timer's procedure: the document of the timer saves as the Save command does.
void AutosaveTimerProc(uint32 timerId);
void StopAutosave(FwDocument* document);
// Replaces the document's timer with one of `minutes` (at most a day); 0 minutes or fewer only
// stops it.
void StartAutosave(FwDocument* document, int32 minutes);
// The period of `minutes`, in milliseconds, held at most kMaxAutosavePeriodMs; 0 for none.
uint32 AutosavePeriod(int32 minutes);
