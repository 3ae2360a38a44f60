#include "document/FrameTextHost.h"

#include "app/LabelsView.h"
#include "document/FText.h"
#include "document/CurrPageMng.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"

CFText* FrameTextHost::BoxOf(const TextBoxLink* box) const
{
    // Every box the engine is given is a text frame.
    return const_cast<CFText*>(dynamic_cast<const CFText*>(box));
}

bool FrameTextHost::IsStorySelected() const
{
    return frames_->Stories() && frames_->Stories()->IsStorySelected();
}

TextBoxLink* FrameTextHost::ActiveTextBox() const { return CFText::EditedBox(); }

void FrameTextHost::GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const
{
    *start = StoryPosition();
    *end = StoryPosition();
    if (box) frames_->GetBoxTextRange(box->FrameId(), start, end);
}

TextLineTable* FrameTextHost::LineTableOf(const TextBoxLink* box) const
{
    CFText* t = BoxOf(box);
    return t ? &t->Lines() : nullptr;
}

uint8 FrameTextHost::FlowOptionOf(const TextBoxLink* box) const
{
    const CFText* t = BoxOf(box);
    return t ? t->Placement().runaroundOff : 0;
}

plat::Rect FrameTextHost::BoxBounds(const TextBoxLink* box) const
{
    plat::Rect r;
    if (CFText* t = BoxOf(box)) t->GetBounds(&r, 0, false);
    return r;
}

plat::Dc* FrameTextHost::DrawingContext() const
{
    if (dc_) return dc_;
    CLabelsDoc* doc = frames_->Document();
    return doc && doc->View() ? &doc->View()->CurrentDc() : nullptr;
}

void FrameTextHost::RegionToLogical(plat::HRgn region, plat::Dc& dc) const
{
    (void)dc;
    CLabelsDoc* doc = frames_->Document();
    if (doc && doc->View()) doc->View()->RegionToLogical(region);
}

void FrameTextHost::RegionToDevice(plat::HRgn region, plat::Dc& dc) const
{
    (void)dc;
    CLabelsDoc* doc = frames_->Document();
    if (doc && doc->View()) doc->View()->RegionToDevice(region);
}

int32 FrameTextHost::DocToScreenValue(int32 value) const
{
    CLabelsDoc* doc = frames_->Document();
    return doc ? doc->DocToScreenValue(value) : value;
}

plat::Point FrameTextHost::DocToScreenPoint(plat::Point point) const
{
    if (CLabelsDoc* doc = frames_->Document()) doc->DocToScreenPoint(&point);
    return point;
}

plat::Rect FrameTextHost::DocToScreenRect(const plat::Rect& rect) const
{
    plat::Rect r = rect;
    if (CLabelsDoc* doc = frames_->Document()) doc->DocToScreenRect(&r);
    return r;
}

void FrameTextHost::GetZoom(int32* numerator, int32* denominator) const
{
    *numerator = 1;
    *denominator = 1;
    CLabelsDoc* doc = frames_->Document();
    if (!doc || !doc->CurrPageMng()) return;
    int16 n = 1, d = 1, level = 0;
    doc->CurrPageMng()->GetZoom(&n, &d, &level);
    *numerator = n;
    *denominator = d;
}

plat::ColorRef FrameTextHost::ShadedColor(int16 colorIndex, int16 shade) const
{
    CLabelsDoc* doc = frames_->Document();
    return doc ? doc->Colors().GetShadedColor(colorIndex, shade) : plat::Rgb(0, 0, 0);
}

void FrameTextHost::SetBoxTextEnd(TextBoxLink* box, const StoryPosition& end)
{
    if (box) frames_->SetBoxTextEnd(box->FrameId(), end);
}

bool FrameTextHost::IsLinked(const TextBoxLink* box) const
{
    const CFText* t = BoxOf(box);
    return t && frames_->IsLinked(t);
}

TextBoxLink* FrameTextHost::FindBoxForTextPosition(TextBoxLink* box, int32 character, int32 paragraph) const
{
    if (!box) return nullptr;
    const uint16 id = frames_->FindBoxForTextPosition(box->FrameId(), StoryPosition{paragraph, character});
    return AsTextBox(frames_->GetFrameById(id));
}

TextBoxLink* FrameTextHost::GetNeighbourBox(const TextBoxLink* box, bool next) const
{
    if (!box) return nullptr;
    const uint16 id = frames_->GetNeighbourBox(next, box->FrameId(), 0);
    return id ? AsTextBox(frames_->GetLoadedFrame(id)) : nullptr;
}

bool FrameTextHost::IsBoxShown(const TextBoxLink* box) const
{
    FrameTableEntry e;
    return box && frames_->GetEntry(box->FrameId(), &e) >= 0 && e.head.Has(kFrameShown);
}

void FrameTextHost::ReflowBox(TextBoxLink* box)
{
    if (box) frames_->ReflowBox(box->FrameId(), false);
}

void FrameTextHost::MarkChainForReflow(TextBoxLink* box)
{
    if (box) frames_->MarkChainForReflow(box->FrameId());
}
