#pragma once
// LabelOfFrames: the label as its parts see it. A frame, the frame table, the page list and the
// current-page manager reach the label that holds them only through this: its tables (page
// manager, page list, frame table, pasteboard frames, stories, font table, style sheet, colours,
// swap file), its label defaults and first page number, its view and text tool, the display
// switches they read, the modified flag, the zoom and the conversions between document units
// (points) and view units, and the repaints and page change they ask for. The label document
// (CLabelsDoc) implements it; the parts include this header, never document/LabelsDoc.h (the
// build refuses that include in them, CMakeLists.txt). Every call answers for the label as it
// stands: a table the label could not make is null.
#include "platform/GdiObjects.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CCurrPageMng;
class CDPages;
class CFrames;
class CGTxtMng;
class CLogFontArray;
class CPasteboardFrames;
class CSheet;
class CTFileMng;
class ColorTable;
class LabelViewLink;
class TextToolLink;
struct LabelDefaults;

class LabelOfFrames {
public:
    virtual ~LabelOfFrames() = default;

    // ---- the label's tables
    virtual CCurrPageMng* CurrPageMng() const = 0;
    virtual CDPages* Pages() const = 0;
    virtual CFrames* Frames() const = 0;
    virtual CPasteboardFrames* PasteboardFrames() const = 0;
    virtual CGTxtMng* Stories() const = 0;
    virtual CLogFontArray* FontTable() const = 0;
    // The style sheet every paragraph names its style in.
    virtual const CSheet* StyleSheet() const = 0;
    // The swap file the label's lists and pictures are paged to.
    virtual CTFileMng* SwapFile() const = 0;
    // The 16 colours through which frames turn colour indexes into RGB (a text box's picture
    // moves the table's white aside while it draws).
    virtual const ColorTable& Colors() const = 0;
    virtual ColorTable& Colors() = 0;
    // The user's label defaults (Preferences).
    virtual const LabelDefaults& Defaults() const = 0;
    // The number of the label's first page.
    virtual int16 FirstPageNumber() const = 0;

    // ---- the windows that show it: the view (null: none), the text tool (null: none) and the
    // number of the current tool (-1: none).
    virtual LabelViewLink* View() const = 0;
    virtual TextToolLink* TextTool() const = 0;
    virtual int16 CurrentToolNumber() const = 0;

    // ---- display switches: guides shown, the print preview open.
    virtual bool ShowsGuides() const = 0;
    virtual bool IsPreviewing() const = 0;

    // ---- the modified flag
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;

    // ---- zoom and conversions. GetZoom: the current-page manager's ratio and level; false,
    // filling nothing, without a page manager. The conversions go between document units and
    // view units at that zoom.
    virtual bool GetZoom(int16* numerator, int16* denominator, int16* level) const = 0;
    virtual int32 DocToScreenValue(int32 v) const = 0;
    virtual double DocToScreenReal(double x) const = 0;
    virtual void DocToScreenPoint(plat::Point* p) const = 0;
    virtual void DocToScreenRect(plat::Rect* r) const = 0;
    virtual void ScreenToDocPoint(plat::Point* p) const = 0;
    virtual void ScreenToDocRect(plat::Rect* r) const = 0;

    // ---- what the parts ask of the label's view: the sheet drawn again inside a region of
    // device pixels or a rectangle of view units, and the shown page changed (0).
    virtual void RepaintViewRegion(plat::HRgn deviceRegion) = 0;
    virtual void RepaintViewArea(plat::Rect viewArea) = 0;
    virtual int32 GoToPage(int16 pageNumber) = 0;
};
