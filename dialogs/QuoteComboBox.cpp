#include "dialogs/QuoteComboBox.h"

#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/ResBitmap.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwOwnerDrawCombo.h"
#include "support/DcSavers.h"

#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The pairs the strip shows, in its order (Windows-1252).
constexpr const char* kEntryTexts[CQuoteComboBox::kEntryCount] = {
    "\x93 \x94", "\x94 \x94", "\x84 \x93", "<< >>", ">> <<", "( )", "[ ]", "{ }",
};

class QuoteItemDelegate final : public QStyledItemDelegate {
public:
    explicit QuoteItemDelegate(CQuoteComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FwPaintOwnerDrawnRow(*painter, option, index, [this](const FwDrawItemInfo& info) { combo_->DrawItem(info); });
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        int32 w = 0, h = 0;
        combo_->MeasureItem(w, h);
        return {w, h};
    }

private:
    CQuoteComboBox* combo_;
};

} // namespace

CQuoteComboBox::CQuoteComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new QuoteItemDelegate(this));
}

CQuoteComboBox::~CQuoteComboBox() { FreeStrip(); }

void CQuoteComboBox::FreeStrip()
{
    if (strip_) plat::DeleteObject(strip_);
    strip_ = {};
}

bool CQuoteComboBox::Init(uint32 bitmap, int32 count, int32 width, int32 height)
{
    FreeStrip();
    strip_ = plat::LoadResBitmap(bitmap);
    count_ = std::max(count, 0);
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    clear();
    for (int32 i = 0; i < count_; ++i)
        addItem(i < kEntryCount ? plat::FromCp1252(kEntryTexts[i]) : QString::number(i));
    return bool(strip_);
}

void CQuoteComboBox::MeasureItem(int32& width, int32& height) const
{
    width = width_;
    height = height_;
}

void CQuoteComboBox::DrawItem(const FwDrawItemInfo& info) const
{
    if (!info.dc) return;
    plat::Dc& dc = *info.dc;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    const bool greyed = (info.itemState & ODS_GRAYED) != 0;
    const plat::ColorRef highlight = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
    const plat::ColorRef window = plat::GetSysColor(plat::COLOR_WINDOW);
    {
        CBrushSaver brush(dc);
        const plat::ColorRef back = selected ? highlight : window;
        // Greyed: the 0xAA/0x55 checker of the highlight and the window colour.
        if (greyed)
            brush.SetFill(highlight, window, 0, 1 | 2 | 0x10);
        else
            brush.SetFill(back, back, 0, 1 | 2 | 4);
        const plat::Rect& r = info.rect;
        dc.PatBlt(r.left, r.top, r.Width(), r.Height(), plat::PATCOPY);

        const int32 index = int32(info.itemId);
        plat::BitmapInfo strip;
        if (strip_ && index >= 0 && index < count_ && plat::GetObject(strip_, strip)) {
            const int32 sourceTop = index * height_;
            const int32 w = std::min(width_, strip.width);
            const int32 h = std::min(height_, strip.height - sourceTop);
            auto memory = plat::Dc::CreateCompatible(&dc);
            if (memory && w > 0 && h > 0) {
                const plat::HBitmap previous = memory->SelectObject(strip_);
                const int32 top = r.top + std::max(0, (r.Height() - h) / 2);
                dc.BitBlt(r.left + kPictureLeft, top, w, h, memory.get(), 0, sourceTop,
                          selected ? plat::MERGEPAINT : plat::SRCAND);
                memory->SelectObject(previous);
            }
        }
    }
    if (info.itemState & ODS_FOCUS) dc.DrawFocusRect(info.rect);
}

void CQuoteComboBox::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    uint32 state = hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u;
    if (!isEnabled()) state = ODS_GRAYED | ODS_DISABLED;
    FwPaintOwnerDrawnCombo(*this, option, state, [this](const FwDrawItemInfo& info) { DrawItem(info); });
}
