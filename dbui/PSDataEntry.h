#pragma once
// Data Entry Options: the sheet that edits a database's data-entry settings in a copy of its
// header (default data, the entry order with skipped fields, the verification mode, the fast-fill
// option) and, in its preferences form, the same for the preferences file plus the browse field.
//
// The sheet keeps the rules of a property sheet: a page is built when it is first shown, each
// showing activates it, and OK runs only the built pages' OnOK; the header copy goes back whole,
// so the settings of pages never opened stay as they were loaded.
#include "database/DatabaseFieldTable.h"
#include "database/DbFileHeader.h"
#include "platform/framework/FwModal.h"

#include <string>
#include <vector>

class CFilteredEdit;
class COnePaneListBox;
class CPSDataEntry;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;

// One page of the sheet.
class CDataEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit CDataEntryPage(CPSDataEntry* sheet) : sheet_(sheet) {}
    // Builds the page the first time: true when it was built now.
    bool Build();
    bool IsBuilt() const { return built_; }
    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}
    virtual void OnOK() {}

protected:
    CPSDataEntry* sheet_;

private:
    bool built_ = false;
};

// Default Data: one edit per data-entry field holding the field's default text.
class CPgDefData : public CDataEntryPage {
    Q_OBJECT
public:
    static constexpr int kFieldCount = 21;
    static constexpr int kFirstUserCaption = 1648;
    // The data-entry fields of the page and their control ids, in order.
    static const int32 kFieldIds[kFieldCount];
    static const int kControlIds[kFieldCount];

    using CDataEntryPage::CDataEntryPage;
    void Load(DbFileHeader* header, int32 mode);
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnOK() override;
    // The edit of a field id, null before the page is built.
    CFilteredEdit* Edit(int32 fieldId) const { return fieldId >= 1 && fieldId <= kDbFieldCount ? edits_[fieldId - 1] : nullptr; }
    int32 DisplayMode() const { return mode_; }

private:
    CFilteredEdit* edits_[kDbFieldCount] = {};
    DbFileHeader* header_ = nullptr;
    uint8 mode_ = 0;
};

// Field Order: the data-entry order as a list to drag, a double-click skipping a field.
class CPgFieldOrder : public CDataEntryPage {
    Q_OBJECT
public:
    static constexpr int kListId = 1038;
    static constexpr int32 kOrderCount = 23;

    using CDataEntryPage::CDataEntryPage;
    void Load(const DbFileHeader& header);
    void OnInitDialog() override;
    void OnOK() override;
    // Puts LastName (always) or FirstName first, LastName after asking.
    void AdjustForFastFill(bool always);
    // The entry whose absolute value is id changes places with the entry at place (from 1); the
    // moved field is no longer skipped, the displaced one keeps its sign.
    static void MoveFieldTo(int32* ids, int32 count, int32 place, int32 id);
    const int32* Ids() const { return ids_; }

private:
    void Refresh();
    std::vector<std::string> names_;
    COnePaneListBox* list_ = nullptr;
    int32 ids_[kDbFieldCount] = {};
};

// Two radio buttons whose index the page keeps: Verification and Fast Fill.
class CRadioPage : public CDataEntryPage {
    Q_OBJECT
public:
    CRadioPage(CPSDataEntry* sheet, int firstId, const char* first, const char* second);
    void SetRadio(int32 radio) { radio_ = radio; }
    // The choice as the buttons show it once built, else as loaded.
    int32 Radio() const;
    void OnInitDialog() override;

protected:
    virtual void Clicked(int32 /*radio*/) {}
    int firstId_;
    const char* texts_[2];
    QRadioButton* buttons_[2] = {};
    int32 radio_ = -1;
};

class CPgVerification : public CRadioPage {
    Q_OBJECT
public:
    explicit CPgVerification(CPSDataEntry* sheet) : CRadioPage(sheet, 1068, "Domestic", "International") {}
    void OnOK() override;
};

class CPgFastFill : public CRadioPage {
    Q_OBJECT
public:
    explicit CPgFastFill(CPSDataEntry* sheet)
        : CRadioPage(sheet, 1070, "Fast Fill only on command", "Always fast fill automatically") {}
    void OnOK() override;

protected:
    void Clicked(int32 radio) override;
};

// Browse Field (preferences only): the field the record list shows.
class CPgBrowserMenu : public CDataEntryPage {
    Q_OBJECT
public:
    static constexpr int kComboId = 1650;
    using CDataEntryPage::CDataEntryPage;
    void SetIndex(int32 index) { index_ = index; }
    void OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* combo_ = nullptr;
    int32 index_ = 0;
};

class CPSDataEntry : public FwDialog {
    Q_OBJECT
public:
    CPSDataEntry(QWidget* parent, bool preferencesForm);
    ~CPSDataEntry() override;

    void LoadFromHeader(const DbFileHeader& image);
    void SaveToHeader(DbFileHeader& image) const;
    // The Fast Fill page's choice: always fast fill sorts by LastName and puts it first.
    void FastFillChoice(bool always);

    bool OnInitDialog() override;
    void OnOK() override;

    bool IsPreferencesForm() const { return preferencesForm_ != 0; }
    DbFileHeader& HeaderCopy() { return header_; }
    QTabWidget* Tabs() const { return tabs_; }
    CPgDefData& DefData() { return defData_; }
    CPgFieldOrder& FieldOrder() { return fieldOrder_; }
    CPgVerification& Verification() { return verification_; }
    CPgFastFill& FastFill() { return fastFill_; }
    CPgBrowserMenu& BrowserMenu() { return browserMenu_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Activate(int index);

    QTabWidget* tabs_;
    CPgDefData defData_;
    CPgFieldOrder fieldOrder_;
    CPgVerification verification_;
    CPgFastFill fastFill_;
    CPgBrowserMenu browserMenu_;
    DbFileHeader header_;
    int32 preferencesForm_;
};
