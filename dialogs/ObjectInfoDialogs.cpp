/*
 * Builds the rows of four position-and-size dialogs from shared constant specs, which tie a
 * control id to a mask bit and, for edits, to limits and a step. Each constructor binds its rows
 * to fields of the dialog's own record by reference and ends with the units row and the buttons.
 * The record still holds its defaults at that point, so whatever depends on its contents waits for
 * OnOpened. The picture dialog also follows one of its boxes while open, to lock or free the edits
 * that depend on it.
 */
#include "dialogs/ObjectInfoDialogs.h"

using Id = ObjectInfoIds;

namespace {

constexpr double kLengthMax = 1000;
// Angles run from -359 to 359, so a full turn is out of range while -90 and 270 are both accepted
// as typed.
constexpr double kAngleMax = 359;
constexpr double kFine = 0.01;

// {id, bit, in the unit, minimum, maximum, step, kept in 16-bit points}
constexpr AttributeEditSpec kOriginAcross = {Id::OriginAcross, kAttrOriginAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kOriginDown = {Id::OriginDown, kAttrOriginDown, true, 0, kLengthMax, kFine, false};
// Height, width and text inset set the last flag because frames keep them in 16-bit points;
// origins and offsets leave it clear.
constexpr AttributeEditSpec kHeight = {Id::Height, kAttrHeight, true, 0, kLengthMax, kFine, true};
constexpr AttributeEditSpec kWidth = {Id::Width, kAttrWidth, true, 0, kLengthMax, kFine, true};
// Same id, bit and limits as kBoxAngle, but with a step of 1 instead of 0.01; the graphic frames'
// dialog uses this one.
constexpr AttributeEditSpec kBoxAngleWhole = {Id::BoxAngle, kAttrBoxAngle, false, -kAngleMax, kAngleMax, 1, false};
constexpr AttributeEditSpec kBoxAngle = {Id::BoxAngle, kAttrBoxAngle, false, -kAngleMax, kAngleMax, kFine, false};
constexpr AttributeEditSpec kTextInset = {Id::TextInset, kAttrTextInset, true, 0, kLengthMax, kFine, true};

// The picture dialog's origins have their own control ids but the same mask bits as the other
// origins, so code that reads the mask need not know which dialog set it.
constexpr AttributeEditSpec kPictureOriginAcross = {Id::PictureOriginAcross, kAttrOriginAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kPictureOriginDown = {Id::PictureOriginDown, kAttrOriginDown, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kOffsetAcross = {Id::OffsetAcross, kAttrPictureOffsetAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kOffsetDown = {Id::OffsetDown, kAttrPictureOffsetDown, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kPictureAngle = {Id::PictureAngle, kAttrPictureAngle, false, -kAngleMax, kAngleMax, kFine, false};
// Scales are not lengths: the third field is false, so the chosen unit does not apply to them, and
// kLengthMax serves here as a plain bound of 1000.
constexpr AttributeEditSpec kScaleAcross = {Id::ScaleAcross, kAttrPictureScaleAcross, false, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kScaleDown = {Id::ScaleDown, kAttrPictureScaleDown, false, 0, kLengthMax, kFine, false};

constexpr AttributeBoxSpec kPrintable = {Id::Printable, kAttrPrintable};
constexpr AttributeBoxSpec kLocked = {Id::Locked, kAttrLocked};
constexpr AttributeBoxSpec kVisible = {Id::Visible, kAttrVisible};
constexpr AttributeBoxSpec kTextRunaround = {Id::TextRunaround, kAttrTextRunaround};
constexpr AttributeBoxSpec kScaleWithBox = {Id::ScaleWithBox, kAttrPictureScalesWithBox};
constexpr AttributeBoxSpec kDisplay = {Id::Display, kAttrPictureDisplay};
constexpr AttributeBoxSpec kPrintout = {Id::Printout, kAttrPicturePrintout};

// The edits that "Scale With Box" locks.
constexpr int32 kScaledEdits[] = {Id::PictureAngle, Id::OffsetAcross, Id::OffsetDown, Id::ScaleAcross, Id::ScaleDown};

} // namespace

// The references must be to fields of the dialog's own record, since the rows go on working with
// them after the constructor has returned.
void CObjectInfoDialog::AddOrigins(bool picture, double& across, double& down)
{
    AddEdit("Origin Across :", picture ? kPictureOriginAcross : kOriginAcross, across);
    AddEdit("Origin Down :", picture ? kPictureOriginDown : kOriginDown, down);
}

// With threeState false, a user cannot put a box back to indeterminate once it has been clicked.
void CObjectInfoDialog::AddFrameFlags(int32& printable, int32& locked, int32& visible, bool threeState)
{
    AddBox("Printable", kPrintable, printable, threeState);
    AddBox("Locked", kLocked, locked, threeState);
    AddBox("Visible", kVisible, visible, threeState);
}

CDlgGraficsItem::CDlgGraficsItem(QWidget* parent) : CObjectInfoDialog("Object Info", parent)
{
    AddOrigins(false, values.originAcross, values.originDown);
    AddEdit("Height :", kHeight, values.height);
    AddEdit("Width :", kWidth, values.width);
    AddEdit("Box Angle :", kBoxAngleWhole, values.boxAngle);
    AddFrameFlags(values.printable, values.locked, values.visible, true);
    AddUnits("Units :", Id::Units, values.unit, values.mask);
    AddButtons();
}

// This cannot be done in the constructor, where sizeFixed is still 0. One content-sized frame in
// the selection is enough to lock both edits, while origins and angle stay open.
void CDlgGraficsItem::OnOpened()
{
    SetEditEnabled(Id::Height, values.sizeFixed == 0);
    SetEditEnabled(Id::Width, values.sizeFixed == 0);
}

CDlgGroupInfo::CDlgGroupInfo(QWidget* parent) : CObjectInfoDialog("Group Information", parent)
{
    // A group has no size rows because its record carries neither height nor width.
    AddOrigins(false, values.originAcross, values.originDown);
    AddEdit("Box Angle :", kBoxAngle, values.boxAngle);
    AddFrameFlags(values.printable, values.locked, values.visible, true);
    AddUnits("Units :", Id::Units, values.unit, values.mask);
    AddButtons();
}

CDlgTextBoxInfo::CDlgTextBoxInfo(QWidget* parent) : CObjectInfoDialog("Text Box Information", parent)
{
    AddOrigins(false, values.originAcross, values.originDown);
    AddEdit("Height :", kHeight, values.height);
    AddEdit("Width :", kWidth, values.width);
    AddEdit("Box Angle :", kBoxAngle, values.boxAngle);
    AddEdit("Text Inset :", kTextInset, values.textInset);
    AddFrameFlags(values.printable, values.locked, values.visible, true);
    AddBox("Text Runaround", kTextRunaround, values.textRunaround);
    AddUnits("Units :", Id::Units, values.unit, values.mask);
    AddButtons();
}

CDlgPictureInfo::CDlgPictureInfo(QWidget* parent) : CObjectInfoDialog("Picture Information", parent)
{
    // Passing true selects the picture ids 1267 and 1268; width, height and box angle below keep
    // the ids shared with the other dialogs.
    AddOrigins(true, values.originAcross, values.originDown);
    AddEdit("Width :", kWidth, values.width);
    AddEdit("Height :", kHeight, values.height);
    AddEdit("Box Angle :", kBoxAngle, values.boxAngle);
    AddEdit("Offset Across :", kOffsetAcross, values.offsetAcross);
    AddEdit("Offset Down :", kOffsetDown, values.offsetDown);
    AddEdit("Picture Angle :", kPictureAngle, values.pictureAngle);
    AddEdit("Scale Across :", kScaleAcross, values.scaleAcross);
    AddEdit("Scale Down :", kScaleDown, values.scaleDown);
    // The six boxes are two-state: a mixed one starts indeterminate and a click checks it.
    AddFrameFlags(values.printable, values.locked, values.visible, false);
    AddBox("Scale With Box", kScaleWithBox, values.scaleWithBox, false);
    AddBox("Display", kDisplay, values.display, false);
    AddBox("Printout", kPrintout, values.printout, false);
    AddUnits("Units :", Id::PictureUnits, values.unit, values.mask);
    AddButtons();
}

// Used both at opening and after a click, so the five edits follow one rule; it sets the state in
// both directions and can be called repeatedly.
void CDlgPictureInfo::EnablePictureEdits(bool scalesWithBox)
{
    for (const int32 id : kScaledEdits) SetEditEnabled(id, !scalesWithBox);
}

// A mixed selection holds 2 in scaleWithBox, which is also non-zero. The Known test keeps such a
// selection from locking the edits.
void CDlgPictureInfo::OnOpened() { EnablePictureEdits(Model().Known(kAttrPictureScalesWithBox) && values.scaleWithBox != 0); }

void CDlgPictureInfo::OnBoxChanged(int32 id)
{
    // Changed replaces Known here because a box that opened mixed was never known. Clicking it
    // gives 1 and marks it changed, which locks the edits; a further click gives 0 and frees them.
    if (id == Id::ScaleWithBox) EnablePictureEdits(Model().Changed(kAttrPictureScalesWithBox) && values.scaleWithBox != 0);
}
