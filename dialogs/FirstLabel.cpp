/*
 * Puts a sheet preview over a placeholder frame, so request must be set before OnInitDialog, which
 * takes the page and the starting cell from it, and OnOK reads the picked cell back.
 */
#include "dialogs/FirstLabel.h"

#include "controls/AppServices.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/SheetPreview.h"

#include <QLabel>
#include <QVBoxLayout>

CDlgFirstLabel::CDlgFirstLabel(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("First Label"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose the first label to be printed"), this));
    frame_ = NewPreviewPlaceholder(this, IdPreviewFrame);
    layout->addWidget(frame_, 1);
    AddOkCancelRow(this, layout);
}

bool CDlgFirstLabel::OnInitDialog()
{
    plat::Size paper;
    plat::Rect printable;
    // Without a request there is no label type, so the printer page is shown and picking is not
    // switched on.
    if (request) Services().labelPrintPage(request->labelType, &paper, &printable);
    else Services().printerPage(&paper, &printable, nullptr, nullptr);
    preview_ = new CPreviewWnd2(frame_);
    PlaceOverPlaceholder(preview_, frame_);
    if (request) preview_->SetFirstLabelPicking(request->labelType, request->firstLabelColumn, request->firstLabelRow);
    // The printable rectangle is given on the paper, whose corner is the sheet's.
    preview_->SetPageMetrics(paper.cx, paper.cy, printable);
    return true;
}

void CDlgFirstLabel::OnOK()
{
    // preview_ is null until OnInitDialog has run.
    if (request && preview_) preview_->GetFirstLabel(&request->firstLabelColumn, &request->firstLabelRow);
    EndDialog(IdOk);
}
