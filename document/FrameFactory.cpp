/*
 * Creates frame objects from a numeric kind code. The code is looked up by a linear search of a
 * constant table, and the matching row's function allocates a default-constructed object that is
 * returned through its base class pointer. Creation and the test for a known kind share that
 * search, so they agree on which kinds exist.
 */
#include "document/FrameFactory.h"

#include "document/FArc.h"
#include "document/FBarCode.h"
#include "document/FBezier.h"
#include "document/FCounter.h"
#include "document/FField.h"
#include "document/FFieldPict.h"
#include "document/FGroup.h"
#include "document/FLine.h"
#include "document/FOval.h"
#include "document/FQuickAddress.h"
#include "document/FPict.h"
#include "document/FRRect.h"
#include "document/FRect.h"
#include "document/FText.h"
#include "document/FUndef.h"

#include <iterator>
#include <new>

namespace {

template <typename T>
CFUndef* Make()
{
    // The nothrow form covers only the object's own allocation, which gives null. A constructor
    // whose members allocate can still throw, and MakeFrameOfKind catches that.
    return new (std::nothrow) T();
}

// Kind code to constructor.
constexpr FrameFactoryRow kFactory[] = {
    {kFrameKindUndef, &Make<CFUndef>},
    {kFrameKindRect, &Make<CFRect>},
    {kFrameKindRoundRect, &Make<CFRRect>},
    {kFrameKindOval, &Make<CFOval>},
    {kFrameKindLine, &Make<CFLine>},
    {kFrameKindText, &Make<CFText>},
    {kFrameKindArc, &Make<CFArc>},
    {kFrameKindPicture, &Make<CFPict>},
    {kFrameKindGroup, &Make<CFGroup>},
    {kFrameKindBarcode, &Make<CFBarCode>},
    {kFrameKindCounter, &Make<CFCounter>},
    {kFrameKindQuickAddress, &Make<CFQuickAddress>},
    {kFrameKindField, &Make<CFField>},
    {kFrameKindFieldMemoText, &Make<CFFieldMemoText>},
    {kFrameKindFieldPicture, &Make<CFFieldPict>},
    {kFrameKindFieldMemoPicture, &Make<CFFieldMemoPict>},
    {kFrameKindBezier, &Make<CFBezier>},
};

const FrameFactoryRow* FindRow(int16 kind)
{
    for (const FrameFactoryRow& row : kFactory)
        if (row.kind == kind) return &row;
    return nullptr;
}

} // namespace

CFUndef* MakeFrameOfKind(int16 kind)
{
    const FrameFactoryRow* row = FindRow(kind);
    // Null here means an unknown kind, and the caller cannot tell it from a failed allocation
    // unless it also asks FrameKindIsKnown.
    if (!row) return nullptr;
    try {
        return row->make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool FrameKindIsKnown(int16 kind) { return FindRow(kind) != nullptr; }
