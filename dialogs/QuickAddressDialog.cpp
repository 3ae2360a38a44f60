#include "dialogs/QuickAddressDialog.h"

#include "database/DatabaseFieldTable.h"
#include "dialogs/AttributeDialog.h"
#include "dialogs/SheetPreview.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "platform/SlotText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr plat::ColorRef kBlue = plat::Rgb(0, 0, 255);
constexpr plat::ColorRef kWhite = plat::Rgb(255, 255, 255);
constexpr char kPaneBarcodeData[] = "12345678912";
constexpr int32 kFontHeight = 13;
constexpr int32 kClipInset = 3;
constexpr int32 kTextInset = 10;
// The sample symbol's pixels.
constexpr int32 kTallBar = 5;
constexpr int32 kShortBar = 2;
constexpr int32 kBarPitch = 2;
constexpr int32 kFrameBarGap = 3;
constexpr int32 kBarsPerDigit = 5;

// The tall (true) and short bars of the POSTNET symbol of `data`, frame bars and check digit
// included, in the library's order.
std::vector<bool> PostnetBars(plat::Dc& dc, const char* data)
{
    BarcodeSpec spec;
    spec.type = kBarcodePostnet;
    SetBarcodeData(spec, data);
    BarcodeElements elements;
    std::vector<bool> bars;
    if (!LayoutBarcode(dc, spec, 1, 1, elements)) return bars;
    int32 tallest = 0;
    int32 shortest = INT32_MAX;
    for (const BarcodeElement& e : elements.items) {
        if (e.kind != BarcodeElement::kBar) continue;
        tallest = std::max(tallest, std::abs(e.height));
        shortest = std::min(shortest, std::abs(e.height));
    }
    for (const BarcodeElement& e : elements.items)
        if (e.kind == BarcodeElement::kBar) bars.push_back(std::abs(e.height) * 2 > tallest + shortest);
    return bars;
}

void DrawSampleBar(plat::Dc& dc, int32 x, int32 top, bool tall)
{
    dc.MoveTo(x, tall ? top : top + kTallBar - kShortBar);
    dc.LineTo(x, top + kTallBar);
}

// The symbol at the top-left corner: a frame bar, the digits 3 pixels further (each five bars
// and one extra pixel), then the closing frame bar.
void DrawSampleSymbol(plat::Dc& dc, int32 left, int32 top)
{
    const std::vector<bool> bars = PostnetBars(dc, kPaneBarcodeData);
    if (bars.size() < 2) return;
    DrawSampleBar(dc, left, top, bars.front());
    int32 x = left + kFrameBarGap;
    const size_t digitBars = bars.size() - 2;
    for (size_t i = 0; i < digitBars; ++i) {
        DrawSampleBar(dc, x + int32(i % kBarsPerDigit) * kBarPitch, top, bars[i + 1]);
        if (i % kBarsPerDigit == kBarsPerDigit - 1) x += kBarsPerDigit * kBarPitch + 1;
    }
    DrawSampleBar(dc, x, top, bars.back());
}

} // namespace

int32& QuickAddressFlag(QuickAddressOptions& o, int index)
{
    static int32 none = 0;
    if (index == 0) return o.closeUpSpace;
    if (index == 1) return o.closeUpLines;
    if (index >= 2 && index < 2 + kAddressFieldCount) return o.include[size_t(index - 2)];
    if (index >= 11 && index < 11 + kAddressFieldCount) return o.newLine[size_t(index - 11)];
    if (index == 20) return o.reserved80;
    if (index == 21) return o.reserved84;
    if (index == 22) return o.printBarcode;
    none = 0;
    return none;
}

QuickAddressOptions CQAPane::Zeroed()
{
    QuickAddressOptions o;
    for (int i = 0; i < kQuickAddressFlagCount; ++i) QuickAddressFlag(o, i) = 0;
    return o;
}

void CQAPane::Draw(plat::Dc& dc, const plat::Rect& client)
{
    const plat::HBrush white = dc.CreateSolidBrush(kWhite);
    dc.FillRect(client, white);
    const plat::HPen pen = dc.CreatePen(plat::PS_SOLID, 1, kBlue);
    plat::LogFont lf{};
    lf.height = kFontHeight;
    lf.weight = plat::FW_NORMAL;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, "Arial");
    const plat::HFont font = dc.CreateFontIndirect(lf);

    const int32 saved = dc.SaveDC();
    dc.IntersectClipRect(client.left + kClipInset, client.top + kClipInset, client.right - kClipInset,
                         client.bottom - kClipInset);
    dc.SelectObject(pen);
    dc.SelectObject(white);
    dc.SelectObject(font);
    dc.SetTextColor(kBlue);
    dc.SetBkColor(kWhite);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);

    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    lineHeight_ = tm.ascent + tm.descent + tm.externalLeading;
    textLeft_ = client.left + kTextInset;
    textTop_ = client.top + kTextInset;
    if (options_.printBarcode != 0) {
        DrawSampleSymbol(dc, textLeft_, textTop_);
        textTop_ += kBarcodeGap;
    }
    for (int i = 0; i < kAddressFieldCount; ++i) {
        std::string name;
        GetFieldDisplayName(kAddressFields[size_t(i)], name, true, true);
        texts_[size_t(i)] = name + " ";
    }
    layout_ = LayOutAddressBlock(options_, texts_, [&](const std::string& t) {
        plat::Size extent{};
        dc.GetTextExtentPoint(t.data(), int32(t.size()), extent);
        return int64(extent.cx);
    });
    for (int i = 0; i < kAddressFieldCount; ++i) {
        const int32 line = layout_.line[size_t(i)];
        if (line < 0) continue;
        dc.TextOut(plat::ClampToInt32(textLeft_ + layout_.x[size_t(i)]), textTop_ + line * lineHeight_,
                   texts_[size_t(i)]);
    }

    dc.RestoreDC(saved);
    plat::DeleteObject(font);
    plat::DeleteObject(pen);
    plat::DeleteObject(white);
}

// ---- the dialog

namespace {

const char* const kFieldBoxNames[kAddressFieldCount] = {"Salutation", "First Name", "Last Name", "Title",   "Company",
                                                        "Street",     "City",       "State",     "Zip Code"};

QCheckBox* NewBox(QWidget* parent, const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    FwSetControlId(box, id);
    return box;
}

// The box of flag 0-19 or 22.
int BoxIdOfFlag(int flag)
{
    if (flag >= 0 && flag < int(CDlgQuickAdress::kFlagBoxIds.size())) return CDlgQuickAdress::kFlagBoxIds[size_t(flag)];
    return flag == CDlgQuickAdress::kPrintBarcodeFlag ? CDlgQuickAdress::IdPrintBarcode : 0;
}

} // namespace

CDlgQuickAdress::CDlgQuickAdress(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Quick Address Settings"));
    values = CQAPane::Zeroed();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kAddressFieldCount; ++i) {
        grid->addWidget(NewBox(this, kFieldBoxNames[i], BoxIdOfFlag(2 + i)), i, 0);
        grid->addWidget(NewBox(this, "New Line", BoxIdOfFlag(11 + i)), i, 1);
    }
    layout->addLayout(grid);
    layout->addWidget(NewBox(this, "Eliminate blank space between fields.", BoxIdOfFlag(0)));
    layout->addWidget(NewBox(this, "Eliminate Blank Lines.", BoxIdOfFlag(1)));
    layout->addWidget(NewBox(this, "Print Barcode.", IdPrintBarcode));

    auto* place = new QFrame(this);
    place->setFrameShape(QFrame::StyledPanel);
    place->setFixedSize(360, 130);
    FwSetControlId(place, IdPane);
    layout->addWidget(place, 0, Qt::AlignHCenter);
    pane_ = new CQAPane;
    PlaceOverPlaceholder(pane_, place);
    FwAddOkCancel(this, layout);

    for (int flag = 0; flag < kQuickAddressFlagCount; ++flag)
        if (QCheckBox* box = BoxOfFlag(flag)) connect(box, &QCheckBox::clicked, this, [this] { OnUpdate(); });
}

CDlgQuickAdress::~CDlgQuickAdress() = default;

QCheckBox* CDlgQuickAdress::BoxOfFlag(int flag) const
{
    const int id = BoxIdOfFlag(flag);
    return id ? FwControl<QCheckBox>(this, id) : nullptr;
}

bool CDlgQuickAdress::OnInitDialog()
{
    for (int flag = 0; flag < kQuickAddressFlagCount; ++flag)
        if (QCheckBox* box = BoxOfFlag(flag)) box->setChecked(QuickAddressFlag(values, flag) != 0);
    OnUpdate();
    return true;
}

void CDlgQuickAdress::ReadBoxes()
{
    for (int flag = 0; flag < kQuickAddressFlagCount; ++flag)
        if (QCheckBox* box = BoxOfFlag(flag)) QuickAddressFlag(values, flag) = box->isChecked() ? 1 : 0;
}

void CDlgQuickAdress::ApplyEnabling()
{
    for (int i = 0; i < kAddressFieldCount; ++i) {
        QCheckBox* field = BoxOfFlag(2 + i);
        QCheckBox* newLine = BoxOfFlag(11 + i);
        if (field && newLine) newLine->setEnabled(field->isChecked());
    }
}

void CDlgQuickAdress::OnUpdate()
{
    ReadBoxes();
    pane_->SetOptions(values);
    pane_->Refresh();
    ApplyEnabling();
}

void CDlgQuickAdress::OnOK()
{
    ReadBoxes();
    EndDialog(IdOk);
}

int RunQuickAddressDialog(QuickAddressOptions& options, QWidget* parent)
{
    CDlgQuickAdress dialog(parent);
    return RunAttributeDialog(dialog, options);
}
