#pragma once
// People typed into a database's form, and the database window they go to: steps the database
// journeys share.
#include "app/MainFrame.h"
#include "dbui/DBDocument.h"
#include "dbui/ListBrowser.h"
#include "dbui/ViewBrowser.h"
#include "document/LabelsDoc.h"
#include "tests/acceptance/JourneyKit.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace journey {

struct Person {
    const char* first;
    const char* last;
    const char* city;
};

inline CDBDocument* ActiveDatabase(CMainFrame& main) { return dynamic_cast<CDBDocument*>(main.ActiveDocument()); }

inline CListBrowser* RecordList(CMainFrame& main)
{
    CDBDocument* doc = ActiveDatabase(main);
    return doc && doc->ListView() ? doc->ListView()->List() : nullptr;
}

// A field of the form by its caption and the text typed into it.
using FieldText = std::pair<QString, QString>;

// Records typed into the form of a new database: the first fills the record its first display
// made, Shift+Enter stores each and starts the next, Enter stores the last.
inline void TypeRecords(CMainFrame& main, const std::vector<std::vector<FieldText>>& records)
{
    for (size_t i = 0; i < records.size(); ++i) {
        for (const auto& [caption, text] : records[i]) {
            QWidget* field = FieldByCaption(&main, caption);
            ASSERT_TRUE(field) << caption.toStdString();
            Click(field);
            Type(text);
        }
        Key(Qt::Key_Return, i + 1 < records.size() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// The people typed into the form of a new database.
inline void TypePeople(CMainFrame& main, const std::vector<Person>& people)
{
    std::vector<std::vector<FieldText>> records;
    for (const Person& p : people)
        records.push_back({{QStringLiteral("FirstName"), QString::fromLatin1(p.first)},
                           {QStringLiteral("LastName"), QString::fromLatin1(p.last)},
                           {QStringLiteral("City"), QString::fromLatin1(p.city)}});
    TypeRecords(main, records);
}

// The first row of the record list that shows `text`, or -1.
inline int32 ListedRow(CMainFrame& main, const std::string& text)
{
    CListBrowser* list = RecordList(main);
    for (int32 i = 0; list && i < list->ItemCount(); ++i)
        if (list->RowText(i).find(text) != std::string::npos) return i;
    return -1;
}

// A click on the first row of the record list that shows `text`.
inline void ClickListedRow(CMainFrame& main, const std::string& text)
{
    CListBrowser* list = RecordList(main);
    const int32 row = ListedRow(main, text);
    ASSERT_TRUE(list && row >= 0) << text << " is not listed";
    Click(list, QPoint(20, list->RowHeight() * (row - list->TopItem()) + list->RowHeight() / 2));
    Settle();
}

// Ctrl+Tab to the other of a label window and a database window, once that one is active.
inline void ToLabelWindow(CMainFrame& main)
{
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<CLabelsDoc*>(main.ActiveDocument()) != nullptr; }))
        << "the label window did not come up";
}

inline void ToDatabaseWindow(CMainFrame& main)
{
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return ActiveDatabase(main) != nullptr; })) << "the database window did not come up";
    Settle();
}

// The last names of the list's rows, as it draws them, in order (of rows showing one of `people`).
inline std::vector<std::string> ListedLastNames(CMainFrame& main, const std::vector<Person>& people)
{
    std::vector<std::string> names;
    CListBrowser* list = RecordList(main);
    if (!list) return names;
    for (int32 i = 0; i < list->ItemCount(); ++i) {
        const std::string row = list->RowText(i);
        for (const Person& p : people)
            if (row.find(p.last) != std::string::npos) names.push_back(p.last);
    }
    return names;
}

} // namespace journey
