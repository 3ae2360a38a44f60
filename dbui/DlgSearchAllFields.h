#pragma once
// CDlgSearchAllFields, "Search All Fields": the modeless dialog that finds the records holding a
// text in any field, one at a time ("Search") or all of them as the record list ("Search All").
// It acts on the current database at the moment of the click, deletes itself when closed and
// exists at most once (SearchAllFieldsDialog).
#include "database/DbFileHeader.h"
#include "platform/framework/FwModal.h"

#include <QPointer>

#include <string>

class QLineEdit;

class CDlgSearchAllFields : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdText = 1163;
    static constexpr int IdSearch = 1162;
    static constexpr int32 kMaxTextChars = 62;

    explicit CDlgSearchAllFields(QWidget* parent = nullptr);
    ~CDlgSearchAllFields() override;

    // The search text of a search block, and back into one (at most 62 characters).
    void SetText(const DbFileHeader& block);
    void GetText(DbFileHeader& block) const;
    // 1 after "Search", 2 after "Search All".
    int32 Kind() const { return kind_; }

    bool OnInitDialog() override;
    // "Search All": every record holding the text makes the list; the dialog closes.
    void OnOK() override;
    void OnCancel() override;
    // "Search": the next record holding the text; the dialog stays.
    void OnSearch();

private:
    bool TakeText();
    // The pointer is cleared (and the tool bar told) as the window goes.
    void Finish();

    std::string text_;
    int32 kind_ = 1;
    QLineEdit* edit_ = nullptr;
};

// The open dialog, null while there is none.
extern QPointer<CDlgSearchAllFields> SearchAllFieldsDialog;
