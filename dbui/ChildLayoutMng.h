#pragma once
// CChildLayoutMng: moves and resizes the child controls of a resizable window when its size
// changes. Each registered child carries anchor flags that say, per edge, whether the edge stays,
// scales with the window, keeps its distance to the window's right or bottom edge, or follows a
// reference child registered earlier. Every child's rectangle (in the parent's client
// coordinates) is recorded once by Capture; each Layout computes the new rectangles from those
// recorded ones and the parent's client size now, so repeated layouts never drift.
//
// Results: 0, or 1 when the windows involved are gone, nothing was recorded or a reference is
// unknown. For each edge group the first flag set in the order of the list below wins; with none
// set the edge keeps its recorded value.
#include "platform/Rect.h"
#include "platform/Types.h"

#include <QPointer>
#include <QWidget>

#include <vector>

inline constexpr uint32 kLayoutLeftStay = 0x1;
inline constexpr uint32 kLayoutLeftScale = 0x2;
inline constexpr uint32 kLayoutLeftRefRight = 0x10; // moves with the reference's right edge
inline constexpr uint32 kLayoutLeftRefLeft = 0x4;   // moves with the reference's left edge
inline constexpr uint32 kLayoutLeftRefCentre = 0x8; // centred on the reference
inline constexpr uint32 kLayoutRightWidth = 0x100;  // new left + recorded width
inline constexpr uint32 kLayoutRightScale = 0x200;  // recorded width scaled + new left
inline constexpr uint32 kLayoutRightDistance = 0x400; // keeps its distance to the right edge
inline constexpr uint32 kLayoutTopStay = 0x1000;
inline constexpr uint32 kLayoutTopScale = 0x2000;
inline constexpr uint32 kLayoutTopRefBottom = 0x10000;
inline constexpr uint32 kLayoutTopRefTop = 0x4000;
inline constexpr uint32 kLayoutTopRefCentre = 0x8000;
inline constexpr uint32 kLayoutBottomHeight = 0x100000;
inline constexpr uint32 kLayoutBottomScale = 0x200000;
inline constexpr uint32 kLayoutBottomDistance = 0x400000;

class CChildLayoutMng {
public:
    // Stores the parent and forgets every entry; 1 for no window.
    int32 SetParent(QWidget* parent);
    // Registers (or re-registers) a child with its flags and reference (null for none); 1 when it
    // is not a child of the parent.
    int32 AddChild(QWidget* child, uint32 flags, QWidget* reference = nullptr);
    // The child's entry index, or -1.
    int32 FindChild(const QWidget* child) const;
    // Records the parent's client rectangle (or `client` when given) and every child's rectangle
    // now; 1 without entries or parent.
    int32 Capture(const plat::Rect* client = nullptr);
    // Lays the children out for the parent's client size now.
    int32 Layout();

    // A child's rectangle in the parent's client coordinates now (empty when it is no child).
    plat::Rect ChildRect(const QWidget* child) const;

private:
    struct Entry {
        QPointer<QWidget> window;
        uint32 flags = 0;
        QPointer<QWidget> reference;
        plat::Rect recorded;
    };
    bool IsChild(const QWidget* w) const;

    QPointer<QWidget> parent_;
    plat::Rect client_;
    bool recorded_ = false;
    std::vector<Entry> entries_;
};
