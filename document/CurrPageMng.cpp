#include "document/CurrPageMng.h"

#include "document/LabelsDoc.h"
#include "support/AlertMessages.h"

#include <cstring>

namespace {

// "Not Found Page .[CurrPage2Page]"
constexpr int32 kMsgPageNotFound = 1;

} // namespace

CCurrPageMng::CCurrPageMng(CLabelsDoc* document) : document_(document) {}

CCurrPageMng::~CCurrPageMng() = default;

void CCurrPageMng::GetZoom(int16* numerator, int16* denominator, int16* level) const
{
    if (numerator) *numerator = zoom_.numerator;
    if (denominator) *denominator = zoom_.denominator;
    if (level) *level = zoom_.level;
}

void CCurrPageMng::SetZoom(int16 numerator, int16 denominator, int16 level, bool recompute)
{
    previous_ = zoom_;
    zoom_ = UsableZoom(ZoomRatio{numerator, denominator, level});
    if (recompute) RecomputeAll();
}

void CCurrPageMng::PushZoom(bool recompute, int16 numerator, int16 denominator)
{
    pushed_ = SavedZoom{zoom_, viewValue1_, viewValue2_};
    zoom_ = UsableZoom(ZoomRatio{numerator, denominator, zoom_.level});
    if (recompute) RecomputeAll();
}

void CCurrPageMng::RestoreZoom(bool recompute)
{
    zoom_ = pushed_.zoom;
    viewValue1_ = pushed_.viewValue1;
    viewValue2_ = pushed_.viewValue2;
    if (recompute) RecomputeAll();
}

void CCurrPageMng::SetCellRects(const plat::Rect& side0, const plat::Rect& side1)
{
    cells_[0] = side0;
    cells_[1] = side1;
}

bool CCurrPageMng::SetShownPages(int16 side0, int16 side1, uint8 flag)
{
    pageFlag_ = flag;
    const int16 numbers[kSides] = {side0, side1};
    int32 ids[kSides] = {kNoPageId, kNoPageId};
    CDPages* pages = document_ ? document_->Pages() : nullptr;
    for (int32 s = 0; s < kSides; ++s)
        if (pages) pages->FindPageByNumber(numbers[s], &ids[s]);
    if (numbers[0] == number_[0] && numbers[1] == number_[1] && ids[0] == id_[0] && ids[1] == id_[1]) return false;
    for (int32 s = 0; s < kSides; ++s) {
        number_[s] = numbers[s];
        id_[s] = ids[s];
    }
    return true;
}

void CCurrPageMng::SetShownPageNumbers(int16 side0, int16 side1)
{
    number_[0] = side0;
    number_[1] = side1;
}

void CCurrPageMng::LoadPageState()
{
    CDPages* pages = document_ ? document_->Pages() : nullptr;
    const bool pageScale = document_ && document_->Defaults().savePageScale != 0;
    for (int32 s = kSides - 1; s >= 0; --s) {
        int32 id = kNoPageId;
        const int32 index = pages ? pages->FindPageByNumber(number_[s], &id) : -1;
        if (index < 0) {
            number_[s] = kNoPageNumber;
            id_[s] = kNoPageId;
            frameCount_[s] = 0;
            for (GuideEntry& g : guides_[s]) g = GuideEntry{};
            continue;
        }
        PageRecord r;
        pages->GetPageRecord(index, &r);
        id_[s] = r.id;
        std::memcpy(guides_[s], r.guides, sizeof guides_[s]);
        frameCount_[s] = r.frameCount;
        viewValue1_ = r.viewValue1;
        viewValue2_ = r.viewValue2;
        if (pageScale) zoom_ = UsableZoom(ZoomRatio{r.zoomNumerator, r.zoomDenominator, r.zoomLevel});
    }
    messageArming_ = 255;
}

void CCurrPageMng::SavePageState()
{
    CDPages* pages = document_ ? document_->Pages() : nullptr;
    if (!pages) return;
    for (int32 s = 0; s < kSides; ++s) {
        if (number_[s] == kNoPageNumber) continue;
        int16 number = kNoPageNumber;
        const int32 index = pages->FindPageById(id_[s], &number);
        if (index < 0) {
            ShowInfoAlertString(kMsgGroupCurrentPage, kMsgPageNotFound, 0);
            return;
        }
        PageRecord r;
        pages->GetPageRecord(index, &r);
        r.zoomLevel = zoom_.level;
        r.zoomNumerator = zoom_.numerator;
        r.zoomDenominator = zoom_.denominator;
        r.viewValue1 = viewValue1_;
        r.viewValue2 = viewValue2_;
        std::memcpy(r.guides, guides_[s], sizeof r.guides);
        r.frameCount = frameCount_[s];
        r.stateFlag = 0;
        pages->SetPageRecord(index, r);
    }
}
