#pragma once
// Runs the print dialog for a print request: the application's printer (the default printer's
// set-up when it has none yet) is offered, the request's copies (1 when it holds none) and its
// first label position and database. On OK the request gets the printer's context, the range
// (0 and 0 for All, which the print run takes as the whole range) and the copies, and the
// chosen printer becomes the application's. Every copy is printed by the program itself.
#include "dialogs/PrintDoc.h"

// The request of the print dialog that runs (after it closed: the last one).
extern PrintRequest* PrintDialogRequest;

// 1 (OK) with the request filled; 0 without any printer (nothing shown); another value when
// the dialog was cancelled or the chosen printer could not be opened.
int RunPrintDialog(PrintRequest& request);
