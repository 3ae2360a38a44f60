/*
 * Turns framework key records into text key events and sorts those events into editing actions,
 * with equal character and virtual-key codes as the sign of a navigation key.
 */
#include "text/TextKeys.h"

#include "platform/VirtualKeys.h"
#include "platform/framework/FwKeys.h"

namespace {

bool IsNavigationVk(int32 vk)
{
    switch (vk) {
    case plat::kVkDelete:
    case plat::kVkHome:
    case plat::kVkEnd:
    case plat::kVkLeft:
    case plat::kVkUp:
    case plat::kVkRight:
    case plat::kVkDown: return true;
    default: return false;
    }
}

} // namespace

TextKey ClassifyTextKey(const TextKeyEvent& key)
{
    if (key.character == key.virtualKey) {
        switch (key.virtualKey) {
        case plat::kVkDelete: return TextKey::Delete;
        case plat::kVkHome: return TextKey::Home;
        case plat::kVkEnd: return TextKey::End;
        case plat::kVkLeft: return TextKey::Left;
        case plat::kVkUp: return TextKey::Up;
        case plat::kVkRight: return TextKey::Right;
        case plat::kVkDown: return TextKey::Down;
        default: break;
        }
    }
    // Decided by the character alone, whichever key produced it.
    if (key.character == 8) return TextKey::Backspace;
    return TextKey::Type;
}

bool MakeTextKeyEvent(const FwKeyRecord& record, TextKeyEvent* out)
{
    TextKeyEvent e;
    e.shift = record.shift;
    e.virtualKey = record.vk;
    if (!record.hasChar) {
        // Copying the key code into the character makes the two codes equal, which is what
        // ClassifyTextKey tests for.
        if (!IsNavigationVk(record.vk)) return false;
        e.character = record.vk;
    } else {
        const uint8 c = record.ch;
        if (c < 32 && c != 8 && c != 9 && c != 13) return false;
        if (c == 127) return false; // Ctrl+Backspace
        e.character = c;
        // A character whose code is a navigation key's must not pass for that key.
        if (IsNavigationVk(e.character) && e.virtualKey == e.character) e.virtualKey = 0;
    }
    *out = e;
    return true;
}
