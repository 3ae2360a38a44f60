// Saving, autosave and printing to PDF as a user meets them.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "dialogs/FontReplacementDialog.h"
#include "dialogs/LabelListDialog.h"
#include "dialogs/ObjectInfoDialogs.h"
#include "dialogs/PrintDialog.h"
#include "dialogs/PreferencesDialog.h"
#include "document/LabelFileFormat.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"
#include "platform/ProgramFolder.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwTimers.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace journey {
namespace {

// One minute of autosave at the journeys' timer scale.
int AutosavePeriodMs() { return int(60000 * FwTimerScale()); }

// A save puts a new file in the old one's place: a new inode is a save.
ino_t FileInode(const QString& path)
{
    struct stat st;
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

class SavingJourney : public Journey {
protected:
    void TearDown() override
    {
        FwSetTimerScale(kTimerScale);
        Journey::TearDown();
    }
    // A journey that checks what happens within parts of an autosave period runs its clock ten
    // times slower than the others, so that on a machine loaded to twice its cores a stalled
    // event loop still does not carry one part into the next.
    static void SlowClock() { FwSetTimerScale(10 * kTimerScale); }
    // Edit > Preferences...: "Auto Save" every `minutes`, OK.
    void TurnOnAutosave(int minutes)
    {
        ExpectDialog("CDlgTextPreferences", [minutes](QDialog& d) {
            auto* on = FwControl<QCheckBox>(&d, CDlgTextPreferences::IdAutoSave);
            ASSERT_TRUE(on);
            if (!on->isChecked()) Click(on);
            TypeInto(FwFindControl(&d, CDlgTextPreferences::IdAutoSaveMinutes), QString::number(minutes));
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Preferences...")});
    }

    // The share of a thin band along a horizontal edge from x0 to x1 at y (label points) that
    // holds ink.
    double EdgeInk(const QImage& screen, double x0, double x1, double y) const
    {
        const QPoint a = LabelPoint(x0, y), b = LabelPoint(x1, y);
        return InkPixels(screen, QRect(a.x(), a.y() - 2, b.x() - a.x(), 5)) / double(b.x() - a.x());
    }

    // "Select a Label" showing every label type, the one whose list text begins with
    // `typeText` picked with the keyboard, OK.
    static DialogSteps ChooseAmongAllLabelTypes(const QString& typeText)
    {
        return [typeText](QDialog& d) {
            ChooseInCombo(FwFindControl(&d, CDlgLabelList2::IdViewBy), QStringLiteral("All"));
            ChooseLabelType(typeText)(d);
        };
    }

    // A start without a file runs New Label once the splash window closes: until its chooser
    // has come and gone.
    void WaitForTheStartsChooser()
    {
        EXPECT_TRUE(WaitUntil([&] {
            return std::count(ShownWindows().begin(), ShownWindows().end(), "CDlgLabelList2") > 0 && !QApplication::activeModalWidget();
        })) << "no label chooser at the start";
    }

    // "Select a Label" showing every label type: how many it lists; Esc.
    static DialogSteps CountAllLabelTypes(int& listed)
    {
        return [&listed](QDialog& d) {
            ChooseInCombo(FwFindControl(&d, CDlgLabelList2::IdViewBy), QStringLiteral("All"));
            auto* list = FwControl<QListWidget>(&d, CDlgLabelList2::IdList);
            ASSERT_TRUE(list);
            listed = list->count();
            Key(Qt::Key_Escape);
        };
    }

    // File > Sheet of Active Labels...: in the print dialog the "PDF file" printer, then the
    // dialog's own steps.
    void PrintSheet(DialogSteps steps)
    {
        ExpectDialog("CDlgPrint", [steps](QDialog& d) {
            ChooseInCombo(FwFindControl(&d, CDlgPrint::IdPrinterName), QStringLiteral("PDF file"));
            steps(d);
        });
        ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("Sheet of Active Labels...")});
    }

    // A rectangle drawn with the Rectangle tool (label points).
    void DrawRectangle(double x0, double y0, double x1, double y1)
    {
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(x0, y0), LabelPoint(x1, y1));
    }
};

// The save question stays up longer than the autosave period and the user answers No: the file
// holds nothing of what was declined.
TEST_F(SavingJourney, AutosaveWaitsWhileTheSaveQuestionIsUp)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    const QString file = ScratchFile(QStringLiteral("declined.lbl"));
    RunProgram([&] {
        WaitForLabelWindow();
        DrawRectangle(20, 10, 100, 40);
        SaveLabelAs(file);
        const QByteArray saved = FileBytes(file);
        ASSERT_FALSE(saved.isEmpty());
        DrawRectangle(120, 10, 200, 40);
        TurnOnAutosave(1);
        ExpectAlertHeldOpen(plat::kAnswerNo, "Save changes", AutosavePeriodMs() * 5 / 2);
        CloseActiveWindow();
        EXPECT_EQ(FileBytes(file), saved) << "the file took changes the user declined";
    });
}

// An Object Info dialog stays up longer than the autosave period; the width typed there reaches
// the frame, and the autosave that waited runs once the dialog has closed.
TEST_F(SavingJourney, AutosaveWaitsWhileADialogIsUpAndRunsOnceAfterIt)
{
    SlowClock();
    ExpectStartingNewLabel(QStringLiteral("2110"));
    const QString file = ScratchFile(QStringLiteral("info.lbl"));
    RunProgram([&] {
        WaitForLabelWindow();
        DrawRectangle(20, 10, 100, 40);
        SaveLabelAs(file);
        TurnOnAutosave(1);
        // A save shows the page anew, which ends the selection: the frame is selected just after
        // an autosave.
        const ino_t saved = FileInode(file);
        ASSERT_TRUE(WaitUntil([&] { return FileInode(file) != saved; }, 10 * AutosavePeriodMs())) << "no autosave ran";
        ChooseTool(QStringLiteral("Pointer"));
        DragOnLabel(LabelPoint(15, 5), LabelPoint(105, 45));
        ino_t beforeOk = 0;
        ExpectDialog("CDlgGraficsItem", [&](QDialog& d) {
            const ino_t opened = FileInode(file);
            QTest::qWait(AutosavePeriodMs() * 5 / 2);
            EXPECT_EQ(FileInode(file), opened) << "the document was saved while its dialog was open";
            TypeInto(FwFindControl(&d, ObjectInfoIds::Width), QStringLiteral("2"));
            beforeOk = FileInode(file);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Object Info...")});
        EXPECT_GT(EdgeInk(ScreenImage(ActiveLabelView()), 110, 155, 10), 0.8) << "the rectangle did not take the new width";
        // The autosave that waited comes at once, and once.
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(WaitUntil([&] { return FileInode(file) != beforeOk; }, AutosavePeriodMs() / 2))
            << "no autosave within half a period after the dialog";
        const ino_t after = FileInode(file);
        if (clock.elapsed() < AutosavePeriodMs() / 2) {
            QTest::qWait(AutosavePeriodMs() / 2 - int(clock.elapsed()));
            EXPECT_EQ(FileInode(file), after) << "the autosave ran more than once after the dialog";
        }

        // The file holds the new width: opened again, the rectangle reaches 2 inches across.
        CloseActiveWindow();
        OpenLabel(file);
        EXPECT_GT(EdgeInk(ScreenImage(ActiveLabelView()), 110, 155, 10), 0.8) << "the rectangle is not 2 inches wide";
    });
}

// A label whose font is not installed here: "Make Permanent" in Font Replacment and OK change
// what the document saves, so closing asks, and once saved the dialog does not come again.
TEST_F(SavingJourney, MakePermanentInFontReplacmentIsSaved)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    const QString file = ScratchFile(QStringLiteral("fonts.lbl"));
    RunProgram([&] {
        WaitForLabelWindow();
        SaveLabelAs(file);
    });
    // The file's one font becomes a face no system has (the font table: a count, then an id and
    // a 44-byte record whose face name starts 6 bytes in).
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        ASSERT_GE(bytes.size(), kLabelFileDataStart);
        const int32 fonts = int32(plat::LoadU32LE(reinterpret_cast<const uint8*>(bytes.constData()) + 4 * kHdrFontsAt));
        ASSERT_EQ(plat::LoadU32LE(reinterpret_cast<const uint8*>(bytes.constData()) + fonts), 1u);
        char* face = bytes.data() + fonts + 4 + 4 + 6;
        std::memset(face, 0, 32);
        std::strcpy(face, "Pmlnosuchface");
        f.seek(0);
        f.write(bytes);
    }
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        ExpectDialog("CDlgFontReplacment", [](QDialog& d) {
            ClickControl(&d, CDlgFontReplacment::IdMakePermanent);
            ClickControl(&d, FwDialog::IdOk);
        });
        OpenLabel(file);
        ExpectAlert(plat::kAnswerYes, "Save changes");
        CloseActiveWindow();
        // Opened again, the font is the one made permanent: nothing to replace.
        OpenLabel(file);
        const std::vector<std::string>& shown = ShownWindows();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "CDlgFontReplacment"), 1);
    });
}

// Printing to the PDF printer with no file named: the file is the label's title with ".pdf"
// beside the label file, as the print dialog shows before OK and the status bar tells after; the
// page is the label stock's sheet; a second print asks before it replaces the file.
TEST_F(SavingJourney, PrintingToPdfWithNoFileNamedGoesBesideTheLabelOnItsSheet)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    const struct {
        const char* stock;
        const char* name;
        QSize points;
    } stocks[] = {{"2110", "letter", {612, 792}}, {"A2160", "a4", {595, 842}}};
    RunProgram([&] {
        WaitForLabelWindow();
        bool first = true;
        for (const auto& s : stocks) {
            SCOPED_TRACE(s.stock);
            if (!first) {
                CLabelsDoc* before = ActiveLabelDoc();
                ExpectDialog("CDlgLabelList2", ChooseAmongAllLabelTypes(QString::fromLatin1(s.stock)));
                ChooseMenu(&Main(), {QStringLiteral("File"), QStringLiteral("New"), QStringLiteral("Label...")});
                ASSERT_TRUE(WaitUntil([&] { return ActiveLabelDoc() && ActiveLabelDoc() != before; })) << "no new label window";
            }
            first = false;
            DrawRectangle(10, 10, 60, 40);
            const QString label = ScratchFile(QString::fromLatin1(s.name) + QStringLiteral(".lbl"));
            const QString pdf = ScratchFile(QString::fromLatin1(s.name) + QStringLiteral(".pdf"));
            SaveLabelAs(label);
            QString shown;
            auto noFileNamed = [&](QDialog& d) {
                auto* file = FwControl<QLineEdit>(&d, CDlgPrint::IdFileName);
                ASSERT_TRUE(file && file->isVisible());
                EXPECT_TRUE(file->text().isEmpty());
                shown = file->placeholderText();
                ClickControl(&d, FwDialog::IdOk);
            };
            PrintSheet(noFileNamed);
            EXPECT_EQ(shown, pdf) << "the print dialog did not show where the file goes";
            ASSERT_TRUE(QFile::exists(pdf)) << "no PDF beside the label";
            const QSizeF page = PdfPageSize(pdf);
            EXPECT_EQ(QSize(qRound(page.width()), qRound(page.height())), s.points) << "the page is not the stock's sheet";
            EXPECT_TRUE(Main().StatusBar()->MessageText().find(plat::ToCp1252(pdf)) != std::string::npos)
                << "the status bar says " << Main().StatusBar()->MessageText();
            // Again: the file is there, so the dialog asks before it replaces it.
            const ino_t printed = FileInode(pdf);
            ExpectAlert(plat::kAnswerYes, "already exists");
            PrintSheet(noFileNamed);
            EXPECT_NE(FileInode(pdf), printed) << "the second print did not replace the file";
        }
    });
}

// Printing onto a file that is there keeps what the file is: its permission bits, and a symbolic
// link stays a link to the file that is replaced.
TEST_F(SavingJourney, PrintingToPdfOverAFileKeepsItsModeAndALinkStaysALink)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    const QString plain = ScratchFile(QStringLiteral("shared.pdf"));
    const QString real = ScratchFile(QStringLiteral("real.pdf"));
    const QString link = ScratchFile(QStringLiteral("link.pdf"));
    for (const QString& f : {plain, real}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        ASSERT_EQ(::chmod(f.toLocal8Bit().constData(), 0644), 0);
    }
    ASSERT_TRUE(QFile::link(real, link));
    RunProgram([&] {
        WaitForLabelWindow();
        DrawRectangle(10, 10, 60, 40);
        for (const QString& target : {plain, link}) {
            SCOPED_TRACE(target.toStdString());
            ExpectAlert(plat::kAnswerYes, "already exists");
            PrintSheet([target](QDialog& d) {
                TypeInto(FwFindControl(&d, CDlgPrint::IdFileName), target);
                ClickControl(&d, FwDialog::IdOk);
            });
            EXPECT_EQ(PdfPageCount(target), 1);
        }
        struct stat st;
        ASSERT_EQ(::stat(plain.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << "the file lost its mode";
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
        EXPECT_EQ(PdfPageCount(real), 1) << "the file the link stands for was not printed to";
        ASSERT_EQ(::stat(real.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    });
}

// The program's first start is its installation: with nothing in the program folder, New Label
// shows the whole label stock and asks nothing.
TEST_F(SavingJourney, AFirstStartShowsTheLabelStockWithoutAQuestion)
{
    QDir program(plat::ProgramFolder());
    for (const QString& f : program.entryList(QDir::Files | QDir::Hidden)) ASSERT_TRUE(program.remove(f));
    int listed = 0;
    ExpectDialog("CDlgLabelList2", CountAllLabelTypes(listed));
    RunProgram([&] { WaitForTheStartsChooser(); });
    EXPECT_EQ(listed, 839);
}

// Two copies of the program on one program folder: each one's "Select a Label" lists the label
// stock while the other's is open, and neither asks or complains. The journey is the first copy;
// it starts itself again as the second one while its own chooser is open.
TEST_F(SavingJourney, TwoCopiesOfTheProgramBothListTheLabelStock)
{
    const QByteArray firstCopysFolder = qgetenv("PML_JOURNEY_FIRST_COPY_FOLDER");
    if (!firstCopysFolder.isEmpty()) {
        // The second copy: its own home, settings and runtime folder, the first one's program
        // folder.
        qputenv("PML_PROGRAM_FOLDER", firstCopysFolder);
        int listed = 0;
        ExpectDialog("CDlgLabelList2", CountAllLabelTypes(listed));
        RunProgram([&] { WaitForTheStartsChooser(); });
        EXPECT_EQ(listed, 839) << "the second copy's chooser";
        return;
    }
    int listed = 0;
    ToolOutput second;
    ExpectDialog("CDlgLabelList2", [&](QDialog& d) {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PML_JOURNEY_FIRST_COPY_FOLDER"), plat::ProgramFolder());
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=SavingJourney.TwoCopiesOfTheProgramBothListTheLabelStock")});
        EXPECT_TRUE(WaitUntil([&] { return copy.state() == QProcess::NotRunning; }, 25000)) << "the second copy did not end";
        second.exitCode = copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
        second.out = QString::fromUtf8(copy.readAll());
        CountAllLabelTypes(listed)(d);
    });
    RunProgram([&] { WaitForTheStartsChooser(); });
    EXPECT_EQ(listed, 839) << "the first copy's chooser";
    EXPECT_EQ(second.exitCode, 0) << "the second copy:\n" << second.out.toStdString();
}

} // namespace
} // namespace journey
