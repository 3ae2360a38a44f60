#pragma once
// The position-and-size dialogs of the selected frames, each on its own value record:
//   CDlgGraficsItem  "Object Info" (graphic frames)       ObjectInfoValues
//   CDlgGroupInfo    "Group Information"                   GroupInfoValues
//   CDlgTextBoxInfo  "Text Box Information"                TextBoxInfoValues
//   CDlgPictureInfo  "Picture Information"                 PictureInfoValues
// Positions, sizes and offsets are points (doubles), origins measured from the document's ruler
// origin; angles are degrees; a check-box field holds 0, 1 or 2 (indeterminate); the unit is an
// index into UnitTable. The mask word carries the known fields in and the changed fields out
// (bits in AttributeMaskModel.h); the rules are those of CAttributeDialog.
//
// Height, width and text inset are kept in 16-bit points by the frames, so their edits allow
// at most 32767 points in any unit (and 1000 in the unit); origins keep 1000.
#include "dialogs/AttributeDialog.h"

struct ObjectInfoValues {
    double originAcross = 0;
    double originDown = 0;
    double boxAngle = 0;
    double height = 0;
    double width = 0;
    int32 printable = 0;
    int32 locked = 0;
    int32 visible = 0;
    int16 unit = 0;
    uint32 mask = 0;
    // Non-zero when the selection holds a frame whose size follows its content (barcode,
    // counter, address block, database field): height and width cannot be set.
    int32 sizeFixed = 0;
};

struct GroupInfoValues {
    double originAcross = 0;
    double originDown = 0;
    double boxAngle = 0;
    int32 printable = 0;
    int32 locked = 0;
    int32 visible = 0;
    int16 unit = 0;
    uint32 mask = 0;
};

struct TextBoxInfoValues {
    double originAcross = 0;
    double originDown = 0;
    double boxAngle = 0;
    double height = 0;
    double width = 0;
    double textInset = 0;
    int32 printable = 0;
    int32 locked = 0;
    int32 visible = 0;
    int32 textRunaround = 0;
    int16 unit = 0;
    uint32 mask = 0;
};

struct PictureInfoValues {
    double originAcross = 0;
    double originDown = 0;
    double width = 0;
    double height = 0;
    double boxAngle = 0;
    double offsetAcross = 0; // the picture's offset inside its box
    double offsetDown = 0;
    double pictureAngle = 0;
    double scaleAcross = 0; // the picture frame's scale values, as kept
    double scaleDown = 0;
    int32 printable = 0;
    int32 locked = 0;
    int32 visible = 0;
    int32 scaleWithBox = 0;
    int32 display = 0;  // shown on screen
    int32 printout = 0; // printed
    int16 unit = 0;
    // Kept by the command for itself (1, and the number of selected frames); not read here.
    int32 commandFlag = 0;
    int32 selectedCount = 0;
    uint32 mask = 0;
};

// Control ids shared by the four dialogs.
struct ObjectInfoIds {
    static constexpr int32 OriginAcross = 1201;
    static constexpr int32 OriginDown = 1202;
    static constexpr int32 Height = 1003;
    static constexpr int32 Width = 1002;
    static constexpr int32 BoxAngle = 1203;
    static constexpr int32 TextInset = 1204;
    static constexpr int32 Printable = 1197;
    static constexpr int32 Locked = 1198;
    static constexpr int32 Visible = 1199;
    static constexpr int32 TextRunaround = 1200;
    static constexpr int32 Units = 1196;
    // "Picture Information"
    static constexpr int32 PictureOriginAcross = 1267;
    static constexpr int32 PictureOriginDown = 1268;
    static constexpr int32 OffsetAcross = 1269;
    static constexpr int32 OffsetDown = 1270;
    static constexpr int32 PictureAngle = 1271;
    static constexpr int32 ScaleAcross = 1272;
    static constexpr int32 ScaleDown = 1273;
    static constexpr int32 ScaleWithBox = 1152;
    static constexpr int32 Display = 1153;
    static constexpr int32 Printout = 1154;
    static constexpr int32 PictureUnits = 1249;
};

// The rows the four dialogs share.
class CObjectInfoDialog : public CAttributeDialog {
    Q_OBJECT
protected:
    using CAttributeDialog::CAttributeDialog;
    // "Origin Across :" and "Origin Down :" (the picture dialog has ids of its own).
    void AddOrigins(bool picture, double& across, double& down);
    // "Printable", "Locked" and "Visible".
    void AddFrameFlags(int32& printable, int32& locked, int32& visible, bool threeState);
};

class CDlgGraficsItem : public CObjectInfoDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 153;
    explicit CDlgGraficsItem(QWidget* parent = nullptr);
    ObjectInfoValues values;

protected:
    void OnOpened() override;
};

class CDlgGroupInfo : public CObjectInfoDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 154;
    explicit CDlgGroupInfo(QWidget* parent = nullptr);
    GroupInfoValues values;
};

class CDlgTextBoxInfo : public CObjectInfoDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 152;
    explicit CDlgTextBoxInfo(QWidget* parent = nullptr);
    TextBoxInfoValues values;
};

// Picture angle, offsets and scales are disabled while "Scale With Box" is known and on.
class CDlgPictureInfo : public CObjectInfoDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 175;
    explicit CDlgPictureInfo(QWidget* parent = nullptr);
    PictureInfoValues values;

protected:
    void OnOpened() override;
    void OnBoxChanged(int32 id) override;

private:
    void EnablePictureEdits(bool scalesWithBox);
};
