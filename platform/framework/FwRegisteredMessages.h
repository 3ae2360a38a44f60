#pragma once
// Registered messages: notifications between the program's own windows, known by name. The
// first registration of a name gives it a number from 0xC000 up; every later registration of
// the same name (letter case ignored) gives the same number. A window that handles them
// implements FwMessageTarget; FwSendRegisteredMessage delivers one at once.
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

class QObject;

uint32 FwRegisterWindowMessage(std::string_view name);
// The name of a registered number; empty when it is not one.
std::string FwRegisteredMessageName(uint32 message);

class FwMessageTarget {
public:
    virtual ~FwMessageTarget() = default;
    virtual std::intptr_t OnRegisteredMessage(uint32 message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Delivers to `target` when it is an FwMessageTarget; 0 otherwise.
std::intptr_t FwSendRegisteredMessage(QObject* target, uint32 message, std::uintptr_t wParam, std::intptr_t lParam);
