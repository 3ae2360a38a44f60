#pragma once
// Runs the print dialog for a print request: the application's printer (the default printer's
// set-up when it has none yet) is offered, the request's copies (1 when it holds none) and its
// first label position and database. On OK the request gets the printer's context, the range
// (0 and 0 for All, which the print run takes as the whole range) and the copies, and the
// chosen printer becomes the application's. Every copy is printed by the program itself. The PDF
// printer (or a queue printing to a file) writes the file named in the dialog, else the
// request's pdfFile, which the dialog shows; the PDF printer prints on the label type's sheet
// until the user chooses a paper in Page Setup.
#include "document/PrintDoc.h"
#include "platform/PrinterSetup.h"

#include <QPageLayout>

// The request of the print dialog that runs (after it closed: the last one).
extern PrintRequest* PrintDialogRequest;

// The PDF printer's page for a label type: the paper of its stock (LabelTypeSheet, Letter or A4),
// upright, with no margins.
QPageLayout LabelSheetLayout(const TLabel_2& label);
// True when a print through this set-up goes on the label type's sheet (LabelSheetLayout): the
// PDF printer with no paper chosen in Page Setup.
bool PrintsOnLabelSheet(const plat::PrinterSetup& setup);

// 1 (OK) with the request filled; 0 without any printer (nothing shown); another value when
// the dialog was cancelled or the chosen printer could not be opened.
int RunPrintDialog(PrintRequest& request);
