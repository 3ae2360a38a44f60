// Printing labels merged with the database to the PDF printer.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "document/LabelsDoc.h"
#include "tests/acceptance/JourneyKit.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace journey {
namespace {

TEST_F(Journey, LabelsMergedWithTheDatabasePrintOnePageForEveryThirtyRecords)
{
    // 45 people in a delimited file, in the columns the import offers: date, salutation, first
    // name, last name, title, company, street, city.
    const QString text = ScratchFile(QStringLiteral("people.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        for (int i = 0; i < 45; ++i)
            out << "12/01/2026\t\tFirst" << i << "\tLast" << QString::number(100 + i) << "\t\t\t" << i << " Main Street\tTown" << i << "\r\n";
    }
    ExpectStartingNewLabelCancelled();
    const QString db = ScratchFile(QStringLiteral("people.dbl"));
    const QString pdf = ScratchFile(QStringLiteral("labels.pdf"));
    RunProgram([&] {
        NewDatabase(db);
        ImportDelimited(text);
        SaveArtifact(ScreenImage(&Main()), "db");
        NewLabel(QStringLiteral("2100"));
        CToolBarDB* bar = CMainFrameBars::Of(Main())->Database();
        const struct {
            const char* field;
            double x, y;
        } fields[] = {{"FirstName", 8, 6}, {"LastName", 80, 6}, {"Street", 8, 28}, {"City", 8, 50}};
        for (const auto& f : fields) {
            ChooseInCombo(bar->InsertFieldBox(), QString::fromLatin1(f.field));
            Click(ActiveLabelView(), LabelPoint(f.x, f.y));
        }
        SaveArtifact(ScreenImage(&Main()), "label");
        PrintLabelsToPdf(pdf);
        EXPECT_EQ(PdfPageCount(pdf), 2);
        const QString printed = PdfText(pdf);
        // Every record's label, in the database's order (last names), with its first name before
        // its last name on one line and its street and city below.
        qsizetype at = 0;
        for (int i = 0; i < 45; ++i) {
            const QRegularExpression name(QStringLiteral("First%1 +Last%2\\b").arg(i).arg(100 + i));
            const QRegularExpressionMatch m = name.match(printed, at);
            EXPECT_TRUE(m.hasMatch()) << "record " << i << " is not printed after the one before it";
            if (!m.hasMatch()) continue;
            at = m.capturedEnd();
            EXPECT_TRUE(printed.indexOf(QStringLiteral("%1 Main Street").arg(i), at) >= 0 &&
                        printed.indexOf(QStringLiteral("Town%1").arg(i), at) >= 0)
                << "record " << i << "'s street or city is missing";
        }
    });
}

} // namespace
} // namespace journey
