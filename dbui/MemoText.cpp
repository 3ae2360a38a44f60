/*
 * Keeps memo text in two forms: stored Windows-1252 bytes with CR LF line ends, and the Qt
 * document, where a line end is one character. ToDisplay and ToStored convert text between them,
 * StoredPos and ShownPos convert positions, and limits are counted in stored characters. CMemoText
 * plugs these into the validating edit through its overrides and copies the document into its
 * memory handle when GetText is called. CMemoEdit works without that base, so it checks room
 * itself before typing and pasting. Dropped files reach both classes through the same helpers,
 * which refuse the drop before a file is read.
 */
#include "dbui/MemoText.h"

#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwKeys.h"
#include "support/AlertMessages.h"
#include "support/FileLayer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

// Stored text (CR LF, or lone CR or LF) as the screen shows it: one '\n' per line end.
QString ToDisplay(std::string_view stored)
{
    // A CR becomes the line end and swallows an LF right after it, so CR LF counts once while CR
    // CR LF gives two line ends. A lone LF passes through unchanged.
    std::string lines;
    lines.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r') {
            lines.push_back('\n');
            if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
        } else {
            lines.push_back(stored[i]);
        }
    }
    return plat::FromCp1252(lines);
}

// The edit's text with one '\n' per line end, as toPlainText gives it but with no-break spaces
// kept (toPlainText makes them spaces, which would change a stored 0xA0).
QString ShownText(const QPlainTextEdit& edit)
{
    // Each replacement is one character for one, so an index into the result is also a QTextCursor
    // position. StoredPos and ShownPos depend on that.
    QString text = edit.document()->toRawText();
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1) c = u'\n';
    }
    return text;
}

// The screen's text stored with CR LF line ends.
std::string ToStored(const QString& shown)
{
    // Line ends must arrive as '\n' or Qt separators: a CR in the text gets no special treatment
    // and would stand in front of the CR LF written here. That is why insertFromMimeData reduces
    // its line ends first. The separators matter for QTextCursor::selectedText, which returns them
    // instead of '\n'.
    QString text = shown;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    std::string out;
    for (const char c : plat::ToCp1252(text)) {
        if (c == '\n') out += "\r\n";
        else out.push_back(c);
    }
    return out;
}

// Turns a position in the shown text into one in the stored text by adding one for each line end
// before it. In "ab\ncd", position 3 (before c) becomes 3 + 1 = 4, since "ab" and CR LF take four
// characters. Positions outside the text are clamped to its ends.
int32 StoredPos(const QString& shown, int32 pos)
{
    const int32 clamped = std::clamp<int32>(pos, 0, static_cast<int32>(shown.size()));
    return clamped + static_cast<int32>(shown.left(clamped).count(QLatin1Char('\n')));
}

// The inverse of StoredPos: walks the shown text, counting two for a line end, until the next
// character would pass `stored`. In "ab\ncd", 4 gives 3; 3, which falls between CR and LF, gives
// 2, the place before the line end. A position past the end gives the text's length.
int32 ShownPos(const QString& shown, int32 stored)
{
    int32 s = 0;
    for (int32 i = 0; i < shown.size(); ++i) {
        const int32 step = shown[i] == QLatin1Char('\n') ? 2 : 1;
        if (s + step > stored) return i;
        s += step;
    }
    return static_cast<int32>(shown.size());
}

// A paste into a Notes edit, `stored` as the note will hold it, with `room` stored characters left
// in place of the selection: what fits goes in through `insert`, and a word says when that is not
// all of it.
template <class Insert>
void PasteWhatFits(const std::string& stored, int64 room, Insert&& insert)
{
    const std::string_view fits = MemoPasteThatFits(stored, room);
    if (!fits.empty()) insert(fits);
    if (fits.size() < stored.size()) ShowInfoAlert(kMemoCutText, 0);
}

// Looks at the first URL alone: if that is not a local file, or its path cannot be converted, the
// result is empty even when a later URL is a local file.
std::string FirstDroppedLocalFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls()) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    std::string path;
    if (!plat::PathFromQString(urls.first().toLocalFile(), path)) return {};
    return path;
}

} // namespace

std::string TakeDroppedFile(QDropEvent* event)
{
    std::string path = FirstDroppedLocalFile(event->mimeData());
    if (path.empty()) event->ignore();
    else event->acceptProposedAction();
    return path;
}

void AcceptFileDrag(QDropEvent* event)
{
    if (FirstDroppedLocalFile(event->mimeData()).empty()) event->ignore();
    else event->acceptProposedAction();
}

bool ReadDroppedTextFile(const std::string& path, std::string& out)
{
    // The path and extension are checked before the file is opened, and `out` is written only
    // after a complete read. An empty file skips the read and succeeds, so dropping one empties
    // the memo.
    PathSpec spec;
    if (path.size() > 255 || MakePathSpec(path.c_str(), &spec) != 0) return false;
    if (!IsTextFileExtension(PathSpecField(spec.extension))) return false;
    FileHandle file = kInvalidFileHandle;
    if (OpenFileFromSpec(&spec, plat::kAccessRead, &file) != 0) return false;
    int32 length = 0;
    std::string bytes;
    bool ok = GetFileLength(file, &length) == 0 && length >= 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(std::min(length, kMemoMaxChars)));
        ok = bytes.empty() || ReadFileExact(file, bytes.data(), static_cast<int32>(bytes.size())) == 0;
    }
    // Closed before the result is tested, so a failed length query or read does not leave the file
    // open.
    CloseFileHandle(file);
    if (!ok) return false;
    out = DroppedTextFileContents(bytes);
    return true;
}

// ---------------------------------------------------------------------------------------------

CMemoText::CMemoText(QWidget* parent) : TFilteredWidget<QPlainTextEdit>(parent)
{
    maxLength_ = kMemoMaxChars;
    setAcceptDrops(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { HandleTextChanged(); });
}

CMemoText::~CMemoText() { DisposeHandle(&handle_); }

// The handle is brought up to date here, not while the user types, so between calls it can lag
// behind the text. The same handle is resized and refilled on later calls, and SetText with
// another handle, Clear or the destructor disposes it, so a caller must not keep it past those.
// Null also comes back when the handle cannot be made or resized.
MemoryHandle CMemoText::GetText(uint32* kind)
{
    if (kind) *kind = kind_;
    const std::string text = Text();
    if (text.empty()) return nullptr;
    const auto size = static_cast<int32>(text.size());
    if (!handle_) handle_ = NewHandle(size);
    else if (SetHandleSize(handle_, size) != 0) return nullptr;
    if (!handle_ || GetHandleSize(handle_) != size) return nullptr;
    std::memcpy(HandleBytes(handle_), text.data(), text.size());
    return handle_;
}

void CMemoText::SetText(MemoryHandle handle, uint32 kind, bool changed)
{
    // The handle that GetText returned may be passed back in; disposing it then would destroy the
    // bytes about to be shown.
    if (handle != handle_) DisposeHandle(&handle_);
    handle_ = handle;
    kind_ = kind;
    std::string text;
    if (handle_) {
        const auto* bytes = reinterpret_cast<const char*>(HandleBytes(handle_));
        text = MemoTextForDisplay(std::string_view(bytes, static_cast<size_t>(GetHandleSize(handle_))));
    }
    SetTexts(text.c_str(), nullptr, false, true);
    // Set after SetTexts, so that the caller's value wins over whatever the text change did to the
    // flag.
    changed_ = changed;
}

void CMemoText::Clear()
{
    SetTexts("", nullptr, false, true);
    DisposeHandle(&handle_);
    changed_ = true;
}

void CMemoText::DropFile(const std::string& path)
{
    std::string text;
    if (!ReadDroppedTextFile(path, text)) return;
    SetTexts(text.c_str(), nullptr, false, true);
    changed_ = true;
}

EditText CMemoText::State() const
{
    // The selection is given in stored positions, so it indexes e.text directly and a selected
    // line end counts two.
    EditText e;
    const QString shown = ShownText(*this);
    e.text = ToStored(shown);
    const QTextCursor cursor = textCursor();
    e.selStart = StoredPos(shown, cursor.selectionStart());
    e.selEnd = StoredPos(shown, cursor.selectionEnd());
    return e;
}

void CMemoText::OnTextChanged()
{
    changed_ = true;
    NotifyChange();
}

void CMemoText::NotifyChange()
{
    if (FilteredEditOwner* owner = Owner()) owner->OnMemoChanged(controlId_);
}

// A round trip through the shown form makes the line ends uniform: "a\rb\nc", five characters,
// becomes seven with two CR LF pairs.
std::string CMemoText::StoredPaste(const std::string& text) const { return ToStored(ToDisplay(text)); }

void CMemoText::PasteText(const std::string& text)
{
    if (text.empty()) return;
    const EditText e = State();
    // The selection is about to be replaced, so its characters count as free. With a limit of
    // 32,000, 31,990 stored and 5 selected, the room is 32,000 - (31,990 - 5) = 15.
    const int64 room = int64(maxLength_) - (int64(e.text.size()) - (e.selEnd - e.selStart));
    PasteWhatFits(StoredPaste(text), room, [this](std::string_view part) { ReplaceSelection(std::string(part)); });
}

void CMemoText::ReplaceSelection(const std::string& text) { insertPlainText(ToDisplay(text)); }

void CMemoText::SetWindowText(const std::string& text) { setPlainText(ToDisplay(text)); }

void CMemoText::SetSelection(int32 start, int32 end)
{
    const QString shown = ShownText(*this);
    QTextCursor cursor = textCursor();
    // The first call drops the old selection and sets the anchor; the second moves just the caret
    // end. The cursor is a copy, so the widget changes only at setTextCursor.
    cursor.setPosition(ShownPos(shown, start));
    cursor.setPosition(ShownPos(shown, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CMemoText::Redraw() { viewport()->repaint(); }

void CMemoText::keyPressEvent(QKeyEvent* event)
{
    const FwKeyRecord k = FwTranslateKey(*event);
    // End, Home, Up and Down move inside the text even while the form takes the other keys.
    const bool moves = k.vk == 35 || k.vk == 36 || k.vk == 38 || k.vk == 40;
    if (navigationKeys_ && moves && !k.ctrl) QPlainTextEdit::keyPressEvent(event);
    else TFilteredWidget<QPlainTextEdit>::keyPressEvent(event);
}

void CMemoText::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }
void CMemoText::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrag(event); }

void CMemoText::dropEvent(QDropEvent* event)
{
    const std::string path = TakeDroppedFile(event);
    if (!path.empty()) DropFile(path);
}

// ---------------------------------------------------------------------------------------------

CMemoEdit::CMemoEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setAcceptDrops(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_) changed_ = true;
    });
}

std::string CMemoEdit::Text() const { return ToStored(ShownText(*this)); }

void CMemoEdit::SetText(const std::string& text)
{
    // setPlainText emits textChanged before it returns, and the flag keeps the constructor's
    // handler from marking the edit changed. An earlier changed mark is not cleared.
    settingText_ = true;
    setPlainText(ToDisplay(MemoTextForDisplay(text)));
    settingText_ = false;
}

void CMemoEdit::DropFile(const std::string& path)
{
    std::string text;
    if (ReadDroppedTextFile(path, text)) setPlainText(ToDisplay(text));
    changed_ = true;
}

void CMemoEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // On the first focus a selection collapses to its start, so the first key typed does not
    // replace it. Later focus changes leave the selection alone.
    if (firstFocusSeen_) return;
    firstFocusSeen_ = true;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

int32 CMemoEdit::Room() const
{
    // Both sizes are taken in stored form. A text already over the limit gives 0 rather than a
    // negative number, so typing and pasting stay blocked until enough is removed or selected.
    const int64 kept = int64(ToStored(toPlainText()).size()) - int64(ToStored(textCursor().selectedText()).size());
    return int32(std::max<int64>(0, kMemoMaxChars - kept));
}

void CMemoEdit::keyPressEvent(QKeyEvent* event)
{
    const bool lineEnd = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    // Keys that add nothing, such as Backspace, Delete, arrows and Ctrl shortcuts, skip the room
    // check, so a full memo can still be edited down. With 31,999 characters stored and no
    // selection a letter fits, but Enter needs two and beeps.
    const bool adds = lineEnd || (!typed.isEmpty() && (typed.at(0) >= QLatin1Char(' ') || typed.at(0) == QLatin1Char('\t')) &&
                                  typed.at(0) != QChar(0x7F) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (adds && int32(lineEnd ? 2 : ToStored(typed).size()) > Room()) {
        event->accept();
        PlayBeep(1);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CMemoEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) return;
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The whole paste goes in as the clipboard gave it; a part as the note will hold it.
    const std::string stored = ToStored(text);
    PasteWhatFits(stored, Room(), [&](std::string_view part) {
        insertPlainText(part.size() == stored.size() ? text : ToDisplay(part));
    });
}

void CMemoEdit::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }
void CMemoEdit::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrag(event); }

void CMemoEdit::dropEvent(QDropEvent* event)
{
    const std::string path = TakeDroppedFile(event);
    if (!path.empty()) DropFile(path);
}
