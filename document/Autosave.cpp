/*
 * Keeps each timer id paired with its document in a fixed table, where id 0 marks a free slot.
 * StartAutosave stops the document's earlier timer, then creates and registers a new one; each
 * tick finds its document by id and saves it. The table holds plain pointers, so StopAutosave must
 * run before a document is destroyed.
 */
#include "document/Autosave.h"

#include "platform/framework/FwDocument.h"
#include "platform/framework/FwTimers.h"

#include <algorithm>

namespace {

struct AutosaveSlot {
    uint32 timerId = 0;
    FwDocument* document = nullptr;
};

AutosaveSlot gAutosaveTimers[kAutosaveSlots];

} // namespace

bool RegisterAutosaveTimer(uint32 timerId, FwDocument* document)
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

FwDocument* FindAutosaveDocument(uint32 timerId)
{
    if (timerId == 0) return nullptr;
    for (const AutosaveSlot& slot : gAutosaveTimers)
        if (slot.timerId == timerId) return slot.document;
    return nullptr;
}

uint32 FindAutosaveTimer(const FwDocument* document)
{
    if (!document) return 0;
    for (const AutosaveSlot& slot : gAutosaveTimers)
        if (slot.timerId != 0 && slot.document == document) return slot.timerId;
    return 0;
}

void AutosaveTimerProc(uint32 timerId)
{
    FwDocument* document = FindAutosaveDocument(timerId);
    if (!document || document->PathName().empty()) return;
    document->DoFileSave();
}

void StopAutosave(FwDocument* document)
{
    const uint32 timerId = FindAutosaveTimer(document);
    if (timerId == 0) return;
    FwKillThreadTimer(timerId);
    UnregisterAutosaveTimer(timerId);
}

uint32 AutosavePeriod(int32 minutes)
{
    if (minutes <= 0) return 0;
    // The product is formed in 64 bits because large minute counts overflow 32. For example, 2000
    // minutes are 120000000 ms, held to 86400000.
    return uint32(std::min<int64>(int64(minutes) * 60000, kMaxAutosavePeriodMs));
}

void StartAutosave(FwDocument* document, int32 minutes)
{
    if (!document) return;
    StopAutosave(document);
    const uint32 period = AutosavePeriod(minutes);
    if (period == 0) return;
    const uint32 timerId = FwSetDocumentTimer(period, AutosaveTimerProc);
    if (timerId == 0) return;
    // A timer without a slot could never find its document again, so it is killed at once.
    if (!RegisterAutosaveTimer(timerId, document)) FwKillThreadTimer(timerId);
}
