// Clipboard text of any content pasted into the database form's fields and its Notes memo: the
// input's first byte picks the edit (text, date, state, ZIP code, picture path, Notes) and how the
// foreign clipboard holds the rest (as UTF-8 text, as raw "text/plain" bytes or as UTF-16 code
// units, lone surrogates included); the second byte the field's maximum length and what the edit
// already holds and selects.
//
// Checked: a paste never makes a text longer than the edit's maximum (the memo's line ends
// counted as stored; the date and ZIP code's separators may follow); the edits that do not
// reformat end with their text as it was, or with the selection replaced by exactly the pasted
// text in Windows-1252 (as the edit stores it) when every character has one and it passes the
// edit's rules; the Notes take the part of a longer paste that fits, and then say so.
#include "controls/EditRules.h"
#include "controls/FieldEdits.h"
#include "dbui/MemoText.h"
#include "fuzz/FuzzGuiApp.h"
#include "fuzz/FuzzScratch.h"
#include "platform/Cp1252.h"

#include <QClipboard>
#include <QMimeData>

using pmlfuzz::Check;

namespace {

struct Edits {
    QWidget window;
    CTextEdit* text = new CTextEdit(&window);
    CDateEdit* date = new CDateEdit(&window);
    CStateEdit* state = new CStateEdit(&window);
    CZipEdit* zip = new CZipEdit(&window);
    CPictureEdit* picture = new CPictureEdit(&window);
    CMemoText* memo = new CMemoText(&window);
};

Edits& TheEdits()
{
    pmlfuzz::QuietAlerts();
    pmlfuzz::QuietBeeps();
    pmlfuzz::EnsureWidgetApp("fuzz_field_paste");
    static Edits* edits = new Edits;
    return *edits;
}

// The clipboard text in Windows-1252, or false when a character has no byte there.
bool ToBytes(const QString& text, std::string& bytes)
{
    for (const char32_t cp : text.toUcs4()) {
        uint8 b = 0;
        if (!plat::UnicodeToCp1252(cp, b)) return false;
        bytes.push_back(static_cast<char>(b));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    Edits& edits = TheEdits();
    pmlfuzz::QuietAlerts().Clear();
    pmlfuzz::QuietBeeps().beeps.clear();
    const uint8 how = data[0], held = data[1];
    const QByteArray payload(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    auto* mime = new QMimeData;
    switch ((how >> 3) % 3) {
    case 0: mime->setText(QString::fromUtf8(payload)); break;
    case 1: mime->setData(QStringLiteral("text/plain"), payload); break;
    default:
        mime->setText(QString(reinterpret_cast<const QChar*>(payload.constData()), payload.size() / 2));
        break;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime);
    const QString offered = clipboard->text();
    std::string bytes;
    const bool representable = ToBytes(offered, bytes);

    // What the edit holds before: up to seven characters it allows, all selected or not.
    const std::string before = std::string("AB12 cd").substr(0, held & 7);
    const bool selectAll = held & 8;
    static constexpr int32 kLengths[] = {255, 62, 31, 10, 5, 1, 0, 254};
    const int32 maxLength = kLengths[(held >> 4) & 7];

    FilteredEditCore* core = nullptr;
    CFilteredEdit* line = nullptr;
    bool exact = false;
    switch (how % 6) {
    case 0: core = line = edits.text; exact = true; break;
    case 1: core = line = edits.date; break;
    case 2: core = line = edits.state; break;
    case 3: core = line = edits.zip; break;
    case 4: core = line = edits.picture; exact = true; break;
    default: core = edits.memo; exact = true; break;
    }
    if (line) {
        core->SetMaxLength(maxLength);
        line->setText(QString::fromLatin1(before));
        if (selectAll) line->selectAll();
        else line->setCursorPosition(int(before.size()));
    } else {
        edits.memo->Clear();
        core->SetTexts(before.c_str(), nullptr, false, false);
    }
    const EditText start = core->State();
    core->PasteFromClipboard(false);
    const EditText after = core->State();

    // The date and ZIP code edits reformat after a change, adding up to two separators.
    const int32 reformat = exact || line == edits.state ? 0 : 2;
    Check(after.text.size() <= size_t(std::max<int32>(core->MaxLength(), int32(start.text.size())) + reformat));
    if (exact) {
        const std::string stored = core->StoredPaste(bytes);
        // The Notes take the part of a longer paste that fits, with a word to the user; a
        // single-line edit takes all of it or nothing.
        const int64 room = int64(core->MaxLength()) - (int64(start.text.size()) - (start.selEnd - start.selStart));
        const std::string_view put = line ? std::string_view(stored) : MemoPasteThatFits(stored, room);
        const std::string replaced =
            start.text.substr(0, size_t(start.selStart)) + std::string(put) + start.text.substr(size_t(start.selEnd));
        const bool allowed = representable && !bytes.empty() &&
                             PasteAllowed(start, core->MaxLength(), put, [core](uint8 ch, int32 pos) {
                                 return core->IsCharAllowed(ch, pos);
                             });
        Check(after.text == (allowed ? replaced : start.text));
        if (!line && allowed) Check(!pmlfuzz::QuietAlerts().shown.empty() == (put.size() < stored.size()));
    }
    if (!representable) Check(after.text == start.text);
    clipboard->clear();
    return 0;
}
