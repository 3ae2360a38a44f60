// "Counter Settings" through the scripted runner: the padding rule, the spins' limits, the
// checks at OK (texts of more than 254 characters, a repeat below 1, a start below 0), and the
// record's bytes through SetCounterSpec and GetCounterSpec.
#include "dialogs/CounterDialog.h"

#include "../common/TestKeys.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/framework/FwUpDown.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <string>
#include <vector>

namespace {

using D = CDlgCounterSpec;

// A record with every field set, reserved bytes included.
std::vector<uint8> FixtureBytes()
{
    // The two reserved arrays get distinct bytes, A0 to A3 and B0 to B3, so a byte that is lost or
    // swapped on its way through the dialog shows up when two encodings are compared.
    CounterSpec s;
    for (int i = 0; i < 4; ++i) s.reserved0[i] = uint8(0xA0 + i);
    SetCounterFieldText(s.preamble, "SN-");
    SetCounterFieldText(s.postamble, "/B");
    s.start = 5;
    s.increment = 2;
    s.repeat = 3;
    s.padding = 1;
    s.fixedLength = 6;
    s.autoIncrement = 0x12345601;
    s.count = 41;
    for (int i = 0; i < 4; ++i) s.reserved556[i] = uint8(0xB0 + i);
    plat::ByteWriter out;
    EncodeCounterSpec(s, out);
    return out.Take();
}

// A failed decode is reported without stopping the test, and the spec is returned either way.
CounterSpec Decoded(const std::vector<uint8>& bytes)
{
    CounterSpec s;
    plat::ByteReader in(bytes.data(), bytes.size());
    EXPECT_TRUE(DecodeCounterSpec(in, s));
    return s;
}

std::vector<uint8> Encoded(const CounterSpec& s)
{
    plat::ByteWriter out;
    EncodeCounterSpec(s, out);
    return out.Take();
}

// Loads the record, queues work as the answer to the modal dialog and only then starts DoModal,
// which needs the answer to be waiting. What work returns becomes the dialog's answer. The caller
// owns d, so the outcome can still be read with GetCounterSpec after the run.
int RunDialog(D& d, const CounterSpec& record, const std::function<int(D&)>& work)
{
    d.SetCounterSpec(record);
    FwScopedModalScript script;
    script.runner.AnswerDialog([&](QDialog&) { return work(d); });
    return d.DoModal();
}

QLineEdit* Edit(D& d, int id)
{
    auto* edit = FwControl<QLineEdit>(&d, id);
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// The edit gets the focus before the text is sent, as with a person at the keyboard. An empty text
// leaves the edit empty.
void Type(D& d, int id, const char* text)
{
    QLineEdit* edit = Edit(d, id);
    edit->setFocus();
    pmltest::TypeReplacing(edit, text);
}

TEST(CounterSpecDialog, TheFixedLengthIsOnlyOfferedWithPadding)
{
    CounterSpec record = Decoded(FixtureBytes());
    // The fixture has padding 1; with 0 the dialog has to open with the fixed length switched off.
    record.padding = 0;
    D d;
    RunDialog(d, record, [](D& d) {
        EXPECT_TRUE(FwControl<QRadioButton>(&d, D::IdPadNone)->isChecked());
        EXPECT_FALSE(Edit(d, D::IdFixedLength)->isEnabled());
        EXPECT_FALSE(d.UpDown(D::IdFixedLength)->isEnabled());
        FwControl<QRadioButton>(&d, D::IdPadZero)->click();
        EXPECT_TRUE(Edit(d, D::IdFixedLength)->isEnabled());
        EXPECT_TRUE(d.UpDown(D::IdFixedLength)->isEnabled());
        FwControl<QRadioButton>(&d, D::IdPadNone)->click();
        EXPECT_FALSE(Edit(d, D::IdFixedLength)->isEnabled());
        // Ending on this button checks that its choice is stored as 2, a value that neither the
        // fixture (1) nor the opening state (0) could supply.
        FwControl<QRadioButton>(&d, D::IdPadSpace)->click();
        return FwDialog::IdOk;
    });
    CounterSpec out;
    d.GetCounterSpec(out);
    EXPECT_EQ(out.padding, 2);
}

TEST(CounterSpecDialog, TheSpinsStopAtTheLowestValue)
{
    CounterSpec record = Decoded(FixtureBytes());
    record.repeat = 2;
    record.start = 1;
    D d;
    RunDialog(d, record, [](D& d) {
        // Three steps are more than either field has room for: repeat goes from 2 to 1 and stays
        // there, start goes from 1 to 0 and stays there.
        for (int i = 0; i < 3; ++i) {
            d.UpDown(D::IdRepeat)->Step(-1);
            d.UpDown(D::IdStart)->Step(-1);
        }
        EXPECT_EQ(Edit(d, D::IdRepeat)->text().toStdString(), "1");
        EXPECT_EQ(Edit(d, D::IdStart)->text().toStdString(), "0");
        // The upward steps start from the fixture's increment of 2 and fixed length of 6, giving 3
        // and 7.
        d.UpDown(D::IdIncrement)->Step(+1);
        EXPECT_EQ(Edit(d, D::IdIncrement)->text().toStdString(), "3");
        d.UpDown(D::IdFixedLength)->Step(+1);
        EXPECT_EQ(Edit(d, D::IdFixedLength)->text().toStdString(), "7");
        return FwDialog::IdOk;
    });
    CounterSpec out;
    d.GetCounterSpec(out);
    EXPECT_EQ(out.repeat, 1);
    EXPECT_EQ(out.start, 0);
    EXPECT_EQ(out.increment, 3);
    EXPECT_EQ(out.fixedLength, 7);
}

TEST(CounterSpecDialog, OkRefusesWhatTheCounterCannotUse)
{
    struct Case {
        int id;
        std::string text;
        const char* message;
    };
    // 255 characters is the shortest text over the limit, and 0 and -1 are the first whole numbers
    // below what repeat and start accept.
    const Case cases[] = {
        {D::IdPreamble, std::string(255, 'x'), "Please enter no more than 254 characters."},
        {D::IdPostamble, std::string(300, 'y'), "Please enter no more than 254 characters."},
        {D::IdRepeat, "0", "Please enter a whole number from 1 to 2147483647."},
        {D::IdStart, "-1", "Please enter a number of 0 or more."},
        {D::IdIncrement, "-3", "Please enter a number of 0 or more."},
    };
    for (const Case& c : cases) {
        // Recorder, record and dialog are new for each case, so the single alert expected below
        // belongs to this case alone.
        plat::ScopedAlertRecorder alerts;
        const CounterSpec record = Decoded(FixtureBytes());
        D d;
        RunDialog(d, record, [&](D& d) {
            QLineEdit* edit = Edit(d, c.id);
            // Set as a paste or a stored value would bring it, then confirmed with Enter.
            edit->setText(QString::fromStdString(c.text));
            // OnOK is called from inside the run, while the refusal can still be observed: the
            // dialog has not ended, one alert was shown and the focus is on the refused edit.
            d.OnOK();
            EXPECT_FALSE(d.Ended()) << c.id;
            EXPECT_EQ(alerts.recorder.shown.size(), 1u) << c.id;
            if (!alerts.recorder.shown.empty()) {
                EXPECT_EQ(alerts.recorder.Last().text, c.message) << c.id;
            }
            EXPECT_EQ(d.focusWidget(), edit) << c.id;
            // The dialog is still open after the refusal, so the run is ended with Cancel. The
            // refused text must then be absent from the record, whose bytes equal the fixture's.
            return FwDialog::IdCancel;
        });
        CounterSpec out;
        d.GetCounterSpec(out);
        EXPECT_EQ(Encoded(out), FixtureBytes()) << c.id;
    }
}

TEST(CounterSpecDialog, TheRecordComesBackWithItsOwnBytesAndTheTextsInTheFramesForm)
{
    const std::vector<uint8> fixture = FixtureBytes();
    D d;
    // The first run presses OK without touching anything, and the record has to come back byte for
    // byte.
    RunDialog(d, Decoded(fixture), [](D& d) {
        EXPECT_EQ(Edit(d, D::IdPreamble)->text().toStdString(), "SN-");
        EXPECT_EQ(Edit(d, D::IdStart)->text().toStdString(), "5");
        return FwDialog::IdOk;
    });
    CounterSpec out;
    d.GetCounterSpec(out);
    EXPECT_EQ(Encoded(out), fixture);

    D edited;
    RunDialog(edited, Decoded(fixture), [](D& d) {
        Type(d, D::IdPreamble, "Lot ");
        Type(d, D::IdPostamble, "");
        Type(d, D::IdRepeat, "12");
        return FwDialog::IdOk;
    });
    edited.GetCounterSpec(out);
    const std::vector<uint8> bytes = Encoded(out);
    ASSERT_EQ(bytes.size(), kCounterSpecSize);
    // These two stretches lie outside the edited fields: bytes 0 to 3 in front of the preamble,
    // and 544 to 559 at the far end.
    for (size_t i : {0, 1, 2, 3}) EXPECT_EQ(bytes[i], fixture[i]) << i;
    for (size_t i = 544; i < 560; ++i) EXPECT_EQ(bytes[i], fixture[i]) << i;
    // A text field is a length byte followed by its characters. The preamble's length at 4 is 4,
    // with "Lot " at 5 to 8; the postamble's length byte follows 256 bytes later at 260 and is 0
    // for the emptied text.
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 9), "Lot ");
    EXPECT_EQ(bytes[260], 0);
    EXPECT_EQ(CounterFieldText(out.preamble), "Lot ");
    EXPECT_EQ(out.repeat, 12);
}

TEST(CounterSpecDialog, CancelLeavesTheCallersRecordUnchanged)
{
    CounterSpec record = Decoded(FixtureBytes());
    FwScopedModalScript script;
    script.runner.AnswerDialog([](QDialog& dialog) {
        // The runner passes a plain QDialog. The cast holds because the dialog being run is the
        // one RunCounterSpecDialog opens itself.
        Type(static_cast<D&>(dialog), D::IdPreamble, "changed");
        return FwDialog::IdCancel;
    });
    EXPECT_EQ(RunCounterSpecDialog(record), FwDialog::IdCancel);
    EXPECT_EQ(Encoded(record), FixtureBytes());
    // The same record goes through a second run that ends with OK. That it changes now shows that
    // typing does reach the record, so the Cancel check above is not met by accident.
    script.runner.AnswerDialog([](QDialog& dialog) {
        Type(static_cast<D&>(dialog), D::IdPreamble, "No. ");
        return FwDialog::IdOk;
    });
    EXPECT_EQ(RunCounterSpecDialog(record), FwDialog::IdOk);
    EXPECT_EQ(CounterFieldText(record.preamble), "No. ");
}

} // namespace
