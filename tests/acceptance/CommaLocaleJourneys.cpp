// Under a locale with a decimal comma (LANG=de_DE.UTF-8, whose numbers Qt hands to the C library)
// the number edits and the tab ruler show, take and read numbers with a '.', a comma typed into a
// number edit is its '.', and what the program writes is byte for byte what it writes under
// C.UTF-8.
#include "app/MainFrame.h"
#include "controls/NumberEdits.h"
#include "dialogs/LabelTypeDialog.h"
#include "dialogs/PageDialogs.h"
#include "dialogs/TabRuler.h"
#include "dialogs/TabsDialog.h"
#include "document/LabelsDoc.h"
#include "document/LabelStock.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/common/CommaLocale.h"

#include <QFile>

namespace journey {
namespace {

constexpr int kFloatIds[] = {CDlgLabelType2::IdWidth,       CDlgLabelType2::IdHeight,          CDlgLabelType2::IdCornerRadius,
                             CDlgLabelType2::IdTopMargin,   CDlgLabelType2::IdLeftMargin,      CDlgLabelType2::IdHorizontalSpacing,
                             CDlgLabelType2::IdVerticalSpacing};

class CommaLocale : public Journey {
protected:
    // A new label whose width is typed as 2.625 in Label Setup, saved; a database with a person
    // exported as text. The files' bytes.
    struct Written {
        QByteArray label;
        QByteArray exported;
    };
    Written TypeAWidthAndWrite(const QString& tag)
    {
        Written out;
        const QString label = ScratchFile(tag + QStringLiteral(".lbl"));
        const QString database = ScratchFile(tag + QStringLiteral(".dbl"));
        const QString exported = ScratchFile(tag + QStringLiteral("_exp.txt"));
        ExpectStartingNewLabel(QStringLiteral("2110"));
        RunProgram([&] {
            WaitForLabelWindow();
            ExpectDialog("CDlgLabelType2", [](QDialog& d) {
                auto& dialog = static_cast<CDlgLabelType2&>(d);
                // Every number shown reads back as the value it shows.
                for (const int id : kFloatIds) {
                    CFloatEdit* edit = dialog.FloatEdit(id);
                    ASSERT_TRUE(edit) << id;
                    EXPECT_EQ(edit->Text().find(','), std::string::npos) << edit->Text();
                    EXPECT_NEAR(edit->GetValue(), edit->Value(), 0.00051) << id << ": " << edit->Text();
                }
                CFloatEdit* width = dialog.FloatEdit(CDlgLabelType2::IdWidth);
                TypeInto(width, QStringLiteral("2.625"));
                EXPECT_EQ(width->Text(), "2.625");
                EXPECT_DOUBLE_EQ(width->GetValue(), 2.625);
                ClickControl(&d, FwDialog::IdOk);
            });
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Label Setup...")});
            Settle();
            TLabel_2 type;
            ActiveLabelDoc()->CopyLabelType(type);
            EXPECT_DOUBLE_EQ(UnitsToPoints(type.width, type.unit), UnitsToPoints(2.625, kUnitInches));

            // The tab ruler in inches: a stop typed as 0.5 is half an inch, and pressed on the
            // ruler it shows as "0.5" again.
            ExpectDialog("CDlgRulerSettings", [](QDialog& d) {
                ChooseInCombo(FwFindControl(&d, CDlgRulerSettings::IdHorizontal), QStringLiteral("Inches"));
                ClickControl(&d, FwDialog::IdOk);
            });
            ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Ruler Settings...")});
            ChooseTool(QStringLiteral("Frame Text"));
            DragOnLabel(LabelPoint(10, 10), LabelPoint(150, 50));
            Settle();
            Type(QStringLiteral("a\tb"));
            ExpectDialog("CDlgTabs", [](QDialog& d) {
                auto& dialog = static_cast<CDlgTabs&>(d);
                ASSERT_EQ(dialog.Unit(), kUnitInches);
                TypeInto(dialog.PositionEdit(), QStringLiteral("0.5"));
                EXPECT_EQ(dialog.CurrentStop().position, 36);
                ClickControl(&d, CDlgTabs::IdAdd);
                ASSERT_EQ(dialog.record.stops[0].position, 36);
                // Pressed on the ruler, the right margin and then the stop show where they are.
                CTabPreview* ruler = dialog.Ruler();
                const auto press = [&](int32 marker) {
                    const plat::Rect r = MarkerRect(dialog.record, marker, ruler->Sizes(), ruler->MarkerLine());
                    Click(ruler, QPoint((r.left + r.right) / 2 + ruler->ScrollOffset(), (r.top + r.bottom) / 2));
                    return plat::ToCp1252(dialog.PositionEdit()->text());
                };
                const std::string margin = press(kMarkerRightMargin);
                EXPECT_EQ(margin.find(','), std::string::npos) << margin;
                EXPECT_NEAR(ReadTabPosition(margin, kUnitInches), dialog.record.textWidth, 1) << margin;
                EXPECT_EQ(press(0), "0.5");
                ClickControl(&d, FwDialog::IdOk);
            });
            Key(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            Settle();
            ChooseTool(QStringLiteral("Pointer"));
            SaveLabelAs(label);

            NewDatabase(database);
            for (const auto& [caption, text] : {std::pair{"FirstName", "Ann"}, std::pair{"LastName", "Abel"}}) {
                QWidget* field = FieldByCaption(&Main(), QString::fromLatin1(caption));
                ASSERT_TRUE(field) << caption;
                Click(field);
                Type(QString::fromLatin1(text));
            }
            Key(Qt::Key_Return);
            ChooseFileNext(exported);
            ExpectDialog("CDlgDBExport", [](QDialog& d) { ClickControl(&d, FwDialog::IdOk); });
            ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("Database (Plane text)...")});
            EXPECT_TRUE(WaitUntil([&] { return QFile::exists(exported); })) << "no export";
            Settle();
        });
        out.label = FileBytes(label);
        out.exported = FileBytes(exported);
        return out;
    }
};

TEST_F(CommaLocale, NumbersShowAndReadWithAPointAndFilesAreTheSameAsUnderCUtf8)
{
    pmltest::UsePlainLocale();
    const Written plain = TypeAWidthAndWrite(QStringLiteral("plain"));
    const std::string unavailable = pmltest::UseCommaDecimalLocale();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const Written comma = TypeAWidthAndWrite(QStringLiteral("comma"));
    pmltest::UsePlainLocale();
    ASSERT_FALSE(plain.label.isEmpty());
    EXPECT_EQ(comma.label, plain.label) << "the label file depends on the locale";
    ASSERT_FALSE(plain.exported.isEmpty());
    EXPECT_EQ(comma.exported, plain.exported) << "the export depends on the locale";
}

// "2,75" typed as a label's width under the comma locale is 2.75 inches, shown with a '.', in the
// label type and in the label saved and opened again.
TEST_F(CommaLocale, ACommaTypedIntoANumberEditIsItsDecimalPoint)
{
    const std::string unavailable = pmltest::UseCommaDecimalLocale();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const QString label = ScratchFile(QStringLiteral("comma.lbl"));
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        ExpectDialog("CDlgLabelType2", [](QDialog& d) {
            CFloatEdit* width = static_cast<CDlgLabelType2&>(d).FloatEdit(CDlgLabelType2::IdWidth);
            ASSERT_TRUE(width);
            TypeInto(width, QStringLiteral("2,75"));
            EXPECT_EQ(width->Text(), "2.75");
            EXPECT_DOUBLE_EQ(width->GetValue(), 2.75);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Label Setup...")});
        Settle();
        TLabel_2 type;
        ActiveLabelDoc()->CopyLabelType(type);
        EXPECT_DOUBLE_EQ(UnitsToPoints(type.width, type.unit), UnitsToPoints(2.75, kUnitInches));
        SaveLabelAs(label);
        CloseActiveWindow();
        OpenLabel(label);
        ASSERT_TRUE(ActiveLabelDoc());
        ActiveLabelDoc()->CopyLabelType(type);
        EXPECT_DOUBLE_EQ(UnitsToPoints(type.width, type.unit), UnitsToPoints(2.75, kUnitInches));
    });
    pmltest::UsePlainLocale();
}

} // namespace
} // namespace journey
