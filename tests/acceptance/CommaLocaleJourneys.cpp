// Under a locale with a decimal comma (LANG=de_DE.UTF-8, whose numbers Qt hands to the C library)
// the number edits show, take and read numbers with a '.', and what the program writes is byte
// for byte what it writes under C.UTF-8.
#include "app/MainFrame.h"
#include "dbui/NumberEdits.h"
#include "dialogs/LabelTypeDialog.h"
#include "document/LabelsDoc.h"
#include "document/LabelStock.h"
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

} // namespace
} // namespace journey
