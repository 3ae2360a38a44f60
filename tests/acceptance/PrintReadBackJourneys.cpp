// The print dialog's copies, first label and range, read back from the PDF: the pages, which
// label cell holds which record (the text layer's word boxes), and ink in each word's box on the
// page as a reader shows it (a word of the text layer may be clipped out of sight); and each
// record's own picture in its cell.
#include "dialogs/FirstLabel.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PrintPreview.h"
#include "dbui/MemoPict.h"
#include "dbui/ViewDataEntry.h"
#include "dialogs/SheetPreview.h"
#include "document/CurrPageMng.h"
#include "document/LabelStock.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/MergedPrintSteps.h"
#include "tests/acceptance/PeopleSteps.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace journey {
namespace {

// The database: a new one lists its blank record first (it has no last name to sort by), then
// the people imported into it, First<i> Last<100 + i> for i from 0. The print dialog's record
// numbers count the list, so record 1 is the blank one: it prints as a label without text.
constexpr int kPeople = 35;
constexpr int kRows = kPeople + 1;
constexpr int RowOfPerson(int i) { return i + 2; }

// A run of the print dialog, and the records it must print.
struct PrintCase {
    const char* what;
    int column, row; // the first label, 1-based
    int from, to;    // the record range (list rows); 0: All
    int copies;
};
const PrintCase kCases[] = {
    {"all records from the second column of the fourth row", 2, 4, 0, 0, 1},
    {"records 5 to 9, three copies, from the third column", 3, 1, 5, 9, 3},
};

// The cells of a sheet, row by row from its top left, 0-based.
struct Sheet {
    int across = 0, down = 0;
    double left = 0, top = 0, stepX = 1, stepY = 1; // points
    int CellAt(QPointF p) const
    {
        const int c = int(std::floor((p.x() - left) / stepX)), r = int(std::floor((p.y() - top) / stepY));
        return c < 0 || r < 0 || c >= across || r >= down ? -1 : r * across + c;
    }
};

Sheet SheetOf(const TLabel_2& l)
{
    const double f = UnitPointsPerUnit(l.unit);
    return {l.across, l.down, f * l.leftMargin, f * l.topMargin, f * (l.width + l.horizontalSpacing),
            f * (l.height + l.verticalSpacing)};
}

// "page 1: 11=2 12=3 ..." (cell=record) one line a page.
using Placement = std::map<int, std::map<int, int>>; // page -> cell (0-based) -> record (list row)
std::string Describe(const Placement& placement)
{
    std::string out;
    for (const auto& [page, cells] : placement) {
        out += "page " + std::to_string(page) + ":";
        for (const auto& [cell, record] : cells) out += " " + std::to_string(cell) + "=" + std::to_string(record);
        out += "\n";
    }
    return out;
}

// Where the case's records go: each copy prints the whole run again (collated), starting a sheet
// at the first label and going on from the first cell of the sheets after it. The blank record
// has no words, so its cell is left out.
Placement Expected(const PrintCase& c, const Sheet& sheet)
{
    Placement p;
    const int perSheet = sheet.across * sheet.down;
    const int first = c.from ? c.from : 1, last = c.to ? c.to : kRows;
    int page = 0;
    for (int copy = 0; copy < c.copies; ++copy) {
        int cell = perSheet; // a new sheet
        bool firstSheet = true;
        for (int record = first; record <= last; ++record) {
            if (cell == perSheet) {
                ++page;
                cell = firstSheet ? (c.row - 1) * sheet.across + c.column - 1 : 0;
                firstSheet = false;
            }
            if (record != 1) p[page][cell] = record;
            ++cell;
        }
    }
    return p;
}

TEST_F(MergedPrint, CopiesFirstLabelAndRangeLandInTheirCellsOnThePrintedPages)
{
    WithPeopleAndALabel(kPeople, [&] {
        PlaceFields({{"FirstName", 8, 6}, {"LastName", 80, 6}});
        for (const PrintCase& c : kCases) {
            SCOPED_TRACE(c.what);
            const QString pdf = ScratchFile(QStringLiteral("labels-%1.pdf").arg(&c - kCases));
            Sheet sheet;
            ExpectDialog("CDlgPrint", [&](QDialog& d) {
                ChooseInCombo(FwFindControl(&d, CDlgPrint::IdPrinterName), QStringLiteral("PDF file"));
                TypeInto(FwFindControl(&d, CDlgPrint::IdFileName), pdf);
                // The first label clicked in the sheet of the First Label dialog.
                ExpectDialog("CDlgFirstLabel", [&](QDialog& first) {
                    CPreviewWnd2* preview = static_cast<CDlgFirstLabel&>(first).Preview();
                    sheet = SheetOf(preview->Label());
                    for (const CPreviewWnd2::LabelCell& cell : preview->Cells(preview->size()))
                        if (cell.column == c.column && cell.row == c.row) Click(preview, cell.rect.center());
                    int32 column = 0, row = 0;
                    preview->GetFirstLabel(&column, &row);
                    EXPECT_EQ(column * 100 + row, c.column * 100 + c.row) << "the first label clicked";
                    ClickControl(&first, FwDialog::IdOk);
                });
                ClickControl(&d, CDlgPrint::IdSkipCards);
                if (c.from) {
                    ClickButtonMark(&d, CDlgPrint::IdRange);
                    TypeInto(FwFindControl(&d, CDlgPrint::IdFrom), QString::number(c.from));
                    TypeInto(FwFindControl(&d, CDlgPrint::IdTo), QString::number(c.to));
                } else {
                    ClickButtonMark(&d, CDlgPrint::IdAll);
                }
                TypeInto(FwFindControl(&d, CDlgPrint::IdCopies), QString::number(c.copies));
                ClickControl(&d, FwDialog::IdOk);
            });
            Key(Qt::Key_P, Qt::ControlModifier);
            // The next print is typed again: the keyboard is back in the main window.
            ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == Main().windowHandle(); }))
                << "the main window has the keyboard after the print";
            const Placement expected = Expected(c, sheet);
            const int pages = int(expected.size());
            ASSERT_TRUE(WaitUntil([&] { return PdfPageCount(pdf) > 0; })) << "a readable PDF at " << pdf.toStdString();
            EXPECT_EQ(PdfPageCount(pdf), pages);

            // Where each first and each last name is, as page -> cell -> record; a word's cell is
            // the one that holds its box's centre (-1 outside every cell).
            Placement firstNames, lastNames;
            const QRegularExpression name(QStringLiteral("^(First|Last)(\\d+)$"));
            constexpr int kDpi = 144;
            std::map<int, QImage> images;
            QStringList unseen;
            for (const PdfWord& w : PdfWords(pdf)) {
                const QRegularExpressionMatch m = name.match(w.text);
                if (!m.hasMatch()) continue;
                const int cell = sheet.CellAt(w.box.center());
                const bool first = m.captured(1) == QStringLiteral("First");
                int& record = (first ? firstNames : lastNames)[w.page][cell];
                // Two of a kind in one cell show as record -1.
                record = record ? -1 : RowOfPerson(m.captured(2).toInt() - (first ? 0 : 100));
                // Ink in the word's box on the page as shown.
                if (!images.count(w.page)) images[w.page] = PdfPageImage(pdf, w.page, kDpi);
                const QImage& image = images[w.page];
                ASSERT_FALSE(image.isNull()) << "page " << w.page << " rendered";
                const double s = kDpi / 72.0;
                const QRect box = QRectF(w.box.topLeft() * s, w.box.bottomRight() * s).toAlignedRect();
                if (InkPixels(image, box) == 0) unseen << QStringLiteral("%1 (page %2)").arg(w.text).arg(w.page);
            }
            EXPECT_EQ(Describe(firstNames), Describe(expected)) << "the first names' cells";
            EXPECT_EQ(Describe(lastNames), Describe(expected)) << "the last names' cells";
            EXPECT_TRUE(unseen.isEmpty()) << "in the text but not on the page: " << unseen.join(u' ').toStdString();
        }
    });
}

// Whether two colours differ by little (a JPEG's and a renderer's rounding).
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 60;
}

// Pixels of `image` near `colour`.
int PixelsNear(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += Near(QColor(image.pixel(x, y)), colour);
    return n;
}

// Each person's picture pasted into the form's Image, a label with the first name and the Image
// field: Print Preview shows every person's picture, all records printed puts each person's
// picture in that person's label, the pictures being alike in all but their colour; and the
// form still shows the person it showed, with that person's picture.
TEST_F(MergedPrint, EachLabelPrintsItsOwnRecordsPicture)
{
    const std::vector<QColor> colours = {QColor(220, 20, 20), QColor(20, 20, 220), QColor(20, 160, 20)};
    WithPeopleAndALabel(int(colours.size()), [&] {
        PlaceFields({{"FirstName", 8, 6}});
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Place Database Field"), QStringLiteral("Image")});
        DragOnLabel(LabelPoint(100, 8), LabelPoint(170, 60));
        ASSERT_EQ(ActiveLabelDoc()->CurrPageMng()->FrameCountOnDisplay(), 2) << "no Image field";
        const Sheet sheet = SheetOf(ActiveLabelDoc()->LabelType());

        ToDatabaseWindow(Main());
        for (size_t i = 0; i < colours.size(); ++i) {
            ClickListedRow(Main(), "Last" + std::to_string(100 + i));
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(colours[i]);
            QGuiApplication::clipboard()->setImage(picture);
            Click(ActiveDatabase(Main())->FormView()->PictureWindow());
            Key(Qt::Key_V, Qt::ControlModifier);
            Settle();
        }
        Click(FieldByCaption(&Main(), QStringLiteral("FirstName")));
        Key(Qt::Key_Return);
        ToLabelWindow(Main());

        ExpectDialog("CDlgPrintPreview", [&](QDialog& d) {
            auto* sample = d.findChild<CPrintPreviewSample*>();
            ASSERT_TRUE(sample);
            const QImage shown = ScreenImage(sample);
            for (size_t i = 0; i < colours.size(); ++i)
                EXPECT_GT(PixelsNear(shown, colours[i]), 0) << "the preview shows no picture of First" << i << "'s colour; see "
                                                            << SaveArtifact(shown, "preview").toStdString();
            Key(Qt::Key_Escape);
        });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Print Preview")});
        Settle();

        const QString pdf = ScratchFile(QStringLiteral("pictures.pdf"));
        PrintLabelsToPdf(pdf);
        ASSERT_TRUE(WaitUntil([&] { return PdfPageCount(pdf) > 0; })) << "a readable PDF at " << pdf.toStdString();
        const QImage page = PdfPageImage(pdf, 1, 72);
        ASSERT_FALSE(page.isNull());
        // The colour in the middle of the Image field of the cell that holds each first name.
        const QRegularExpression name(QStringLiteral("^First(\\d+)$"));
        std::map<int, QColor> seen;
        for (const PdfWord& w : PdfWords(pdf)) {
            const QRegularExpressionMatch m = name.match(w.text);
            const int cell = sheet.CellAt(w.box.center());
            if (!m.hasMatch() || w.page != 1 || cell < 0) continue;
            const QPointF middle(sheet.left + sheet.stepX * (cell % sheet.across) + 135,
                                 sheet.top + sheet.stepY * (cell / sheet.across) + 34);
            seen[m.captured(1).toInt()] = QColor(page.pixel(middle.toPoint()));
        }
        ASSERT_EQ(seen.size(), colours.size()) << "the first names printed";
        for (size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(Near(seen[int(i)], colours[i])) << "First" << i << "'s picture prints as " << seen[int(i)].name().toStdString();

        // Back in the form: the person last shown, with that person's picture.
        ToDatabaseWindow(Main());
        const size_t last = colours.size() - 1;
        EXPECT_EQ(qobject_cast<QLineEdit*>(FieldByCaption(&Main(), QStringLiteral("FirstName")))->text(),
                  QStringLiteral("First%1").arg(last));
        const QImage form = ScreenImage(ActiveDatabase(Main())->FormView()->PictureWindow());
        EXPECT_GT(PixelsNear(form, colours[last]), form.width() * form.height() / 4) << "the form's picture is not First" << last << "'s";
    });
}

} // namespace
} // namespace journey
