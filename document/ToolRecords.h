#pragma once
// The records that travel between the label view, the drawing tools and the label document:
// the press record and the key record the view hands to the current tool, and the two attribute
// records (GraphicAttributes, TextAttributes) a tool fills for the menus and toolbars. The
// attribute records are in-memory records only (never stored); their sizes and offsets are
// fixed because the menus, toolbars and dialogs read them field by field.
#include "platform/Types.h"
#include "text/TextAttributes.h"

#include <cstddef>


// Tool numbers (the index in the document's tool table).
enum : int16 {
    kToolSelect = 0,
    kToolText = 1,
    kToolTextBox = 2,
    kToolHand = 3,
    kToolRect = 4,
    kToolRoundRect = 5,
    kToolOval = 6,
    kToolLine = 7,
    kToolArc = 8,
    kToolRotate = 9,
    kToolZoom = 10,
    kToolView = 11,
    kToolBarcode = 12,
    kToolCounter = 13,
    kToolQuickAddress = 14,
    kToolPicture = 15,
    kToolField = 16,
};
inline constexpr int32 kToolTableSize = 19;

// Undo kinds; the name shown on the Undo item is string kUndoNameGroup + kind + 1.
enum : int16 {
    kUndoNone = 0,
    kUndoNewFrame = 1,
    kUndoResizeFrame = 2,
    kUndoMoveFrame = 3,
    kUndoChangeText = 4,
    kUndoRotateFrame = 5,
    kUndoChangeFrame = 6,
    kUndoDeleteFrame = 7,
    kUndoMovePicture = 8,
    kUndoImportPicture = 9,
    kUndoPaste = 10,
};
inline constexpr int32 kUndoNameGroup = 520;
// The Undo item's text buffer.
inline constexpr int32 kUndoTextSize = 256;

// Edit operations of CanEdit / DoEdit.
enum : int16 { kEditCut = 1, kEditCopy = 2, kEditClear = 3, kEditPaste = 4, kEditSelectAll = 5 };

// A left-button press in the label view: the point in view coordinates and the modifier keys
// held at the press (1 when held).
struct ToolMouseEvent {
    int32 x = 0;
    int32 y = 0;
    int32 unused1 = 0;
    int32 unused2 = 0;
    uint8 shift = 0;
    uint8 ctrl = 0;
    uint8 alt = 0;
};

// A key the view hands on: the virtual key (a key press) or the Windows-1252 character (a
// typed character); the second value is the scan code byte of a key press, the key again for
// the navigation keys (arrows, End, Home, Delete) and 0 for a character.
struct ToolKeyEvent {
    int32 key = 0;
    int32 second = 0;
    uint8 shift = 0;
    uint8 ctrl = 0;
    uint8 extended = 0;
};

// What a tool reports for the graphic menus and toolbars: twenty 4-byte fields.
struct GraphicAttributes {
    int32 textColor = 0;      // 0
    int32 textShade = 0;      // 4, percent
    int32 frameColor = 0;     // 8
    int32 frameShade = 0;     // 12
    int32 framePattern = 0;   // 16
    int32 lineStyle = 0;      // 20
    int32 lineWidth = 0;      // 24, points
    int32 fillColor = 0;      // 28
    int32 fillShade = 0;      // 32
    int32 fillPattern = 0;    // 36
    int32 backgroundColor = 0; // 40
    int32 fieldIndex = 0;     // 44, position in the Insert Field list; kAttrMixed none
    int32 reserved1 = 0;      // 48
    int32 reserved2 = 0;      // 52
    int32 reserved3 = 0;      // 56, never written by the tools
    float x = 0.0f;           // 60
    float y = 0.0f;           // 64
    float width = 0.0f;       // 68, or a line's length
    float height = 0.0f;      // 72, or a line's angle in degrees
    uint8 geometryMeaning = 0; // 76: 0 position and size, 1 a line, 2 the zoom tool's values
};
static_assert(sizeof(GraphicAttributes) == 80);
static_assert(offsetof(GraphicAttributes, fieldIndex) == 44);
static_assert(offsetof(GraphicAttributes, x) == 60);
static_assert(offsetof(GraphicAttributes, geometryMeaning) == 76);

// The picture tool's undo record (kind 9): this head, then the picture in the stored form of
// StorePictureInBuffer, then a metafile's own bytes (a 32-bit little-endian count, 0 for other
// pictures). The block is the frame's picture block in its stored form (844 bytes), so a redo
// puts back exactly the block that was replaced.
inline constexpr int32 kPictureUndoBlockSize = 844;
struct PictureUndoHead {
    int32 frameId = 0;                        // 0
    uint8 block[kPictureUndoBlockSize] = {};  // 4
};
static_assert(sizeof(PictureUndoHead) == 848);
static_assert(offsetof(PictureUndoHead, block) == 4);

// TextAttributes, what a tool reports for the text toolbar and menus: text/TextAttributes.h.
