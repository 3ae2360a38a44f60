// Fast fill in the data-entry form: a blank record completed from an existing record whose last
// name begins with what was typed, on every keystroke or on the Fast Fill command.
#include "app/ChFrameDB.h"
#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "controls/FieldEdits.h"
#include "dbui/ViewBrowser.h"
#include "platform/framework/FwIds.h"
#include "tests/dbui/DatabaseWindowKit.h"
#include "tests/dbui/WidgetInput.h"

#include <QApplication>
#include <QImage>

#include <algorithm>

namespace {

using dbuitest::Key;
using dbuitest::Type;

struct Person {
    const char* last;
    const char* first;
    const char* city;
};

// Reads from whichever record is current in the engine, so the caller has to go to the record
// first.
std::string FieldOf(DatabaseEngine& e, int32 id)
{
    std::string t;
    e.Current().GetFieldText(id, t);
    return t;
}

// Red pixels of an edit and whether every one lies right of its dark (typed) text.
struct RedPaint {
    int red = 0;
    bool rightOfText = true;
};

// Takes a picture of the edit and sorts its pixels by colour, leaving out a margin of 3 pixels so
// that the frame is not counted. Anything neither clearly red nor clearly dark, such as a smoothed
// glyph edge of (128, 128, 128), is ignored.
RedPaint RedOf(QWidget* edit)
{
    const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both start outside the picture: with no dark pixel textRight stays -1, and any red then
    // counts as right of the text.
    int textRight = -1, redLeft = image.width();
    RedPaint paint;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                ++paint.red;
                redLeft = std::min(redLeft, x);
            } else if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                textRight = std::max(textRight, x);
            }
        }
    }
    // With no red there is nothing to misplace, so the answer is true; a test that expects a
    // suggestion has to check the red count as well. Sharing a single column with the text already
    // fails.
    paint.rightOfText = paint.red == 0 || redLeft > textRight;
    return paint;
}

// A database window of Abbott, Smithers and Zeller (sorted by LastName) on a new blank record,
// whose fast fill is pending.
class FastFillTest : public dbuitest::DatabaseWindowTest {
protected:
    // Returns null when a step fails, since the ASSERT macros cannot be used in a function that
    // returns a value; the tests assert on the result.
    CDBDocument* OpenOnBlank(bool always)
    {
        {
            // The inner block closes this first document before the window opens the same file
            // below.
            picker.Answer(dir.FileStd("f.dbl"));
            auto doc = std::make_unique<CDBDocument>();
            if (!doc->OnNewDocument()) return nullptr;
            DatabaseEngine& e = *doc->Engine();
            for (const Person& p : {Person{"Abbott", "Anna", "Austin"}, Person{"Smithers", "Waylon", "Springfield"},
                                    Person{"Zeller", "Zoe", "Zurich"}}) {
                e.ForgetCurrentRecord();
                e.Current().SetFieldText(kFieldLastName, p.last);
                e.Current().SetFieldText(kFieldFirstName, p.first);
                e.Current().SetFieldText(kFieldCity, p.city);
                if (e.SaveCurrentRecord(true, true) != kSaveAdded) return nullptr;
            }
            // Set in the header of the document that is about to close, so the option reaches the
            // window by way of the file.
            doc->Header().alwaysFastFill = always ? 1 : 0;
        }
        CDBDocument* doc = OpenDatabase("f.dbl");
        if (!doc) return nullptr;
        // The new blank record sorts before the others, which makes it number 0, Abbott 1,
        // Smithers 2 and Zeller 3.
        Frame()->SendCommand(kCmdNewRecord);
        apptest::Settle();
        return doc;
    }
    // Field ids start at 1 and the array of edits at 0.
    static CFilteredEdit* Edit(CDBDocument* doc, int32 id) { return doc->Controls().fieldEdits[id - 1]; }
    static std::string Shown(CDBDocument* doc, int32 id) { return Edit(doc, id)->Text(); }
    // Types into LastName, which takes the focus first.
    static CFilteredEdit* TypeLastName(CDBDocument* doc, const std::string& text)
    {
        CFilteredEdit* last = Edit(doc, kFieldLastName);
        last->setFocus();
        Type(last, text);
        return last;
    }
    // Asks the frame to update the command as it would for a menu item, and reports whether it
    // came out enabled.
    bool FastFillEnabled()
    {
        FwCmdUI ui(kCmdFastFill);
        ui.DoUpdate(Frame(), true);
        return ui.enabled;
    }
    // One field of each record in list order. Walking the list changes the current record, so the
    // place is saved before and restored after, and a test can go on from where it was. A record
    // that cannot be reached is left out, which shows as a list that is too short.
    static std::vector<std::string> Names(CDBDocument* doc, int32 field = kFieldLastName)
    {
        std::vector<std::string> out;
        DatabaseEngine& e = *doc->Engine();
        e.SaveOrRestoreBookmark(false);
        for (int32 i = 0; i < e.GetRecordCount(); ++i)
            if (e.GotoRecord(i, false, false)) out.push_back(FieldOf(e, field));
        e.SaveOrRestoreBookmark(true);
        return out;
    }
};

TEST_F(FastFillTest, TypingShowsTheMatchInRedAndAddAsNewStoresTheCompletedRecord)
{
    CDBDocument* doc = OpenOnBlank(true);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->Engine()->IsCurrentBlank());
    ASSERT_TRUE(doc->IsFastFillPending());
    EXPECT_FALSE(FastFillEnabled()); // the keystrokes search: the command is not needed

    CFilteredEdit* last = TypeLastName(doc, "Smi");
    // The result is the number of the record found, here Smithers at 2, or -1 when there is none.
    EXPECT_EQ(doc->FastFillResult(), 2);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), 2);
    EXPECT_EQ(doc->ListView()->GetSelection(), 2);
    // The found record is now the current one, but showing it must not count as an edit.
    EXPECT_FALSE(doc->IsRecordChanged());
    EXPECT_EQ(last->Text(), "Smi");
    EXPECT_EQ(last->SuggestionText(), "Smithers");
    EXPECT_TRUE(last->SuggestionShown());
    EXPECT_EQ(last->State().selStart, 3); // the caret stays behind the typed letters
    // The other fast-fill fields show the match as their suggestion only, the rest as text.
    EXPECT_EQ(Shown(doc, kFieldFirstName), "");
    EXPECT_EQ(Edit(doc, kFieldFirstName)->SuggestionText(), "Waylon");
    EXPECT_GT(RedOf(Edit(doc, kFieldFirstName)).red, 0);
    // City is not a fast-fill field, so it takes the match as ordinary text, and no red is
    // expected in it below.
    EXPECT_EQ(Shown(doc, kFieldCity), "Springfield");
    const RedPaint paint = RedOf(last);
    EXPECT_GT(paint.red, 0);
    EXPECT_TRUE(paint.rightOfText);
    EXPECT_EQ(RedOf(Edit(doc, kFieldCity)).red, 0);

    ASSERT_TRUE(Frame()->SendCommand(kCmdAddAsNewRecord));
    // Three people, the completed copy of Smithers and the next blank record make 5.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 5);
    EXPECT_TRUE(doc->Engine()->IsCurrentBlank());
    EXPECT_TRUE(doc->IsFastFillPending()); // pending again on the new blank record
    EXPECT_EQ(Shown(doc, kFieldLastName), "");
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"", "Abbott", "Smithers", "Smithers", "Zeller"}));
    EXPECT_EQ(Names(doc, kFieldCity), (std::vector<std::string>{"", "Austin", "Springfield", "Springfield", "Zurich"}));
}

TEST_F(FastFillTest, ANameThatMatchesNothingKeepsTheBlankRecordAndEnterStoresIt)
{
    CDBDocument* doc = OpenOnBlank(true);
    ASSERT_NE(doc, nullptr);
    const int32 origin = doc->Engine()->CurrentNumber();
    // "S" and "Sm" still find Smithers on the way; the "x" ends the match, and the form has to
    // return from record 2 to the blank one.
    CFilteredEdit* last = TypeLastName(doc, "Smx");
    EXPECT_EQ(doc->FastFillResult(), -1);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), origin);
    EXPECT_TRUE(doc->Engine()->IsCurrentBlank());
    EXPECT_EQ(last->Text(), "Smx");
    EXPECT_EQ(Shown(doc, kFieldFirstName), "");
    EXPECT_EQ(RedOf(last).red, 0);
    // Without a match the typed name is an ordinary edit, which is what lets Enter store it.
    EXPECT_TRUE(doc->IsRecordChanged());

    Key(last, Qt::Key_Return);
    EXPECT_FALSE(doc->IsFastFillPending());
    // Still 4: the blank record itself became Smx, and no new one was started.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Abbott", "Smithers", "Smx", "Zeller"}));
}

TEST_F(FastFillTest, TheSearchIgnoresCaseButTabKeepsWhatWasTyped)
{
    CDBDocument* doc = OpenOnBlank(true);
    ASSERT_NE(doc, nullptr);
    CFilteredEdit* last = TypeLastName(doc, "smi");
    EXPECT_EQ(doc->FastFillResult(), 2);
    EXPECT_EQ(Shown(doc, kFieldCity), "Springfield");
    Key(last, Qt::Key_Tab);
    // Tab completes a name only if the typed letters begin the match exactly. "smi" finds Smithers
    // but is not a prefix of it in the same case, so it stays.
    EXPECT_EQ(last->Text(), "smi");
    EXPECT_FALSE(last->SuggestionShown());

    // An exact prefix is completed by Tab.
    Frame()->SendCommand(kCmdNewRecord);
    last = TypeLastName(doc, "Smi");
    Key(last, Qt::Key_Tab);
    EXPECT_EQ(last->Text(), "Smithers");
    // The completed name is also held in the document's fast-fill data, not just shown in the
    // edit.
    EXPECT_EQ(std::string(FastFillText(doc->FastFill(), kFieldLastName)), "Smithers");
}

TEST_F(FastFillTest, AnEditAfterAMatchIsStoredIntoTheBlankRecordNotTheFoundOne)
{
    CDBDocument* doc = OpenOnBlank(true);
    ASSERT_NE(doc, nullptr);
    CFilteredEdit* last = TypeLastName(doc, "Smi");
    ASSERT_EQ(doc->FastFillResult(), 2);
    CFilteredEdit* city = Edit(doc, kFieldCity);
    city->setFocus();
    // City already shows Springfield from the match; selecting it makes the typed text replace it
    // instead of adding to it.
    city->selectAll();
    Type(city, "Ogden");
    EXPECT_TRUE(doc->IsRecordChanged());
    Key(last, Qt::Key_Return);
    // The second Smithers is the former blank record. The found one must keep Springfield, which
    // the list of cities shows.
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Abbott", "Smithers", "Smithers", "Zeller"}));
    std::vector<std::string> cities = Names(doc, kFieldCity);
    // The two Smithers share a last name, so their order in the list says nothing here; sorting
    // keeps the check independent of it. Their first names are equal and need no sorting.
    std::sort(cities.begin(), cities.end());
    EXPECT_EQ(cities, (std::vector<std::string>{"Austin", "Ogden", "Springfield", "Zurich"}));
    EXPECT_EQ(Names(doc, kFieldFirstName), (std::vector<std::string>{"Anna", "Waylon", "Waylon", "Zoe"}));
}

TEST_F(FastFillTest, NewRecordAfterAMatchStoresNothing)
{
    CDBDocument* doc = OpenOnBlank(true);
    ASSERT_NE(doc, nullptr);
    TypeLastName(doc, "Smi");
    ASSERT_EQ(doc->FastFillResult(), 2);
    ASSERT_TRUE(Frame()->SendCommand(kCmdNewRecord));
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4); // the blank record is used again
    EXPECT_TRUE(doc->Engine()->IsCurrentBlank());
    EXPECT_TRUE(doc->IsFastFillPending());
    // The first entry is empty in both lists: neither the typed "Smi" nor the suggested "Waylon"
    // was written into the blank record.
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"", "Abbott", "Smithers", "Zeller"}));
    EXPECT_EQ(Names(doc, kFieldFirstName), (std::vector<std::string>{"", "Anna", "Waylon", "Zoe"}));
}

TEST_F(FastFillTest, WithTheOptionOffOnlyTheCommandSearches)
{
    CDBDocument* doc = OpenOnBlank(false);
    ASSERT_NE(doc, nullptr);
    const int32 origin = doc->Engine()->CurrentNumber();
    // The reverse of the case with the option on: typing does not search, so the command is
    // offered.
    EXPECT_TRUE(FastFillEnabled());
    CFilteredEdit* last = TypeLastName(doc, "Smi");
    // Here -1 comes from no search having run, although "Smi" would match.
    EXPECT_EQ(doc->FastFillResult(), -1);
    EXPECT_EQ(doc->Engine()->CurrentNumber(), origin);
    EXPECT_EQ(Shown(doc, kFieldFirstName), "");
    EXPECT_FALSE(doc->IsFastFillActive());

    ASSERT_TRUE(Frame()->SendCommand(kCmdFastFill));
    EXPECT_EQ(doc->FastFillResult(), 2);
    EXPECT_TRUE(doc->IsFastFillActive());
    // The command searches with the text already in the edit and leaves that text as typed.
    EXPECT_EQ(last->Text(), "Smi");
    EXPECT_EQ(last->SuggestionText(), "Smithers");
    EXPECT_EQ(Shown(doc, kFieldCity), "Springfield");

    // Add As New Record completes it as with the option on.
    ASSERT_TRUE(Frame()->SendCommand(kCmdAddAsNewRecord));
    EXPECT_EQ(Names(doc, kFieldFirstName), (std::vector<std::string>{"", "Anna", "Waylon", "Waylon", "Zoe"}));

    // Deleting the blank record ends the fast fill; nothing pending disables the command.
    ASSERT_TRUE(doc->Engine()->IsCurrentBlank());
    ASSERT_TRUE(FastFillEnabled());
    ASSERT_TRUE(Frame()->SendCommand(kCmdDeleteRecord));
    // The copy had brought the count to 5 with the new blank record; deleting that one leaves the
    // three people and the copy.
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 4);
    EXPECT_FALSE(doc->IsFastFillPending());
    EXPECT_FALSE(FastFillEnabled());
}

} // namespace
