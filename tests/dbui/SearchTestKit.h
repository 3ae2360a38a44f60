#pragma once
// Shared pieces of the tests of searching, sorting, categories and the bulk deletes: records
// with several fields, scripted dialogs whose controls are set by id, and the tool bar's and
// menu's calls recorded.
#include "controls/AppServices.h"
#include "dbui/DBDocument.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwModal.h"
#include "tests/dbui/DbUiTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>
#include <utility>

namespace dbuitest {

using FieldTexts = std::initializer_list<std::pair<int32, std::string>>;

// A new record with these field texts and category bits, as the form stores one: its offset.
inline int32 AddFields(CDBDocument& doc, FieldTexts fields, uint32 categories = 0)
{
    DatabaseEngine& e = *doc.Engine();
    e.ForgetCurrentRecord();
    for (const auto& [id, text] : fields) e.Current().SetFieldText(id, text);
    if (categories) e.Current().SetCategoryBits(categories);
    EXPECT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
    return e.CurrentOffset();
}

inline std::string FieldOfCurrent(CDBDocument& doc, int32 id)
{
    std::string t;
    doc.Engine()->Current().GetFieldText(id, t);
    return t;
}

// The field of every record of the list, in list order.
inline std::vector<std::string> ListField(CDBDocument& doc, int32 id)
{
    std::vector<std::string> out;
    DatabaseEngine& e = *doc.Engine();
    e.SaveOrRestoreBookmark(false);
    for (int32 i = 0; i < e.GetRecordCount(); ++i) {
        if (!e.GotoRecord(i, false, false)) break;
        std::string t;
        e.Current().GetFieldText(id, t);
        out.push_back(t);
    }
    e.SaveOrRestoreBookmark(true);
    return out;
}

template <class W> W* Ctl(QDialog& d, int id)
{
    W* w = FwControl<W>(&d, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}
inline void SetEdit(QDialog& d, int id, const std::string& text) { Ctl<QLineEdit>(d, id)->setText(plat::FromCp1252(text)); }
inline std::string EditText(QDialog& d, int id) { return plat::ToCp1252(Ctl<QLineEdit>(d, id)->text()); }
inline void SetCombo(QDialog& d, int id, int index) { Ctl<QComboBox>(d, id)->setCurrentIndex(index); }

// Modal dialogs answered from a script; one without an answer fails the test.
class ScriptedDialogs {
public:
    ScriptedDialogs()
    {
        script_.runner.unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected " << what; };
    }
    void Answer(FwScriptedModalRunner::DialogAnswer a) { script_.runner.AnswerDialog(std::move(a)); }
    void Answer(int result) { script_.runner.AnswerDialog(result); }
    const std::vector<std::string>& Shown() const { return script_.runner.shownDialogs; }
    bool AllAnswered() const { return script_.runner.dialogs.empty(); }

private:
    FwScopedModalScript script_;
};

// The tool bar's and the field menu's entries, recorded.
struct RecordedBars {
    RecordedBars()
    {
        AppServices& s = Services();
        saved_ = s;
        s.setDbSortChoice = [this](int32 item) { sortItems.push_back(item); };
        s.setDbFindChoice = [this](int32 choice) { findChoices.push_back(choice); };
        s.fillDbFieldLists = [this] { ++fieldListFills; };
        s.renameDbFieldMenuItems = [this] { ++menuRenames; };
    }
    ~RecordedBars()
    {
        AppServices& s = Services();
        s.setDbSortChoice = saved_.setDbSortChoice;
        s.setDbFindChoice = saved_.setDbFindChoice;
        s.fillDbFieldLists = saved_.fillDbFieldLists;
        s.renameDbFieldMenuItems = saved_.renameDbFieldMenuItems;
    }
    std::vector<int32> sortItems;
    std::vector<int32> findChoices;
    int fieldListFills = 0;
    int menuRenames = 0;

private:
    AppServices saved_;
};

} // namespace dbuitest
