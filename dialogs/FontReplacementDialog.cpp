/*
 * Lets the user change which installed face each missing font is drawn with. OnInitDialog copies
 * the document's font table into work_ and fills both boxes; from then on the handlers read and
 * change only work_, until OnOK copies it back. A row of the replaced box is an index into ids_,
 * which gives the font id that work_ is asked about. A row of the replacing box is used as an
 * index into the installed faces. BuildReplacedList renews the rows, ids_ and the shown
 * replacement together.
 */
#include "dialogs/FontReplacementDialog.h"

#include "dialogs/FontComboBox.h"
#include "document/LabelsDoc.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CDlgFontReplacment::CDlgFontReplacment(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Font Replacment"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The boxes keep the dialog's own font.
    replaced_ = new CFontComboBox(this);
    FwSetControlId(replaced_, IdReplacedFonts);
    replacing_ = new CFontComboBox(this);
    FwSetControlId(replacing_, IdReplacingFonts);
    grid->addWidget(new QLabel(QStringLiteral("Replaced Fonts :"), this), 0, 0);
    grid->addWidget(replaced_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Replacing Fonts :"), this), 1, 0);
    grid->addWidget(replacing_, 1, 1);
    makePermanent_ = new QPushButton(QStringLiteral("Make Permanent"), this);
    FwSetControlId(makePermanent_, IdMakePermanent);
    grid->addWidget(makePermanent_, 2, 1, Qt::AlignLeft);
    layout->addLayout(grid);
    FwAddOkCancel(this, layout);
    // QComboBox emits activated only for the user's own choice, not for setCurrentIndex. So
    // showing a replacement in code never writes it back into work_, and BuildReplacedList has to
    // call OnReplacedFontChosen itself.
    connect(replaced_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnReplacedFontChosen(); });
    connect(replacing_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnReplacingFontChosen(); });
    connect(makePermanent_, &QPushButton::clicked, this, [this] { OnMakePermanent(); });
}

CDlgFontReplacment::~CDlgFontReplacment()
{
    // The box of replaced fonts draws from the dialog's own face list: empty both first.
    replaced_->clear();
    faces_.RemoveAll();
}

void CDlgFontReplacment::SetDocument(CLabelsDoc* document)
{
    document_ = document;
    // Overwrites whatever SetFontTable gave, so a table set that way must come after this call.
    table_ = document ? document->FontTable() : nullptr;
}

int CDlgFontReplacment::DoModal()
{
    if (!document_ || !table_) return IdCancel;
    return FwDialog::DoModal();
}

bool CDlgFontReplacment::OnInitDialog()
{
    replacing_->Init(&Installed(), CFontComboBox::kTrueTypeMark, CFontComboBox::kTrueTypeMask,
                     CFontComboBox::kDeviceMark, CFontComboBox::kDeviceMask);
    replacing_->Fill();
    // Must precede BuildReplacedList, which lists what work_ holds.
    if (table_) work_.CopyFrom(*table_);
    replaced_->Init(&faces_, CFontComboBox::kTrueTypeMark, CFontComboBox::kTrueTypeMask, CFontComboBox::kDeviceMark,
                    CFontComboBox::kDeviceMask);
    BuildReplacedList();
    return true;
}

void CDlgFontReplacment::BuildReplacedList()
{
    // Read before the box is refilled; -1 for no selection counts as row 0. If row 2 of 3 was
    // selected and two rows remain, min(2, 1) selects row 1, the new last one.
    const int remembered = std::max(0, replaced_->currentIndex());
    ids_.clear();
    faces_.RemoveAll();
    // The map runs in id order, so a document always lists its fonts alike.
    for (const auto& entry : work_.Replacements()) {
        FontRecord own;
        // Skipped before either list grows, so faces_ and ids_ stay in step.
        if (!work_.GetEntryRecord(entry.first, own, true)) continue; // not listed
        faces_.AddFace(plat::SlotText(own.faceName), own.pitchAndFamily, own.emSize, own.fontType, false);
        ids_.push_back(entry.first);
    }
    replaced_->Fill();
    const bool any = !ids_.empty();
    replacing_->setEnabled(any);
    replaced_->setEnabled(any);
    makePermanent_->setEnabled(any);
    if (!any) {
        // OnReplacedFontChosen returns early without a row, so the old replacement is cleared
        // here.
        replacing_->setCurrentIndex(-1);
        return;
    }
    replaced_->setCurrentIndex(std::min(remembered, int(ids_.size()) - 1));
    OnReplacedFontChosen();
}

void CDlgFontReplacment::OnReplacedFontChosen()
{
    const int selected = replaced_->currentIndex();
    if (selected < 0 || selected >= int(ids_.size())) return;
    FontRecord drawnWith;
    // Stays -1 when work_ has no record for the id, which leaves the replacing box without a
    // selection.
    int face = -1;
    if (work_.GetFontRecord(ids_[size_t(selected)], drawnWith))
        face = Installed().FindFace(plat::SlotText(drawnWith.faceName), drawnWith.fontType);
    replacing_->setCurrentIndex(face);
}

void CDlgFontReplacment::OnReplacingFontChosen()
{
    const int selected = replaced_->currentIndex();
    const int face = replacing_->currentIndex();
    if (selected < 0 || selected >= int(ids_.size()) || face < 0) return;
    const int32 id = ids_[size_t(selected)];
    FontRecord original, chosen;
    if (!work_.GetEntryRecord(id, original, true)) return;
    // The chosen face is asked for in the character set of the font it replaces, taken from that
    // font's own record.
    if (!Installed().GetFontRecord(face, original.charSet, chosen)) return;
    work_.SetReplacement(id, chosen);
}

void CDlgFontReplacment::OnMakePermanent()
{
    const int selected = replaced_->currentIndex();
    if (selected < 0 || selected >= int(ids_.size())) return;
    work_.MakePermanent(ids_[size_t(selected)]);
    // The rows may no longer match ids_ after the change, so both are built again.
    BuildReplacedList();
}

void CDlgFontReplacment::OnOK()
{
    if (table_) table_->CopyFrom(work_);
    EndDialog(IdOk);
}
