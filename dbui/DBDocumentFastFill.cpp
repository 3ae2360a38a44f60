// Fast fill: a blank record takes the texts of an existing record whose last name (first name,
// title, company) begins with what the user typed. The typed texts are collected per field, the
// engine finds the match, and the form shows the typed letters with the rest of the found text
// as the edit's red suggestion. Add As New Record stores the completed texts into the blank
// record; a store or a delete ends the fast fill.
#include "dbui/DBDocument.h"

#include "database/DatabaseFieldTable.h"
#include "database/Dates.h"
#include "controls/FieldEdits.h"
#include "dbui/ViewBrowser.h"
#include "platform/SlotText.h"
#include "support/SystemServices.h"

#include <cstring>

namespace {

constexpr int32 kTextFieldList = 1;

// The text fields of the form (field list 1) in their order.
template <typename Fn> void ForEachFormField(Fn fn)
{
    const int32 n = CountFieldsInList(kTextFieldList);
    for (int32 i = 1; i <= n; ++i)
        if (const int32 id = GetFieldIdInList(i, kTextFieldList); id >= 1 && id <= kDbFieldCount) fn(id);
}

// The form is being filled by the document while it lives: the edits' change reports are ignored.
class LoadingGuard {
public:
    explicit LoadingGuard(uint8& flag) : flag_(flag), before_(flag) { flag_ = 1; }
    ~LoadingGuard() { flag_ = before_; }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    uint8& flag_;
    uint8 before_;
};

} // namespace

void CDBDocument::InstallFastFillCommands()
{
    OnCommand(kCmdFastFill, [this] { OnFastFill(); });
    OnUpdate(kCmdFastFill, [this](FwCmdUI& ui) { ui.Enable(IsFastFillPending() && header_.alwaysFastFill == 0); });
    OnCommand(kCmdDataEntryOptions, [this] { OnDataEntryOptions(); });
    OnCommand(kCmdDbPreferences, [this] { OnDbPreferences(); });
    OnUpdate(kCmdDataEntryOptions, [](FwCmdUI& ui) { ui.Enable(true); });
    OnUpdate(kCmdDbPreferences, [](FwCmdUI& ui) { ui.Enable(true); });
}

void CDBDocument::StartFastFill()
{
    std::memset(&fastFill_, 0, sizeof fastFill_);
    fastFillResult_ = -1;
    fastFillOrigin_ = engine_->CurrentNumber();
    if (fastFillOrigin_ < 0) fastFillOrigin_ = engine_->ComputeRecordNumber(true);
    if (fastFillOrigin_ < 0) fastFillOrigin_ = -1;
}

std::string CDBDocument::FastFillMergedText(int32 fieldId, const std::string& recordText) const
{
    const std::string_view typed = FastFillText(fastFill_, fieldId);
    if (typed.empty()) return recordText;
    // Completion compares exactly: "smi" stays "smi" even though it found "Smithers".
    const bool prefix = typed.size() < recordText.size() && recordText.compare(0, typed.size(), typed) == 0;
    return prefix ? recordText : std::string(typed);
}

void CDBDocument::FastFillTyped(int32 controlId)
{
    const int32 id = GetFieldIdOfControl(controlId);
    if (id < 1 || id > kDbFieldCount) return;
    CFilteredEdit* edit = controls_.fieldEdits[id - 1];
    if (!edit) return;
    // Until the field has a typed text, a suggestion shown after the caret is not typed.
    std::string text = FastFillOrder(id) != 0 && !fastFill_.typed[id - 1] ? edit->GetTextBeforeCaret()
                                                                             : edit->Text().substr(0, 255);
    if (id == kFieldDate) NormalizeDateForStorage(text, header_.verificationMode);
    if (text.size() > size_t(kFastFillTextSize - 1)) text.resize(kFastFillTextSize - 1);
    plat::SetSlotText(fastFill_.text[id - 1], kFastFillTextSize, text);
    fastFill_.typed[id - 1] = text.empty() ? 0 : 1;
    if (header_.alwaysFastFill != 0 && FastFillOrder(id) != 0) {
        edit->SaveSelection();
        FastFillSearch();
        edit->RestoreSelection();
    } else {
        edit->update();
    }
}

int32 CDBDocument::FastFillSearch()
{
    ShowWaitCursor();
    const int32 found = engine_->FindFastFillMatch(fastFill_, false);
    if (found < 0) {
        // Nothing begins so: the blank record stays, showing what was typed.
        engine_->GotoRecord(fastFillOrigin_, false, true);
        SelectCurrentInList(true, true);
        ShowFastFillTexts();
    } else {
        engine_->KeepCurrentAsOriginal();
        SelectCurrentInList(true, true);
        recordChanged_ = 0;
        ShowFastFillTexts();
        UpdateCounters(true, true);
    }
    ShowArrowCursor();
    fastFillResult_ = found;
    return found;
}

void CDBDocument::ShowFastFillTexts()
{
    LoadingGuard loading(loadingControls_);
    ForEachFormField([this](int32 id) {
        CFilteredEdit* edit = controls_.fieldEdits[id - 1];
        if (!edit) return;
        const std::string text = FastFillOrder(id) != 0 ? FastFillMergedText(id, RecordFieldDisplayText(id))
                                                        : RecordFieldDisplayText(id);
        if (FastFillOrder(id) != 0) edit->SetTexts("", text.c_str(), true, false);
        else edit->SetTexts(text.c_str(), text.c_str(), false, false);
    });
    // The typed letters go back in front of their suggestion, whose rest shows in red.
    ForEachFormField([this](int32 id) {
        CFilteredEdit* edit = controls_.fieldEdits[id - 1];
        if (!edit || FastFillOrder(id) == 0 || !fastFill_.typed[id - 1]) return;
        const std::string typed(FastFillText(fastFill_, id));
        edit->SetTexts(typed.c_str(), nullptr, true, false);
    });
}

void CDBDocument::ShowFastFillTextsPlain()
{
    LoadingGuard loading(loadingControls_);
    ForEachFormField([this](int32 id) {
        CFilteredEdit* edit = controls_.fieldEdits[id - 1];
        if (!edit || FastFillOrder(id) == 0) return;
        const std::string text = FastFillMergedText(id, RecordFieldDisplayText(id));
        edit->SetTexts(text.c_str(), nullptr, false, true);
    });
}

void CDBDocument::CompleteFastFillField(int32 fieldId)
{
    if (!IsFastFillActive() || fieldId < 1 || fieldId > kDbFieldCount || FastFillOrder(fieldId) == 0) return;
    CFilteredEdit* edit = controls_.fieldEdits[fieldId - 1];
    if (!edit) return;
    std::string text = FastFillMergedText(fieldId, RecordFieldDisplayText(fieldId));
    {
        LoadingGuard loading(loadingControls_);
        edit->SetTexts(text.c_str(), nullptr, false, true);
    }
    if (text.size() > size_t(kFastFillTextSize - 1)) text.resize(kFastFillTextSize - 1);
    plat::SetSlotText(fastFill_.text[fieldId - 1], kFastFillTextSize, text);
}

bool CDBDocument::CompleteFastFill()
{
    if (IsFastFillActive()) {
        ShowFastFillTextsPlain();
        engine_->GotoRecord(fastFillOrigin_, false, true);
        fastFillOrigin_ = -1;
    }
    recordChanged_ = 1;
    return StoreFormToLeave(true);
}

void CDBDocument::OnFastFill()
{
    FilteredEditCore* edit = dynamic_cast<FilteredEditCore*>(FocusedFieldControl());
    if (edit) edit->SaveSelection();
    FastFillSearch();
    if (edit) edit->RestoreSelection();
    fastFillRequested_ = 1;
}
