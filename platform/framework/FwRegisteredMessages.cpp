/*
 * Numbers names by their place in one growing list, so that name and number can each be found from
 * the other. Names are never removed, which keeps a number valid for the whole run, but it depends
 * on the order of registration and must not be stored for another run.
 */
#include "platform/framework/FwRegisteredMessages.h"

#include "platform/Cp1252.h"

#include <QObject>
#include <vector>

namespace {

std::vector<std::string>& Names()
{
    static std::vector<std::string> names;
    return names;
}

constexpr uint32 kFirst = 0xC000;
constexpr uint32 kLast = 0xFFFF;

} // namespace

uint32 FwRegisterWindowMessage(std::string_view name)
{
    if (name.empty()) return 0;
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (plat::EqualNoCase1252(names[i], name)) return kFirst + uint32(i);
    // There is room for 16384 names; a further new one gets 0, as an empty name does.
    if (kFirst + names.size() > kLast) return 0;
    names.emplace_back(name);
    return kFirst + uint32(names.size() - 1);
}

std::string FwRegisteredMessageName(uint32 message)
{
    const auto& names = Names();
    if (message < kFirst || message - kFirst >= names.size()) return {};
    return names[message - kFirst];
}

std::intptr_t FwSendRegisteredMessage(QObject* target, uint32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    auto* t = dynamic_cast<FwMessageTarget*>(target);
    return t ? t->OnRegisteredMessage(message, wParam, lParam) : 0;
}
