#pragma once
// CFreeTextEdit: a validating single-line edit for free text of the dialogs (barcode data, a
// counter's preamble and postamble). It takes every Windows-1252 character from the space up,
// by typing or pasting; a character 1252 cannot hold, or a control character, is refused with
// the beep and never stored as '?'. The maximum length is kept by the filter, so a paste of a
// longer text is refused whole, never cut.
#include "controls/FilteredEdit.h"

class CFreeTextEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;
    bool IsCharAllowed(uint8 ch, int32 /*pos*/) override { return ch >= 32 && ch != 127; }
};
