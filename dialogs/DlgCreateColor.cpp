#include "dialogs/DlgCreateColor.h"

#include "platform/Cp1252.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWellsPerRow = 8;
// The well stands this far inside its frame on every side; the band between is the ring.
constexpr int kRingWidth = 2;

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    FwSetControlId(b, id);
    b->setAutoDefault(false);
    return b;
}

} // namespace

CDlgCreateColor::CDlgCreateColor(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Create Color"));
    auto* top = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int32 i = 0; i < ColorTable::kEntryCount; ++i) {
        auto* frame = new QFrame(this);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setFixedSize(40, 30);
        FwSetControlId(frame, IdFirstFrame + i);
        frame->installEventFilter(this);
        frames_[i] = frame;
        grid->addWidget(frame, i / kWellsPerRow, i % kWellsPerRow);
    }
    top->addLayout(grid);

    auto* nameRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Color Name :"), this);
    nameEdit_ = new QLineEdit(this);
    FwSetControlId(nameEdit_, IdName);
    nameEdit_->setMaxLength(kNameLimit);
    nameEdit_->installEventFilter(this);
    label->setBuddy(nameEdit_);
    nameRow->addWidget(label);
    nameRow->addWidget(nameEdit_, 1);
    top->addLayout(nameRow);

    auto* buttons = new QHBoxLayout;
    QPushButton* setColor = Button(this, IdSetColor, "Set Color");
    QPushButton* resetColor = Button(this, IdResetColor, "Reset Color");
    QPushButton* resetAll = Button(this, IdResetAll, "Reset All");
    QPushButton* ok = Button(this, IdOk, "OK");
    QPushButton* cancel = Button(this, IdCancel, "Cancel");
    ok->setDefault(true);
    for (QPushButton* b : {setColor, resetColor, resetAll}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(setColor, &QPushButton::clicked, this, [this] { OnSetColor(); });
    connect(resetColor, &QPushButton::clicked, this, [this] { OnResetColor(); });
    connect(resetAll, &QPushButton::clicked, this, [this] { OnResetAll(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlgCreateColor::OnInitDialog()
{
    // The edit opens on the current entry's name: leaving it unchanged then writes that name
    // back instead of blanking the entry.
    nameText_ = std::string(working_.Name(current_));
    ShowName();
    for (int32 i = 0; i < ColorTable::kEntryCount; ++i) {
        auto* well = new CColorPane(frames_[i]);
        FwSetControlId(well, IdFirstWell + i);
        well->setGeometry(frames_[i]->rect().adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth));
        well->SetColor(working_.Entry(i).color);
        connect(well, &CColorPane::Selected, this, [this](CColorPane* p) { OnWellSelected(p); });
        connect(well, &CColorPane::ChangedColor, this,
                [this](CColorPane* p, plat::ColorRef c) { OnWellChangedColor(p, c); });
        well->show();
        wells_[i] = well;
    }
    return true;
}

void CDlgCreateColor::OnOK()
{
    StoreName(); // what was typed last counts even when the edit still has the focus
    FwDialog::OnOK();
}

int32 CDlgCreateColor::WellIndex(const CColorPane* pane) const
{
    for (int32 i = 0; i < ColorTable::kEntryCount; ++i)
        if (wells_[i] && wells_[i] == pane) return i;
    return -1;
}

void CDlgCreateColor::ShowName()
{
    nameText_ = std::string(working_.Name(current_));
    nameEdit_->setText(plat::FromCp1252(nameText_));
}

void CDlgCreateColor::StoreName()
{
    nameText_ = plat::ToCp1252(nameEdit_->text());
    working_.SetName(current_, nameText_);
}

void CDlgCreateColor::OnWellSelected(CColorPane* pane)
{
    const int32 i = WellIndex(pane);
    if (i < 0) return;
    current_ = i;
    ShowName();
}

void CDlgCreateColor::OnWellChangedColor(CColorPane* pane, plat::ColorRef color)
{
    const int32 i = WellIndex(pane);
    if (i < 0) return;
    working_.SetColor(i, color);
    current_ = i;
    ShowName();
}

void CDlgCreateColor::OnSetColor()
{
    plat::ColorRef c = working_.Entry(current_).color;
    if (!ChooseColorValue(this, c)) return;
    working_.SetColor(current_, c);
    if (CColorPane* w = Well(current_)) {
        w->SetColor(c);
        w->repaint();
    }
}

void CDlgCreateColor::OnResetColor()
{
    working_.SetColor(current_, initial_.Entry(current_).color);
    working_.SetName(current_, initial_.Name(current_));
    if (CColorPane* w = Well(current_)) {
        w->SetColor(working_.Entry(current_).color);
        w->repaint();
    }
    ShowName();
}

void CDlgCreateColor::OnResetAll()
{
    working_.CopyFrom(initial_);
    for (int32 i = 0; i < ColorTable::kEntryCount; ++i)
        if (wells_[i]) {
            wells_[i]->SetColor(working_.Entry(i).color);
            wells_[i]->repaint();
        }
    ShowName();
}

bool CDlgCreateColor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameEdit_ && event->type() == QEvent::FocusOut) {
        StoreName();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A release on a frame is one on the ring around its well: it counts as a click there.
        for (int32 i = 0; i < ColorTable::kEntryCount; ++i)
            if (watched == frames_[i] && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && wells_[i]) {
                wells_[i]->setFocus(Qt::MouseFocusReason);
                return true;
            }
    }
    return FwDialog::eventFilter(watched, event);
}
