// Printing labels merged with the database to the PDF printer.
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/MergedPrintSteps.h"

#include <QRegularExpression>

namespace journey {
namespace {

TEST_F(MergedPrint, LabelsMergedWithTheDatabasePrintOnePageForEveryThirtyRecords)
{
    const QString pdf = ScratchFile(QStringLiteral("labels.pdf"));
    WithPeopleAndALabel(45, [&] {
        PlaceFields({{"FirstName", 8, 6}, {"LastName", 80, 6}, {"Street", 8, 28}, {"City", 8, 50}});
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

// A field beside the label, on the pasteboard, prints nothing, not even text out of sight; one
// across the label's right edge prints what lies inside its cell and nothing beyond.
TEST_F(MergedPrint, FieldsBesideTheLabelPutNoTextInThePrint)
{
    const QString pdf = ScratchFile(QStringLiteral("labels.pdf"));
    WithPeopleAndALabel(12, [&] {
        CLabelsDoc* doc = ActiveLabelDoc();
        ASSERT_TRUE(doc);
        DoubleRect cell;
        doc->GetWorkRects(&cell, nullptr);
        const double width = (cell.right - cell.left) / doc->DocToScreenReal(1.0);
        PlaceFields({{"FirstName", 8, 6}, {"City", width + 20, 6}, {"Street", width - 20, 28}});
        ASSERT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 3);
        PrintLabelsToPdf(pdf);
        const std::vector<PdfWord> words = PdfWords(pdf);
        QStringList numbers, beyond;
        for (const PdfWord& w : words) {
            if (w.text.startsWith(QStringLiteral("Town")) || w.text == QStringLiteral("Street")) beyond << w.text;
            if (w.text.toInt() > 0 || w.text == QStringLiteral("0")) numbers << w.text;
        }
        EXPECT_TRUE(beyond.isEmpty()) << "text out of sight in the print: " << beyond.join(u' ').toStdString();
        for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("First%1").arg(i))) << "record " << i << " is not printed";
            EXPECT_TRUE(numbers.contains(QString::number(i))) << "record " << i << "'s street number is not printed";
        }
    });
}

} // namespace
} // namespace journey
