// The text engine's effective attributes of the current paragraph: its style's paragraph block
// with the local overrides laid over it, its tab stops within the text area, and the style a new
// paragraph after it takes.
#include "text/LTxtMng.h"

#include "text/TextEngineHost.h"

// Without a host or a style sheet the Normal style stands in, so callers need not check for
// either.
void CLTxtMng::GetStyleOf(uint32 id, TextStyle* out) const
{
    const CSheet* sheet = mHost ? mHost->StyleSheet() : nullptr;
    if (sheet) sheet->GetStyle(id, out);
    else *out = TextStyle::Normal();
}

void CLTxtMng::GetParagraphAttributes(ParagraphAttributes* out) const
{
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    ParagraphAttributes a = style.paragraph;
    // An override bit replaces just its own field, so a field whose bit is clear keeps the style's
    // value. The relative leading is applied last and wins over an absolute one: a style size of
    // 12 with a delta of 2 gives 14.
    if (mLocalOffset && Record()) {
        const LocalParagraphAttributes local = GetLocalAttributes();
        const uint16 set = local.overrides;
        if (set & kLocalLeftIndent) a.leftIndent = local.leftIndent;
        if (set & kLocalRightIndent) a.rightIndent = local.rightIndent;
        if (set & kLocalFirstIndent) a.firstIndent = local.firstIndent;
        if (set & kLocalSpaceBefore) a.spaceBefore = local.spaceBefore;
        if (set & kLocalSpaceAfter) a.spaceAfter = local.spaceAfter;
        if (set & kLocalKeepTogether) a.keepTogether = local.keepTogether;
        if (set & kLocalKeepWithNext) a.keepWithNext = local.keepWithNext;
        if (set & kLocalAlignment) a.alignment = local.alignment;
        if (set & kLocalLeading) a.leading = local.leading;
        if (set & kLocalLineSpacing) a.lineSpacing = local.lineSpacing;
        // A leading relative to the style's font size.
        if (set & kLocalLeadingDelta) a.leading = int16(style.chars.size + local.leadingDelta);
    }
    // Runs after the overrides, so the host's preference reaches justification set by the style
    // and by the paragraph alike.
    if (a.alignment == kAlignJustify && mHost && mHost->JustifiesAllButLastLine()) a.alignment = kAlignJustifyButLast;
    *out = a;
}

void CLTxtMng::GetTabStops(TabTable* out) const
{
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    TabTable table = style.tabs;
    // The paragraph's own table replaces the style's as a whole; the two are not merged, and an
    // own table without stops leaves the style's in force.
    if (mTabOffset && Record()) {
        const TabTable own = GetOwnTabTable();
        if (own.hasStops) table = own;
    }
    bool any = false;
    for (TabStop& stop : table.stops) {
        // In an area 300 wide a stop at 300 is freed and one at 299 stays. With none left,
        // hasStops drops to 0 and BreakLine turns to default tabs.
        if (stop.InUse() && stop.position >= mTextArea.Width()) stop.position = kFreeTabStop;
        any = any || stop.InUse();
    }
    if (!any) table.hasStops = 0;
    *out = table;
}

uint32 CLTxtMng::GetNextStyleId() const
{
    const CSheet* sheet = mHost ? mHost->StyleSheet() : nullptr;
    TextStyle style;
    if (!sheet || !sheet->GetStyle(StyleId(), &style)) return 0;
    return sheet->FindStyleIdByName(style.nextStyle);
}
