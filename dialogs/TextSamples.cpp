/*
 * Paints a one-line text sample from pointers it only borrows. SetValues stores them, and each
 * Draw reads through them again, so a changed record shows at the next paint without another
 * SetValues. Draw fills the background, replaces mixed or absent settings with defaults, builds
 * the font, and measures the text with that font selected before it places the baseline. The
 * baseline and text height it used stay in members for later readers.
 */
#include "dialogs/TextSamples.h"

#include "document/ColorTable.h"
#include "document/FontArray.h"
#include "document/LabelPrefs.h"
#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/SlotText.h"
#include "platform/SysColors.h"

#include <algorithm>

void CPreviewCharInfo::SetValues(const CharDialogDocument* document, const CharInfoValues* values,
                                 const std::string* text, CFontArray* faces)
{
    document_ = document;
    values_ = values;
    text_ = text;
    faces_ = faces;
}

void CPreviewCharInfo::Draw(plat::Dc& dc, const plat::Rect& client)
{
    const plat::HBrush window = dc.CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOW));
    dc.FillRect(client, window);
    plat::DeleteObject(window);
    if (!values_ || !text_) return;
    const CharInfoValues& v = *values_;
    static const LabelDefaults kBuiltIn;
    const LabelDefaults& prefs = document_ && document_->textPrefs ? *document_->textPrefs : kBuiltIn;
    static const ColorTable kDefaultColors;
    const ColorTable& colors = document_ && document_->colors ? *document_->colors : kDefaultColors;

    const int32 colorIndex = IsMixedCharValue(v.color) ? 15 : v.color;
    const int32 shade = IsMixedCharValue(v.shade) ? 100 : v.shade;
    const plat::ColorRef color = colors.GetShadedColor(colorIndex, shade);

    // The face of the record (the first face when it holds none), its name included, so the
    // sample shows the face that will be applied.
    plat::LogFont lf{};
    if (faces_) {
        // An invalid face index falls back to 0. The name is written only when both lookups
        // succeed.
        const int32 face = faces_->IsValidIndex(v.font) ? v.font : 0;
        std::string name;
        if (faces_->GetLogFont(face, 0, lf) && faces_->GetFaceName(face, name))
            plat::SetSlotText(lf.faceName, sizeof lf.faceName, name);
    }
    const int32 points = IsMixedCharValue(v.size) ? 12 : std::clamp<int32>(v.size, kCharSizeMin, kCharSizeMax);
    // At 96 pixels per inch, 10 points give 13.33, truncated to 13. Small caps at 80 percent then
    // make that 10.
    int32 height = int32(dc.GetDeviceCaps(plat::LOGPIXELSY) / 72.0 * points);
    std::string text = *text_;
    if (v.smallCaps) {
        height = int32(height * (std::clamp(prefs.smallCapsPercent, 1, 100) / 100.0));
        text = plat::ToUpper1252(text);
    }
    // A small percent can truncate the height to 0, which GDI takes as a request for a default
    // size.
    lf.height = std::max(height, 1);
    lf.weight = v.bold ? plat::FW_BOLD : plat::FW_NORMAL;
    lf.italic = v.italic ? 1 : 0;
    lf.underline = v.underlined ? 1 : 0;

    const plat::HFont font = dc.CreateFontIndirect(lf);
    const plat::HPen pen = dc.CreatePen(plat::PS_SOLID, 1, plat::kBlack);
    const plat::HFont oldFont = dc.SelectObject(font);
    const plat::HPen oldPen = dc.SelectObject(pen);
    const plat::ColorRef oldColor = dc.SetTextColor(color);
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const uint32 oldAlign = dc.SetTextAlign(plat::TA_BASELINE | plat::TA_CENTER);

    plat::Size extent;
    plat::TextMetric metrics;
    dc.GetTextExtentPoint(text.data(), int32(text.size()), extent);
    dc.GetTextMetrics(metrics);
    const int32 width = client.right - client.left;
    // The centred text box's top plus the ascent: a pane 60 high from 0, with text 20 high and
    // ascent 16, gives 20 + 16 = 36.
    const int32 y = client.top + (client.bottom - client.top - extent.cy) / 2 + metrics.ascent;
    dc.MoveTo(10, y);
    dc.LineTo(width - 10, y);
    int32 offset = 0;
    // y grows downwards, so a subscript adds: 25 percent of a height of 20 lowers the text by 5.
    // Subscript wins if both are set.
    if (v.subscript) offset = int32(prefs.subscriptPercent / 100.0 * extent.cy);
    else if (v.superscript) offset = -int32(prefs.superscriptPercent / 100.0 * extent.cy);
    dc.TextOut(width / 2, y + offset, text);
    baseline_ = y;
    textHeight_ = extent.cy;

    // The old pen and font go back first, because a GDI object must not be deleted while it is
    // selected.
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
    plat::DeleteObject(pen);
    plat::DeleteObject(font);
}
