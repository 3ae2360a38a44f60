/*
 * Runs a resizable notes editor on its own copy of a text. SetText clones the given handle into
 * text_, OnInitDialog loads it into the edit and hands the controls to layout_, and OnOK replaces
 * text_ only if the edit reports a change; GetText then gives out a fresh clone. RunNotesDialogOn
 * goes through that whole sequence for a std::string. The window rectangle is one static shared by
 * all instances, and started_ keeps resize and move events away from it until OnInitDialog is
 * done.
 */
#include "dbui/DlgMemo.h"

#include "controls/EditRules.h"
#include "dbui/MemoText.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// Returns a reference so that callers can read and overwrite the one static; a default QRect is
// empty, which stands for nothing remembered.
QRect& Remembered()
{
    static QRect rect;
    return rect;
}

// The layout the dialog is drawn at before any resizing (dialog pixels).
constexpr int kInitialWidth = 320;
constexpr int kInitialHeight = 240;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;

} // namespace

CDlgMemo::CDlgMemo(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Notes"));
    setMinimumSize(kMemoDialogMinSize, kMemoDialogMinSize);
    setSizeGripEnabled(true);
    resize(kInitialWidth, kInitialHeight);

    edit_ = new CMemoEdit(this);
    FwSetControlId(edit_, kCtlMemoDialogEdit);
    // 240 - 8 - 26 puts the button row at y = 206. The edit gets a height of 206 - 16 = 190 and
    // ends at 198, one margin above the buttons.
    const int buttonsTop = kInitialHeight - kMargin - kButtonHeight;
    edit_->setGeometry(kMargin, kMargin, kInitialWidth - 2 * kMargin, buttonsTop - 2 * kMargin);

    // The hidden box spans the two buttons; it is what they follow.
    const int boxWidth = 2 * kButtonWidth + kButtonGap;
    box_ = new QGroupBox(this);
    box_->setGeometry((kInitialWidth - boxWidth) / 2, buttonsTop, boxWidth, kButtonHeight);
    box_->hide();

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    FwSetControlId(ok_, IdOk);
    ok_->setDefault(true);
    ok_->setGeometry(box_->x(), buttonsTop, kButtonWidth, kButtonHeight);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    FwSetControlId(cancel_, IdCancel);
    cancel_->setGeometry(box_->x() + kButtonWidth + kButtonGap, buttonsTop, kButtonWidth, kButtonHeight);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CDlgMemo::~CDlgMemo() { DisposeHandle(&text_); }

QRect CDlgMemo::RememberedRect() { return Remembered(); }
void CDlgMemo::ForgetRememberedRect() { Remembered() = QRect(); }

void CDlgMemo::SetText(MemoryHandle text)
{
    DisposeHandle(&text_);
    if (!text) return;
    text_ = text;
    // text_ is briefly the caller's handle until CloneHandle puts a copy in its place. On failure
    // it must become null, or the destructor would dispose of memory the caller owns.
    if (CloneHandle(&text_) != 0) text_ = nullptr;
}

MemoryHandle CDlgMemo::GetText() const
{
    if (!text_) return nullptr;
    MemoryHandle copy = text_;
    return CloneHandle(&copy) == 0 ? copy : nullptr;
}

bool CDlgMemo::OnInitDialog()
{
    layout_.SetParent(this);
    layout_.AddChild(edit_, kLayoutLeftStay | kLayoutRightDistance | kLayoutTopStay | kLayoutBottomDistance);
    layout_.AddChild(box_, kLayoutLeftRefCentre | kLayoutRightWidth | kLayoutTopRefBottom | kLayoutBottomHeight, edit_);
    const uint32 buttons = kLayoutLeftRefLeft | kLayoutRightWidth | kLayoutTopRefBottom | kLayoutBottomHeight;
    layout_.AddChild(ok_, buttons, box_);
    layout_.AddChild(cancel_, buttons, box_);
    // Has to come before the remembered rectangle is applied, while the controls still stand where
    // the constructor put them.
    layout_.Capture();

    if (text_) {
        std::string text(reinterpret_cast<const char*>(HandleBytes(text_)), size_t(GetHandleSize(text_)));
        // The text ends at the first zero byte, wherever it is: "ab\0cd" is shown as "ab".
        if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
        // A longer note (an import, an older file) is shown whole: opening it cuts nothing.
        edit_->SetText(text);
        QTextCursor cursor = edit_->textCursor();
        cursor.movePosition(QTextCursor::Start);
        edit_->setTextCursor(cursor);
        edit_->ensureCursorVisible();
    }

    if (Remembered().isEmpty()) Remembered() = geometry();
    else setGeometry(Remembered());
    layout_.Layout();
    started_ = true;
    return true;
}

void CDlgMemo::resizeEvent(QResizeEvent* event)
{
    FwDialog::resizeEvent(event);
    // Until OnInitDialog has filled layout_ there is nothing to lay out, and saving here would
    // overwrite the rectangle left by the previous opening.
    if (!started_) return;
    layout_.Layout();
    Remembered() = geometry();
}

void CDlgMemo::moveEvent(QMoveEvent* event)
{
    FwDialog::moveEvent(event);
    if (started_) Remembered() = geometry();
}

void CDlgMemo::OnOK()
{
    changed_ = edit_->IsChanged();
    // Without a change text_ stays byte for byte as SetText stored it, even past a zero byte the
    // edit did not show.
    if (changed_) {
        DisposeHandle(&text_);
        const std::string text = edit_->Text();
        if (!text.empty()) text_ = NewHandleFromBytes(text.data(), text.size());
    }
    FwDialog::OnOK();
}

void CDlgMemo::OnCancel()
{
    changed_ = false;
    FwDialog::OnCancel();
}

bool RunNotesDialogOn(QWidget* parent, std::string& text)
{
    CDlgMemo dialog(parent);
    MemoryHandle given = text.empty() ? nullptr : NewHandleFromBytes(text.data(), text.size());
    dialog.SetText(given);
    // SetText made its own clone, so this handle is still ours to dispose of.
    DisposeHandle(&given);
    dialog.DoModal();
    if (!dialog.IsChanged()) return false;
    MemoryHandle result = dialog.GetText();
    text = result ? std::string(reinterpret_cast<const char*>(HandleBytes(result)), size_t(GetHandleSize(result))) : std::string();
    DisposeHandle(&result);
    return true;
}
