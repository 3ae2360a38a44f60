// The Preferences dialog run through the scripted runner on a record whose untouched words are
// distinctive, and the quote list's pixels.
#include "dialogs/PreferencesDialog.h"

#include "dialogs/QuoteComboBox.h"
#include "document/LabelPrefs.h"
#include "platform/Alerts.h"
#include "platform/ColorRef.h"
#include "platform/Dc.h"
#include "platform/ProgramFolder.h"
#include "platform/SysColors.h"
#include "platform/framework/FwMenu.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cstring>
#include <functional>
#include <string>

namespace {

using Dlg = CDlgTextPreferences;

// Every word distinct, so that a field written to the wrong place shows.
LabelDefaults Fixture()
{
    // Where words belong together the fixture keeps them consistent: lineEnd 0 goes with
    // notLineEnd 1. The flags and list indexes are values the controls can show, so OK has no
    // reason to alter them; the reserved words carry patterns that encode their own names.
    LabelDefaults d;
    d.version = 0x5EC0DE12;
    d.scrollSpeed = 7;
    d.autosaveMinutes = 15;
    d.autosaveOn = 1;
    d.smallCapsPercent = 81;
    d.superscriptPercent = 62;
    d.subscriptPercent = 63;
    d.horizontalMeasure = 1;
    d.verticalMeasure = 3;
    d.reserved36 = 0x36363636;
    d.colorValue = 0x00404040;
    d.guideColor = 0x00112233;
    d.justification = 0;
    d.notLineEnd = 1;
    d.lineEnd = 0;
    d.pictureIntoDocument = 0;
    d.quotePair = 5;
    d.smartQuotes = 1;
    d.guidesInBack = 0;
    d.pasteboardWidthPercent = 150;
    d.pasteboardHeightPercent = 175;
    d.tabWidth = 36;
    d.savePageScale = 1;
    d.reserved92 = 0x92929292;
    d.reserved96 = 0x96969696;
    d.thumbnail = 0x100;
    d.reserved104 = 0x104;
    for (int i = 0; i < 10; ++i) d.reserved108[i] = 0x10800 + i;
    return d;
}

// Comparing raw bytes covers the reserved words too, so a stray write into a field no test names
// is still caught.
bool SameBytes(const LabelDefaults& a, const LabelDefaults& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void Press(QWidget* w, int key, const QString& text = {})
{
    // sendEvent delivers before it returns, so the edit has taken or refused the character by the
    // time the caller reads its text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Types over the edit's text, key by key; characters the edit refuses stay out.
void Type(Dlg& d, int id, const std::string& text)
{
    auto* edit = FwControl<QLineEdit>(&d, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    // Deleting the selection first matters for an empty text: no key follows, and the edit is left
    // blank instead of keeping its old value.
    Press(edit, Qt::Key_Delete);
    // A line edit inserts the event's text and not its key code, so only digits get their real
    // code: '7' is sent as Key_0 + 7. Other characters go out as Key_A with their own text, and
    // '-' still arrives as "-".
    for (char c : text) Press(edit, c >= '0' && c <= '9' ? Qt::Key_0 + (c - '0') : Qt::Key_A, QString(QChar(c)));
}

std::string Text(Dlg& d, int id) { return FwControl<QLineEdit>(&d, id)->text().toStdString(); }

void Click(Dlg& d, int id)
{
    // The base class covers check boxes, radio buttons and push buttons alike. A click toggles a
    // check box, so the outcome depends on the record's starting value, and it does nothing on a
    // disabled button.
    auto* button = FwControl<QAbstractButton>(&d, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

int RunModal(Dlg& dialog, const std::function<int(Dlg&)>& answer,
             const std::function<int(QDialog&)>& nested = nullptr)
{
    // Answers are used in the order they are queued: the first serves the Preferences dialog, the
    // second a dialog opened from within it. The first lambda ignores its QDialog argument and
    // passes the typed dialog on, so that tests can call its own methods.
    FwScopedModalScript script;
    script.runner.AnswerDialog([&](QDialog&) { return answer(dialog); });
    if (nested) script.runner.AnswerDialog(nested);
    return dialog.DoModal();
}

// The defaults file lives in the program folder and is shared by these tests. It is removed before
// and after each one, so no test reads what another stored; running them also deletes any defaults
// already kept there.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }
    static QString PrefPath() { return plat::ProgramFolder() + QStringLiteral("PMLLBPref"); }
    static void Remove()
    {
        // Both forms are tried because one test puts a folder where the file belongs. Results are
        // ignored, as usually there is nothing to remove.
        QDir(PrefPath()).removeRecursively();
        QFile::remove(PrefPath());
    }
};

TEST_F(Preferences, OpensOnTheRecordAndOkWithoutChangesKeepsEveryWord)
{
    Dlg d;
    d.record = Fixture();
    const int result = RunModal(d, [](Dlg& d) {
        EXPECT_EQ(FwControl<QSlider>(&d, Dlg::IdScrollSpeed)->value(), 7);
        EXPECT_EQ(FwControl<QSlider>(&d, Dlg::IdScrollSpeed)->minimum(), 1);
        EXPECT_EQ(FwControl<QSlider>(&d, Dlg::IdScrollSpeed)->maximum(), 30);
        EXPECT_EQ(Text(d, Dlg::IdAutoSaveMinutes), "15");
        EXPECT_EQ(Text(d, Dlg::IdSmallCaps), "81");
        EXPECT_EQ(Text(d, Dlg::IdTabWidth), "36");
        auto* units = FwControl<QComboBox>(&d, Dlg::IdHorizontalMeasure);
        EXPECT_EQ(units->count(), 4);
        EXPECT_EQ(units->itemText(2).toStdString(), "Centimeters");
        EXPECT_EQ(units->currentIndex(), 1);
        EXPECT_EQ(FwControl<QComboBox>(&d, Dlg::IdVerticalMeasure)->currentIndex(), 3);
        // The radio pairs stand for words of the record: justification 0 checks this button, and
        // lineEnd 0 checks the text wrap button below.
        EXPECT_TRUE(FwControl<QRadioButton>(&d, Dlg::IdForceJustify)->isChecked());
        EXPECT_TRUE(FwControl<QRadioButton>(&d, Dlg::IdTextWrap)->isChecked());
        EXPECT_EQ(FwControl<QComboBox>(&d, Dlg::IdQuotes)->currentIndex(), 5);
        EXPECT_EQ(FwControl<QComboBox>(&d, Dlg::IdQuotes)->count(), 8);
        return int(Dlg::IdOk);
    });
    EXPECT_EQ(result, Dlg::IdOk);
    EXPECT_TRUE(SameBytes(d.record, Fixture()));
}

TEST_F(Preferences, EveryEditedFieldRoundTripsAndTheRestPassesThrough)
{
    Dlg d;
    d.record = Fixture();
    ASSERT_EQ(RunModal(d,
                       [](Dlg& d) {
                           FwControl<QSlider>(&d, Dlg::IdScrollSpeed)->setValue(22);
                           Type(d, Dlg::IdAutoSaveMinutes, "4294967295"); // the largest unsigned minutes
                           // The minutes are typed before this click because clearing auto-save
                           // disables their edit. The fixture has the flag at 1, so one click
                           // stores 0.
                           Click(d, Dlg::IdAutoSave);
                           Type(d, Dlg::IdSmallCaps, "90");
                           Type(d, Dlg::IdSuperscript, "55");
                           Type(d, Dlg::IdSubscript, "45");
                           FwControl<QComboBox>(&d, Dlg::IdHorizontalMeasure)->setCurrentIndex(0);
                           FwControl<QComboBox>(&d, Dlg::IdVerticalMeasure)->setCurrentIndex(2);
                           Click(d, Dlg::IdJustify);
                           Click(d, Dlg::IdHyphenation);
                           Click(d, Dlg::IdPictureIntoDocument);
                           FwControl<QComboBox>(&d, Dlg::IdQuotes)->setCurrentIndex(2);
                           Click(d, Dlg::IdGuidesInBack);
                           Type(d, Dlg::IdPasteboardWidth, "200");
                           // Zero is a valid percentage here; an edit is refused for being blank
                           // or too large, not for holding 0.
                           Type(d, Dlg::IdPasteboardHeight, "0");
                           Type(d, Dlg::IdTabWidth, "12");
                           Click(d, Dlg::IdSavePageScale);
                           return int(Dlg::IdOk);
                       }),
              Dlg::IdOk);
    // Starting from the fixture means that each word not set below, such as colorValue, thumbnail
    // and the reserved ones, is expected back untouched.
    LabelDefaults want = Fixture();
    want.scrollSpeed = 22;
    // The edit accepts the full unsigned range, but the record's word is signed, so 4294967295
    // keeps its bits and reads as -1.
    want.autosaveMinutes = -1; // 0xFFFFFFFF
    want.autosaveOn = 0;
    want.smallCapsPercent = 90;
    want.superscriptPercent = 55;
    want.subscriptPercent = 45;
    want.horizontalMeasure = 0;
    want.verticalMeasure = 2;
    want.justification = 1;
    want.lineEnd = 1;
    want.notLineEnd = 0;
    want.pictureIntoDocument = 1;
    want.quotePair = 2;
    want.guidesInBack = 1;
    want.pasteboardWidthPercent = 200;
    want.pasteboardHeightPercent = 0;
    want.tabWidth = 12;
    want.savePageScale = 0;
    EXPECT_TRUE(SameBytes(d.record, want));
    EXPECT_EQ(d.record.version, 0x5EC0DE12);
    EXPECT_EQ(d.record.reserved108[9], 0x10809);
}

TEST_F(Preferences, TheSliderHoldsTheDefaultSpeedAtItsFastEnd)
{
    // The built-in speed is 32, beyond the slider's 30: it shows 30 and OK stores 30.
    Dlg d;
    d.record = LabelDefaults{};
    // QSlider limits a value to its range when it is set, so 32 is lost on opening. OK on an
    // untouched dialog therefore changes this word, unlike the off-list values in the next test.
    RunModal(d, [](Dlg& d) {
        EXPECT_EQ(FwControl<QSlider>(&d, Dlg::IdScrollSpeed)->value(), 30);
        return int(Dlg::IdOk);
    });
    EXPECT_EQ(d.record.scrollSpeed, 30);
}

TEST_F(Preferences, ValuesOffTheListsAreKeptWhenLeftAlone)
{
    // A damaged preferences block: no list or radio pair shows these, and OK must not turn them
    // into -1 (a unit index of -1 would be read before the unit table).
    Dlg d;
    d.record = Fixture();
    d.record.horizontalMeasure = 9;
    d.record.verticalMeasure = -3;
    d.record.justification = 4;
    d.record.quotePair = 8;
    d.record.lineEnd = 2;
    const LabelDefaults before = d.record;
    // The answer touches nothing, so each value has to come through OK from the record itself. A
    // combo box with no valid selection reports -1, which must be taken as "leave the word alone"
    // and not be stored.
    RunModal(d, [](Dlg& d) {
        EXPECT_EQ(FwControl<QComboBox>(&d, Dlg::IdHorizontalMeasure)->currentIndex(), -1);
        return int(Dlg::IdOk);
    });
    EXPECT_EQ(d.record.horizontalMeasure, 9);
    EXPECT_EQ(d.record.verticalMeasure, -3);
    EXPECT_EQ(d.record.justification, 4);
    EXPECT_EQ(d.record.quotePair, 8);
    EXPECT_EQ(d.record.lineEnd, 2);
    // notLineEnd is the exception: OK recomputes it as 1 only when lineEnd is 0. With lineEnd at 2
    // the fixture's 1 becomes 0.
    EXPECT_EQ(d.record.notLineEnd, 0);
    EXPECT_EQ(d.record.tabWidth, before.tabWidth);
}

TEST_F(Preferences, TheLineEndChoiceSetsBothWords)
{
    struct Case {
        int radio;
        int32 lineEnd, textWrap;
    };
    for (const Case c : {Case{Dlg::IdHyphenation, 1, 0}, Case{Dlg::IdTextWrap, 0, 1}}) {
        Dlg d;
        d.record = Fixture();
        d.record.lineEnd = c.lineEnd ? 0 : 1; // start on the other choice
        d.record.notLineEnd = 7;              // stale: OK derives it anew
        RunModal(d, [&](Dlg& d) {
            Click(d, c.radio);
            return int(Dlg::IdOk);
        });
        EXPECT_EQ(d.record.lineEnd, c.lineEnd) << c.radio;
        EXPECT_EQ(d.record.notLineEnd, c.textWrap) << c.radio;
    }
}

TEST_F(Preferences, TheTwoCheckBoxesEnableTheirControls)
{
    Dlg d;
    d.record = Fixture();
    // Smart quotes start on and auto-save off, so one run sees a control go from enabled to
    // disabled and another the opposite way.
    d.record.autosaveOn = 0;
    RunModal(d, [](Dlg& d) {
        QWidget* quotes = FwFindControl(&d, Dlg::IdQuotes);
        QWidget* minutes = FwFindControl(&d, Dlg::IdAutoSaveMinutes);
        EXPECT_TRUE(quotes->isEnabled());
        EXPECT_FALSE(minutes->isEnabled());
        Click(d, Dlg::IdSmartQuotes);
        EXPECT_FALSE(quotes->isEnabled());
        Click(d, Dlg::IdAutoSave);
        EXPECT_TRUE(minutes->isEnabled());
        return int(Dlg::IdOk);
    });
    // The pair stays in the record while smart quotes are off.
    EXPECT_EQ(d.record.smartQuotes, 0);
    EXPECT_EQ(d.record.quotePair, 5);
    EXPECT_EQ(d.record.autosaveOn, 1);
}

TEST_F(Preferences, EditsTakeDigitsOnlyAndRefuseWhatDoesNotFitTheirWord)
{
    struct Case {
        int id;
        std::string typed;
        std::string shown;
        bool accepted;
    };
    // The limits differ by field: tab width must fit a signed 32-bit word, up to 2147483647, while
    // the minutes may reach 4294967295. The first case shows filtering while typing, where '-' and
    // 'a' never enter the edit. In the refused cases the text stays visible as typed, because the
    // range is checked only on OK.
    const Case cases[] = {
        {Dlg::IdTabWidth, "-5a", "5", true},
        {Dlg::IdTabWidth, "2147483647", "2147483647", true},
        {Dlg::IdTabWidth, "2147483648", "2147483648", false},
        {Dlg::IdAutoSaveMinutes, "4294967296", "4294967296", false},
        {Dlg::IdSmallCaps, "", "", false},
    };
    for (const Case& c : cases) {
        plat::ScopedAlertRecorder alerts;
        Dlg d;
        d.record = Fixture();
        RunModal(d, [&](Dlg& d) {
            Type(d, c.id, c.typed);
            EXPECT_EQ(Text(d, c.id), c.shown);
            // OnOK is called directly so that the answer can look at the dialog between a refused
            // OK and its end. Ended tells whether the dialog accepted the fields.
            d.OnOK();
            EXPECT_EQ(d.Ended(), c.accepted) << c.typed;
            if (!c.accepted) {
                EXPECT_EQ(alerts.recorder.shown.size(), 1u);
                // The focus must return to the offending edit, so the user can see which field the
                // alert is about.
                EXPECT_EQ(d.focusWidget(), FwFindControl(&d, c.id));
                // A refused OK leaves the dialog running, so it is ended here explicitly.
                d.OnCancel();
            }
            return int(Dlg::IdCancel);
        });
        if (!c.accepted) {
            // A refusal followed by Cancel must leave the caller's record exactly as it was passed
            // in.
            EXPECT_TRUE(SameBytes(d.record, Fixture())) << c.typed;
        }
    }
}

TEST_F(Preferences, MakeDefaultWritesTheSliderSpeedAndStaysOpen)
{
    Dlg d;
    d.record = Fixture();
    RunModal(d, [](Dlg& d) {
        FwControl<QSlider>(&d, Dlg::IdScrollSpeed)->setValue(3);
        // The button stores the current state of the controls, not the record as opened: 3 is
        // written although the record still holds 7 and the dialog ends with Cancel. Words without
        // a control are written too, as reserved104 shows when the file is read back.
        Click(d, Dlg::IdMakeDefault);
        EXPECT_FALSE(d.Ended());
        return int(Dlg::IdCancel);
    });
    LabelDefaults stored;
    ASSERT_EQ(LoadLabelDefaults(&stored), 0);
    EXPECT_EQ(stored.scrollSpeed, 3);
    EXPECT_EQ(stored.tabWidth, 36);
    EXPECT_EQ(stored.reserved104, 0x104);
}

TEST_F(Preferences, AFailedMakeDefaultIsShownAndKeepsTheDialogOpen)
{
    // A folder in the file's place, with something in it: the file can be neither read nor made.
    ASSERT_TRUE(QDir().mkpath(PrefPath() + QStringLiteral("/inside")));
    plat::ScopedAlertRecorder alerts;
    Dlg d;
    d.record = Fixture();
    RunModal(d, [&](Dlg& d) {
        Click(d, Dlg::IdMakeDefault);
        EXPECT_FALSE(d.Ended());
        return int(Dlg::IdCancel);
    });
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);
    // The file layer's text for the code, with the code.
    const std::string& text = alerts.recorder.Last().text;
    // rfind with position 0 tests only the start of the text. Either message is accepted, as the
    // blocked path can be reported in both ways.
    EXPECT_TRUE(text.rfind("Access is denied.", 0) == 0 || text.rfind("I/O File error.", 0) == 0) << text;
    EXPECT_NE(text.find('['), std::string::npos) << text;
}

// The colour button's swatch: its icon, five pixels inside the button, in the colour.
plat::ColorRef SwatchColor(Dlg& d, QSize* size)
{
    auto* button = FwControl<QPushButton>(&d, Dlg::IdGuideColor);
    // Five pixels on each side take 10 off the width and the height. The icon is asked for at
    // exactly this size, and its centre pixel is read to keep clear of any border.
    const QSize want = button->size() - QSize(10, 10);
    *size = button->iconSize();
    const QImage icon = button->icon().pixmap(want).toImage();
    return plat::FromQColor(icon.pixelColor(want.width() / 2, want.height() / 2));
}

TEST_F(Preferences, AChosenColourShowsOnTheButtonAndOnlyOkKeepsIt)
{
    // Both endings run through the same steps, so the swatch must change at once in each while the
    // record changes only after OK.
    for (const int end : {int(Dlg::IdCancel), int(Dlg::IdOk)}) {
        Dlg d;
        d.record = Fixture();
        RunModal(
            d,
            [&](Dlg& d) {
                QSize size;
                EXPECT_EQ(SwatchColor(d, &size), 0x00112233u);
                EXPECT_EQ(size, FwFindControl(&d, Dlg::IdGuideColor)->size() - QSize(10, 10));
                Click(d, Dlg::IdGuideColor);
                EXPECT_EQ(SwatchColor(d, &size), 0x00CC8844u);
                return end;
            },
            [](QDialog& colors) {
                // This answers the colour dialog opened by the click above. It has to start on the
                // button's present colour, and 0x00CC8844 is red 0x44, green 0x88 and blue 0xCC in
                // ColorRef order.
                auto* dialog = qobject_cast<QColorDialog*>(&colors);
                EXPECT_NE(dialog, nullptr);
                if (!dialog) return int(FwDialog::IdCancel);
                EXPECT_EQ(plat::FromQColor(dialog->currentColor()), 0x00112233u);
                dialog->setCurrentColor(plat::ToQColor(0x00CC8844));
                return int(FwDialog::IdOk);
            });
        LabelDefaults want = Fixture();
        // guideColor is the only word expected to differ, which also shows that colorValue is not
        // touched by this button.
        if (end == Dlg::IdOk) want.guideColor = 0x00CC8844;
        EXPECT_TRUE(SameBytes(d.record, want)) << end;
    }
}

// ---- the quote list

class QuoteList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Eight entries of 34 x 19 are stacked in one strip, which makes it 152 pixels high. The
        // size check after loading guards the row arithmetic in FindPixels.
        ASSERT_TRUE(combo.Init(CQuoteComboBox::kStripBitmap, 8, 34, 19));
        strip = QImage(QStringLiteral(":/pml/bitmaps/510.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(strip.size(), QSize(34, 8 * 19));
    }
    // Entry `index` drawn in a row of 40 x 19.
    QImage Draw(int index, uint32 state)
    {
        QImage image(40, 19, QImage::Format_RGB32);
        // The row is wider than the 34-pixel picture, so part of the entry's own background can be
        // tested beside it.
        image.fill(Qt::white);
        {
            plat::Dc dc(&image);
            FwDrawItemInfo info;
            info.dc = &dc;
            info.rect = {0, 0, 40, 19};
            info.itemId = uint32(index);
            info.itemState = state;
            combo.DrawItem(info);
        }
        return image;
    }
    // A stroke pixel and a background pixel of the entry's picture.
    void FindPixels(int index, QPoint& stroke, QPoint& background)
    {
        // -1 marks a kind of pixel not found yet, so the first of each in reading order is kept.
        // Rows are counted from the top of the entry: row 2 of entry 3 is strip row 3 * 19 + 2 =
        // 59.
        stroke = background = QPoint(-1, -1);
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 34; ++x) {
                const bool dark = qGray(strip.pixel(x, index * 19 + y)) < 128;
                if (dark && stroke.x() < 0) stroke = QPoint(x, y);
                if (!dark && background.x() < 0) background = QPoint(x, y);
            }
    }
    static plat::ColorRef At(const QImage& image, QPoint p) { return plat::FromQColor(image.pixelColor(p)); }

    CQuoteComboBox combo;
    QImage strip;
};

TEST_F(QuoteList, StrokesShowLightOnTheHighlightAndDarkOnTheWindow)
{
    const plat::ColorRef highlight = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
    const plat::ColorRef window = plat::GetSysColor(plat::COLOR_WINDOW);
    for (int index = 0; index < 8; ++index) {
        QPoint stroke, background;
        FindPixels(index, stroke, background);
        // Without a stroke the point would stay at -1 and the reads below would fall outside the
        // image.
        ASSERT_GE(stroke.x(), 0) << "entry " << index << " has no strokes";
        // The picture does not begin at the row's left edge, so points found in the strip are
        // shifted before they are looked up in the drawn row.
        const QPoint offset(CQuoteComboBox::kPictureLeft, 0);
        const QImage selected = Draw(index, ODS_SELECTED);
        // The strip's dark strokes must turn white on a selected entry and its light pixels must
        // take the highlight colour, so the picture is recoloured and not merely copied. Without
        // selection the same two points come out black and window-coloured.
        EXPECT_EQ(At(selected, stroke + offset), 0x00FFFFFFu) << index;
        EXPECT_EQ(At(selected, background + offset), highlight) << index;
        EXPECT_EQ(At(selected, QPoint(1, 1)), highlight) << index;
        const QImage plain = Draw(index, 0);
        EXPECT_EQ(At(plain, stroke + offset), 0x00000000u) << index;
        EXPECT_EQ(At(plain, background + offset), window) << index;
        EXPECT_EQ(At(plain, QPoint(39, 18)), window) << index;
    }
}

TEST_F(QuoteList, AGreyedEntryStandsOnAChecker)
{
    const QImage greyed = Draw(0, ODS_GRAYED);
    // Two neighbours must differ and the diagonal must match, which fixes a checker with a step of
    // one pixel. The last check allows either colour in the corner, since the phase of the pattern
    // is not part of the rule.
    const plat::ColorRef a = At(greyed, QPoint(0, 0)), b = At(greyed, QPoint(1, 0));
    EXPECT_NE(a, b);
    EXPECT_EQ(At(greyed, QPoint(0, 1)), b);
    EXPECT_EQ(At(greyed, QPoint(1, 1)), a);
    const plat::ColorRef highlight = plat::GetSysColor(plat::COLOR_HIGHLIGHT);
    const plat::ColorRef window = plat::GetSysColor(plat::COLOR_WINDOW);
    EXPECT_TRUE((a == highlight && b == window) || (a == window && b == highlight));
}

TEST_F(QuoteList, EntriesMeasureTheirPictures)
{
    int32 w = 0, h = 0;
    combo.MeasureItem(w, h);
    EXPECT_EQ(w, 34);
    EXPECT_EQ(h, 19);
    EXPECT_EQ(combo.count(), 8);
    // An entry off the list draws its background only.
    const QImage off = Draw(8, 0);
    EXPECT_EQ(At(off, QPoint(10, 9)), plat::GetSysColor(plat::COLOR_WINDOW));
}

} // namespace
