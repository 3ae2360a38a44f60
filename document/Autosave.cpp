#include "document/Autosave.h"

#include "document/LabelsDoc.h"
#include "platform/framework/FwTimers.h"

#include <algorithm>

namespace {

struct AutosaveSlot {
    uint32 timerId = 0;
    CLabelsDoc* document = nullptr;
};

AutosaveSlot gAutosaveTimers[kAutosaveSlots];

} // namespace

bool RegisterAutosaveTimer(uint32 timerId, CLabelsDoc* document)
{
    for (AutosaveSlot& slot : gAutosaveTimers) {
        if (slot.timerId != 0) continue;
        slot = AutosaveSlot{timerId, document};
        return true;
    }
    return false;
}

void UnregisterAutosaveTimer(uint32 timerId)
{
    for (AutosaveSlot& slot : gAutosaveTimers)
        if (slot.timerId == timerId) slot = AutosaveSlot{};
}

CLabelsDoc* FindAutosaveDocument(uint32 timerId)
{
    if (timerId == 0) return nullptr;
    for (const AutosaveSlot& slot : gAutosaveTimers)
        if (slot.timerId == timerId) return slot.document;
    return nullptr;
}

uint32 FindAutosaveTimer(const CLabelsDoc* document)
{
    if (!document) return 0;
    for (const AutosaveSlot& slot : gAutosaveTimers)
        if (slot.timerId != 0 && slot.document == document) return slot.timerId;
    return 0;
}

void AutosaveTimerProc(uint32 timerId)
{
    CLabelsDoc* document = FindAutosaveDocument(timerId);
    if (!document || document->PathName().empty()) return;
    document->DoFileSave();
}

void StopAutosave(CLabelsDoc* document)
{
    const uint32 timerId = FindAutosaveTimer(document);
    if (timerId == 0) return;
    FwKillThreadTimer(timerId);
    UnregisterAutosaveTimer(timerId);
}

uint32 AutosavePeriod(int32 minutes)
{
    if (minutes <= 0) return 0;
    return uint32(std::min<int64>(int64(minutes) * 60000, kMaxAutosavePeriodMs));
}

void StartAutosave(CLabelsDoc* document, int32 minutes)
{
    if (!document) return;
    StopAutosave(document);
    const uint32 period = AutosavePeriod(minutes);
    if (period == 0) return;
    const uint32 timerId = FwSetDocumentTimer(period, AutosaveTimerProc);
    if (timerId == 0) return;
    if (!RegisterAutosaveTimer(timerId, document)) FwKillThreadTimer(timerId);
}
