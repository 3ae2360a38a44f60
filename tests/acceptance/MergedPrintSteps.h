#pragma once
// A database of numbered people and a label merged with it: the steps the print journeys share.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "tests/acceptance/JourneyKit.h"

#include <QComboBox>
#include <QFile>
#include <QTextStream>

#include <functional>
#include <initializer_list>

namespace journey {

// `count` people in a delimited file, in the columns the import offers: date, salutation, first
// name, last name, title, company, street, city.
inline void WritePeople(const QString& path, int count)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream out(&f);
    for (int i = 0; i < count; ++i)
        out << "12/01/2026\t\tFirst" << i << "\tLast" << QString::number(100 + i) << "\t\t\t" << i << " Main Street\tTown" << i << "\r\n";
}

struct FieldPlace {
    const char* field;
    double x, y; // points from the label's top left corner
};

class MergedPrint : public Journey {
protected:
    // A new database of `count` people and a new label of the stock 2100, then `steps`.
    void WithPeopleAndALabel(int count, const std::function<void()>& steps)
    {
        const QString text = ScratchFile(QStringLiteral("people.txt"));
        WritePeople(text, count);
        ExpectStartingNewLabelCancelled();
        RunProgram([&] {
            NewDatabase(ScratchFile(QStringLiteral("people.dbl")));
            ImportDelimited(text);
            NewLabel(QStringLiteral("2100"));
            steps();
        });
    }
    // Each field chosen in the database bar's box and placed with a click.
    void PlaceFields(std::initializer_list<FieldPlace> fields)
    {
        CToolBarDB* bar = CMainFrameBars::Of(Main())->Database();
        for (const FieldPlace& f : fields) {
            ChooseInCombo(bar->InsertFieldBox(), QString::fromLatin1(f.field));
            Click(ActiveLabelView(), LabelPoint(f.x, f.y));
        }
    }
};

} // namespace journey
