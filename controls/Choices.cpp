/*
 * Moves a font's face name between std::string and the fixed 32-byte slot of CFontChoosen.
 */
#include "controls/Choices.h"

#include "platform/SlotText.h"

void CFontChoosen::SetFaceName(const std::string& name) { plat::SetSlotText(faceName, sizeof faceName, name); }

std::string CFontChoosen::FaceName() const { return std::string(plat::SlotText(faceName)); }
