#include "dialogs/ObjectInfoDialogs.h"

using Id = ObjectInfoIds;

namespace {

constexpr double kLengthMax = 1000;
constexpr double kAngleMax = 359;
constexpr double kFine = 0.01;

// {id, bit, in the unit, minimum, maximum, step, kept in 16-bit points}
constexpr AttributeEditSpec kOriginAcross = {Id::OriginAcross, kAttrOriginAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kOriginDown = {Id::OriginDown, kAttrOriginDown, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kHeight = {Id::Height, kAttrHeight, true, 0, kLengthMax, kFine, true};
constexpr AttributeEditSpec kWidth = {Id::Width, kAttrWidth, true, 0, kLengthMax, kFine, true};
constexpr AttributeEditSpec kBoxAngleWhole = {Id::BoxAngle, kAttrBoxAngle, false, -kAngleMax, kAngleMax, 1, false};
constexpr AttributeEditSpec kBoxAngle = {Id::BoxAngle, kAttrBoxAngle, false, -kAngleMax, kAngleMax, kFine, false};
constexpr AttributeEditSpec kTextInset = {Id::TextInset, kAttrTextInset, true, 0, kLengthMax, kFine, true};

constexpr AttributeEditSpec kPictureOriginAcross = {Id::PictureOriginAcross, kAttrOriginAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kPictureOriginDown = {Id::PictureOriginDown, kAttrOriginDown, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kOffsetAcross = {Id::OffsetAcross, kAttrPictureOffsetAcross, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kOffsetDown = {Id::OffsetDown, kAttrPictureOffsetDown, true, 0, kLengthMax, kFine, false};
constexpr AttributeEditSpec kPictureAngle = {Id::PictureAngle, kAttrPictureAngle, false, -kAngleMax, kAngleMax, kFine, false};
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

CDlgGraficsItem::CDlgGraficsItem(QWidget* parent) : CAttributeDialog("Object Info", parent)
{
    AddEdit("Origin Across :", kOriginAcross, values.originAcross);
    AddEdit("Origin Down :", kOriginDown, values.originDown);
    AddEdit("Height :", kHeight, values.height);
    AddEdit("Width :", kWidth, values.width);
    AddEdit("Box Angle :", kBoxAngleWhole, values.boxAngle);
    AddBox("Printable", kPrintable, values.printable);
    AddBox("Locked", kLocked, values.locked);
    AddBox("Visible", kVisible, values.visible);
    AddUnits("Units :", Id::Units, values.unit, values.mask);
    AddButtons();
}

void CDlgGraficsItem::OnOpened()
{
    SetEditEnabled(Id::Height, values.sizeFixed == 0);
    SetEditEnabled(Id::Width, values.sizeFixed == 0);
}

CDlgGroupInfo::CDlgGroupInfo(QWidget* parent) : CAttributeDialog("Group Information", parent)
{
    AddEdit("Origin Across :", kOriginAcross, values.originAcross);
    AddEdit("Origin Down :", kOriginDown, values.originDown);
    AddEdit("Box Angle :", kBoxAngle, values.boxAngle);
    AddBox("Printable", kPrintable, values.printable);
    AddBox("Locked", kLocked, values.locked);
    AddBox("Visible", kVisible, values.visible);
    AddUnits("Units :", Id::Units, values.unit, values.mask);
    AddButtons();
}

CDlgTextBoxInfo::CDlgTextBoxInfo(QWidget* parent) : CAttributeDialog("Text Box Information", parent)
{
    AddEdit("Origin Across :", kOriginAcross, values.originAcross);
    AddEdit("Origin Down :", kOriginDown, values.originDown);
    AddEdit("Height :", kHeight, values.height);
    AddEdit("Width :", kWidth, values.width);
    AddEdit("Box Angle :", kBoxAngle, values.boxAngle);
    AddEdit("Text Inset :", kTextInset, values.textInset);
    AddBox("Printable", kPrintable, values.printable);
    AddBox("Locked", kLocked, values.locked);
    AddBox("Visible", kVisible, values.visible);
    AddBox("Text Runaround", kTextRunaround, values.textRunaround);
    AddUnits("Units :", Id::Units, values.unit, values.mask);
    AddButtons();
}

CDlgPictureInfo::CDlgPictureInfo(QWidget* parent) : CAttributeDialog("Picture Information", parent)
{
    AddEdit("Origin Across :", kPictureOriginAcross, values.originAcross);
    AddEdit("Origin Down :", kPictureOriginDown, values.originDown);
    AddEdit("Width :", kWidth, values.width);
    AddEdit("Height :", kHeight, values.height);
    AddEdit("Box Angle :", kBoxAngle, values.boxAngle);
    AddEdit("Offset Across :", kOffsetAcross, values.offsetAcross);
    AddEdit("Offset Down :", kOffsetDown, values.offsetDown);
    AddEdit("Picture Angle :", kPictureAngle, values.pictureAngle);
    AddEdit("Scale Across :", kScaleAcross, values.scaleAcross);
    AddEdit("Scale Down :", kScaleDown, values.scaleDown);
    // The six boxes are two-state: a mixed one starts indeterminate and a click checks it.
    AddBox("Printable", kPrintable, values.printable, false);
    AddBox("Locked", kLocked, values.locked, false);
    AddBox("Visible", kVisible, values.visible, false);
    AddBox("Scale With Box", kScaleWithBox, values.scaleWithBox, false);
    AddBox("Display", kDisplay, values.display, false);
    AddBox("Printout", kPrintout, values.printout, false);
    AddUnits("Units :", Id::PictureUnits, values.unit, values.mask);
    AddButtons();
}

void CDlgPictureInfo::EnablePictureEdits(bool scalesWithBox)
{
    for (const int32 id : kScaledEdits) SetEditEnabled(id, !scalesWithBox);
}

void CDlgPictureInfo::OnOpened() { EnablePictureEdits(Model().Known(kAttrPictureScalesWithBox) && values.scaleWithBox != 0); }

void CDlgPictureInfo::OnBoxChanged(int32 id)
{
    if (id == Id::ScaleWithBox) EnablePictureEdits(Model().Changed(kAttrPictureScalesWithBox) && values.scaleWithBox != 0);
}
