/*
 * Moves child widgets edge by edge, from rectangles captured earlier and the parent's present
 * size. SetParent must come first because AddChild checks each child against that parent, and
 * Layout refuses to run until Capture has recorded the rectangles. Rectangles are kept in the
 * parent's coordinates even for nested children and converted back when applied. Entries are laid
 * out in registration order, so a reference registered first has already moved when its dependents
 * read it.
 */
#include "dbui/ChildLayoutMng.h"

namespace {

plat::Rect ClientRect(const QWidget* w) { return plat::Rect{0, 0, w->width(), w->height()}; }

// A recorded size of 0 gives a factor of 1.0, which avoids dividing by zero.
double Scale(int32 now, int32 recorded) { return recorded != 0 ? double(now) / double(recorded) : 1.0; }

// The fraction is cut off: 25 at a scale of 1.5 gives 37.
int32 Scaled(int32 value, double scale) { return int32(double(value) * scale); }

} // namespace

bool CChildLayoutMng::IsChild(const QWidget* w) const { return w && parent_ && w != parent_ && parent_->isAncestorOf(w); }

plat::Rect CChildLayoutMng::ChildRect(const QWidget* child) const
{
    if (!IsChild(child)) return {};
    const QPoint at = child->parentWidget()->mapTo(parent_.data(), child->pos());
    return plat::Rect{at.x(), at.y(), at.x() + child->width(), at.y() + child->height()};
}

int32 CChildLayoutMng::SetParent(QWidget* parent)
{
    if (!parent) return 1;
    parent_ = parent;
    entries_.clear();
    recorded_ = false;
    return 0;
}

int32 CChildLayoutMng::FindChild(const QWidget* child) const
{
    // A destroyed widget's pointer reads as null; testing it first keeps a null argument from
    // matching such an entry.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].window && entries_[i].window == child) return int32(i);
    return -1;
}

int32 CChildLayoutMng::AddChild(QWidget* child, uint32 flags, QWidget* reference)
{
    if (!IsChild(child)) return 1;
    Entry e{child, flags, reference, {}};
    // Re-registering keeps the entry's place in the layout order but empties its recorded
    // rectangle, so Capture has to run again before Layout.
    if (const int32 i = FindChild(child); i >= 0) entries_[size_t(i)] = e;
    else entries_.push_back(e);
    return 0;
}

int32 CChildLayoutMng::Capture(const plat::Rect* client)
{
    if (entries_.empty() || !parent_) return 1;
    client_ = client ? *client : ClientRect(parent_);
    for (Entry& e : entries_)
        if (e.window) e.recorded = ChildRect(e.window);
    recorded_ = true;
    return 0;
}

int32 CChildLayoutMng::Layout()
{
    if (!parent_ || !recorded_) return 1;
    const plat::Rect now = ClientRect(parent_);
    const double sx = Scale(now.Width(), client_.Width());
    const double sy = Scale(now.Height(), client_.Height());
    for (const Entry& e : entries_) {
        if (!IsChild(e.window)) continue;
        const plat::Rect& r = e.recorded;
        const uint32 f = e.flags;
        plat::Rect refNow, refRec;
        if (f & (kLayoutLeftRefRight | kLayoutLeftRefLeft | kLayoutLeftRefCentre | kLayoutTopRefBottom | kLayoutTopRefTop |
                 kLayoutTopRefCentre)) {
            const int32 ri = FindChild(e.reference);
            // Stops at once; children earlier in the order keep their new geometry.
            if (!IsChild(e.reference) || ri < 0) return 1;
            // Read live, so it includes a move made earlier in this pass: a reference edge
            // recorded at 100 and now at 150 shifts a left of 110 to 160.
            refNow = ChildRect(e.reference);
            refRec = entries_[size_t(ri)].recorded;
        }
        const int32 w = r.Width(), h = r.Height();
        int32 left = r.left, top = r.top, right = r.right, bottom = r.bottom;
        if (f & kLayoutLeftStay) left = r.left;
        else if (f & kLayoutLeftScale) left = Scaled(r.left, sx);
        else if (f & kLayoutLeftRefRight) left = r.left + (refNow.right - refRec.right);
        else if (f & kLayoutLeftRefLeft) left = r.left + (refNow.left - refRec.left);
        else if (f & kLayoutLeftRefCentre) left = (refNow.left + refNow.right - w) / 2;
        // Width and scaled right edges build on the new left, so left must be settled first.
        if (f & kLayoutRightWidth) right = left + w;
        else if (f & kLayoutRightScale) right = Scaled(w, sx) + left;
        else if (f & kLayoutRightDistance) right = r.right + (now.right - client_.right);
        if (f & kLayoutTopStay) top = r.top;
        else if (f & kLayoutTopScale) top = Scaled(r.top, sy);
        else if (f & kLayoutTopRefBottom) top = r.top + (refNow.bottom - refRec.bottom);
        else if (f & kLayoutTopRefTop) top = r.top + (refNow.top - refRec.top);
        else if (f & kLayoutTopRefCentre) top = (refNow.top + refNow.bottom - h) / 2;
        if (f & kLayoutBottomHeight) bottom = top + h;
        else if (f & kLayoutBottomScale) bottom = Scaled(h, sy) + top;
        else if (f & kLayoutBottomDistance) bottom = r.bottom + (now.bottom - client_.bottom);
        QWidget* win = e.window;
        const QPoint at = win->parentWidget()->mapFrom(parent_.data(), QPoint(left, top));
        win->setGeometry(at.x(), at.y(), std::max(0, right - left), std::max(0, bottom - top));
        win->update();
    }
    return 0;
}
