#pragma once
// What a validating edit (controls/FilteredEdit.h, controls/FieldEdits.h) asks of the database
// document whose form it is on: to hear of every typed change, whether the form is shown (the
// edits validate only then) and the verification mode (0 domestic: dates in the month-first
// order, ZIP codes and states checked). The database document (dbui/DBDocument.h) implements it;
// an edit of no document (the label dialogs' edits) has none.
#include "platform/Types.h"

class FormDocumentLink {
public:
    virtual ~FormDocumentLink() = default;
    // The text of the edit with this control id was changed by the user.
    virtual void FieldEdited(int32 controlId) = 0;
    virtual bool IsDisplayReady() const = 0;
    virtual int32 VerificationMode() const = 0;
};
