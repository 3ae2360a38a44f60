#pragma once
// The shape tools: rectangle (the family's model), rounded rectangle, oval, arc and line. Each
// makes its frame kind by dragging, with the outline of that kind as the drag's feedback; the
// line tool drags a straight line from the press point instead. Their defaults differ from the
// base in the border: 2 points wide, all four sides (a line has no end shapes).
#include "app/tools/UndefTool.h"

class CRectTool : public CUndefTool {
public:
    explicit CRectTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolRect; }
    int16 GetFrameKind() override { return kFrameKindRect; }
    int32 GetCursor(plat::Point viewPoint) override;
};

class CRRectTool : public CRectTool {
public:
    using CRectTool::CRectTool;
    int16 GetToolNumber() const override { return kToolRoundRect; }
    int16 GetFrameKind() override { return kFrameKindRoundRect; }
};

class COvalTool : public CRectTool {
public:
    using CRectTool::CRectTool;
    int16 GetToolNumber() const override { return kToolOval; }
    int16 GetFrameKind() override { return kFrameKindOval; }
};

class CArcTool : public CRectTool {
public:
    using CRectTool::CRectTool;
    int16 GetToolNumber() const override { return kToolArc; }
    int16 GetFrameKind() override { return kFrameKindArc; }
};

// The tracked rectangle holds the line's two ends unordered (start point, end point).
class CLineTool : public CRectTool {
public:
    explicit CLineTool(CLabelsDoc* document);
    int16 GetToolNumber() const override { return kToolLine; }
    int16 GetFrameKind() override { return kFrameKindLine; }
    CUndefTask* NewTask(int16 kind) override;
};

// The cursor the frame-making tools show (crosshair).
inline constexpr int32 kCursorDraw = 10;
