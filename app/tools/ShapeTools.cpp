/*
 * Gives the shape tools their border defaults, none for the line tool, and makes that tool drag
 * with its own task instead of the inherited one.
 */
#include "app/tools/ShapeTools.h"

#include "app/tools/NewLineTask.h"

CRectTool::CRectTool(CLabelsDoc* document) : CUndefTool(document)
{
    defaults_.geometry.lineWidth = 2;
    defaults_.geometry.sides = 255;
}

int32 CRectTool::GetCursor(plat::Point viewPoint)
{
    (void)viewPoint;
    return kCursorDraw;
}

CLineTool::CLineTool(CLabelsDoc* document) : CRectTool(document) { defaults_.geometry.sides = 0; }

CUndefTask* CLineTool::NewTask(int16 kind)
{
    (void)kind;
    return new CNewLineTask(this, kTaskDraw, true);
}
