#pragma once
// Shared pieces of the import, export and report command tests: a small database of address
// records, the list's order set from a short list of ids, and a stop request at a given step of
// the command's progress window.
#include "database/DbUiServices.h"
#include "platform/framework/FwInputGuard.h"
#include "tests/dbui/SearchTestKit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace dbuitest {

// Stored in the header's order array: these ids first, in order, the other fields left out.
inline void SetOrder(int32* positions, std::vector<int32> ids)
{
    ConvertFieldOrder(ids.data(), int32(ids.size()), positions, false);
}

inline int32 AddWithNotes(CDBDocument& doc, FieldTexts fields, const std::string& notes, uint32 categories = 0)
{
    DatabaseEngine& e = *doc.Engine();
    e.ForgetCurrentRecord();
    for (const auto& [id, text] : fields) e.Current().SetFieldText(id, text);
    if (categories) e.Current().SetCategoryBits(categories);
    if (!notes.empty()) {
        MemoryHandle h = NewHandleFromBytes(notes.c_str(), int32(notes.size() + 1));
        EXPECT_TRUE(e.Current().WriteMemo(kFieldNotes, h, kMemoKindText, 0));
        DisposeHandle(&h);
    }
    EXPECT_EQ(e.SaveCurrentRecord(true, true), kSaveAdded);
    return e.CurrentOffset();
}

// Progress windows that press Esc at step `stopAt` of the first window (0: never) and record
// what was opened.
class StoppingDbUi : public RecordingDbUiServices {
public:
    explicit StoppingDbUi(int32 stopAt) : stopAt_(stopAt) { previous_ = SetDbUiServices(this); }
    ~StoppingDbUi() override { SetDbUiServices(previous_); }
    std::unique_ptr<DbWindow> OpenProgress(const DbProgressSpec& spec) override
    {
        RecordingDbUiServices::OpenProgress(spec).reset();
        return std::make_unique<Window>(*this);
    }
    int32 steps = 0;

private:
    class Window : public DbWindow {
    public:
        explicit Window(StoppingDbUi& owner) : owner_(owner) {}
        void Step() override
        {
            if (++owner_.steps == owner_.stopAt_) {
                QCoreApplication::postEvent(&owner_.target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(&owner_.target_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            }
        }

    private:
        StoppingDbUi& owner_;
    };
    int32 stopAt_;
    QWidget target_;
    DbUiServices* previous_ = nullptr;
};

// A database document test with scripted dialogs and input pumped at once.
class CommandTest : public DbDocTest {
protected:
    void SetUp() override
    {
        DbDocTest::SetUp();
        oldInterval_ = FwInputGuard::SetPumpIntervalMs(0);
    }
    void TearDown() override
    {
        FwInputGuard::SetPumpIntervalMs(oldInterval_);
        DbDocTest::TearDown();
    }
    std::unique_ptr<CDBDocument> Db(const std::string& name = "d.dbl")
    {
        auto doc = NewDatabase(name);
        if (doc) doc->RefreshRecordList(2);
        return doc;
    }
    std::string Text(const std::string& name) const
    {
        const auto bytes = FileBytes(name);
        return std::string(bytes.begin(), bytes.end());
    }

    ScriptedDialogs dialogs;

private:
    int oldInterval_ = 0;
};

} // namespace dbuitest
