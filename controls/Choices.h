#pragma once
// The choices the toolbars and the font list hand to the main frame as its pending choice
// (CMainFrame::SetPendingChoice) before they send their command; the active document's
// handler reads the choice back with dynamic_cast.
#include "platform/Types.h"
#include "platform/framework/FwObject.h"

#include <string>

// The find box: the chosen entry (0 Find One ... 4 Show All Records), or -1 when the text was typed.
class CChoosenFind : public FwObject {
public:
    CChoosenFind(std::string text, int32 index) : text(std::move(text)), index(index) {}
    std::string text; // Windows-1252
    int32 index = -1;
};

// The sort box: the entry's text and index.
class CChoosenField : public FwObject {
public:
    CChoosenField(std::string text, int32 index) : text(std::move(text)), index(index) {}
    std::string text;
    int32 index = -1;
};

// The text toolbar's face and size boxes and the font list.
class CFontChoosen : public FwObject {
public:
    char faceName[32] = {}; // empty when no face is selected
    int32 fontType = 0;     // type bits of the face in the installed-font list, 0 for none
    int32 size = 0;
    int32 faceIndex = -1;   // -1 none
    uint8 bold = 0;
    uint8 italic = 0;
    uint8 underline = 0;

    void SetFaceName(const std::string& name);
    std::string FaceName() const;
};
