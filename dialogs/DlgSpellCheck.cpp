/*
 * Walks the user through the suspect words that the text engine finds. SetUp must hand over the
 * engine, the first word and the mode before the dialog opens, since OnInitDialog shows that word.
 * Skip and Replace ask the engine for the next word and pass it to ShowWord, or end the dialog
 * when the search or a single-word check is over; Add and Remove change the user dictionary and
 * redisplay the word. The handlers share replaceEnabled_, which guards Replace and decides whether
 * Replace or Skip is the default button.
 */
#include "dialogs/DlgSpellCheck.h"

#include "platform/Cp1252.h"
#include "support/AlertMessages.h"
#include "text/LTxtMng.h"
#include "text/SpellDict.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int16 kBeepAddFailed = 1;
constexpr int16 kBeepRemoveFailed = 15;
constexpr int kMaxWord = 255;

QString Shown(std::string_view text) { return plat::FromCp1252(text); }

} // namespace

DlgSpellCheck::DlgSpellCheck(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Spelling"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Suspect Word :"), this), 0, 0);
    suspect_ = new QLabel(this);
    FwSetControlId(suspect_, IdSuspectWord);
    grid->addWidget(suspect_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Replace With :"), this), 1, 0);
    replaceWith_ = new QLineEdit(this);
    replaceWith_->setMaxLength(kMaxWord);
    FwSetControlId(replaceWith_, IdReplaceWith);
    grid->addWidget(replaceWith_, 1, 1);
    list_ = new QListWidget(this);
    FwSetControlId(list_, IdSuggestions);
    grid->addWidget(list_, 2, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    auto add = [&](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        FwSetControlId(b, id);
        buttons->addWidget(b);
        return b;
    };
    skip_ = add(IdSkip, "Skip");
    replace_ = add(IdReplace, "Replace");
    QPushButton* addButton = add(IdAdd, "Add");
    QPushButton* remove = add(IdRemove, "Remove");
    QPushButton* close = add(IdClose, "Close");
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 3, 1);

    connect(skip_, &QPushButton::clicked, this, [this] { OnSkip(); });
    connect(replace_, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(addButton, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // textEdited reports typing only, not setText, so ShowWord can fill the field without enabling
    // Replace.
    connect(replaceWith_, &QLineEdit::textEdited, this, [this] { OnReplaceEdited(); });
    connect(list_, &QListWidget::itemClicked, this, [this] { OnSuggestionChosen(); });
    // OnSuggestionChosen has to run first: it puts the item into the field and enables Replace,
    // without which OnReplace returns at once.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        OnSuggestionChosen();
        OnReplace();
    });
}

void DlgSpellCheck::SetUp(CLTxtMng* engine, std::string_view word, int32 mode)
{
    engine_ = engine;
    word_.assign(word.substr(0, kMaxWord));
    mode_ = mode;
}

bool DlgSpellCheck::OnInitDialog()
{
    ShowWord(word_);
    SetReplaceEnabled(false);
    replaceWith_->setFocus();
    return true;
}

// Rebuilds the list from SpellDict's current suggestions, so whatever changes them must run before
// this call. The Replace button's state is left as it was.
void DlgSpellCheck::ShowWord(std::string_view word)
{
    word_.assign(word.substr(0, kMaxWord));
    list_->clear();
    for (const std::string& s : SpellDict::Suggestions()) list_->addItem(Shown(s));
    suspect_->setText(Shown(word_));
    replaceWith_->setText(Shown(word_));
}

std::string DlgSpellCheck::GetReplaceText() const
{
    std::string text = plat::ToCp1252(replaceWith_->text());
    if (text.size() > size_t(kMaxWord)) text.resize(size_t(kMaxWord));
    return text;
}

// Exactly one of Replace and Skip is the default button, so Enter skips an untouched word and
// replaces once a replacement has been typed or picked.
void DlgSpellCheck::SetReplaceEnabled(bool on)
{
    replaceEnabled_ = on;
    replace_->setEnabled(on);
    replace_->setDefault(on);
    skip_->setDefault(!on);
}

void DlgSpellCheck::OnReplaceEdited()
{
    if (!replaceEnabled_) SetReplaceEnabled(true);
}

void DlgSpellCheck::OnSuggestionChosen()
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item) return;
    replaceWith_->setText(item->text());
    SetReplaceEnabled(true);
    list_->setFocus();
}

// A non-zero result from the engine means that no suspect word is left, and the mode becomes
// finished. A single-word check ends here whatever the search returned; the other modes stay open
// on the next word.
void DlgSpellCheck::OnSkip()
{
    if (!engine_) return;
    if (replaceEnabled_) SetReplaceEnabled(false);
    std::string next;
    if (engine_->FindNextSuspectWord(&next) != 0) mode_ = kModeFinished;
    else ShowWord(next);
    if (mode_ == CLTxtMng::kSpellWord || mode_ == kModeFinished) EndDialog(IdOk);
}

void DlgSpellCheck::OnReplace()
{
    if (!engine_ || !replaceEnabled_) return;
    const std::string text = GetReplaceText();
    engine_->ClearCheckedWord();
    engine_->ReplaceCheckedWord(text);
    // A single-word check ends before OnSkip could search for a further word.
    if (mode_ == CLTxtMng::kSpellWord) {
        EndDialog(IdOk);
        return;
    }
    OnSkip();
}

void DlgSpellCheck::OnAdd()
{
    const std::string text = GetReplaceText();
    // Non-zero is failure: the beep sounds and the word and suggestions stay as they were. On
    // success the suggestions are updated before ShowWord reads them.
    if (SpellDict::AddUserWord(text) != 0) {
        Beep(kBeepAddFailed);
        return;
    }
    SpellDict::UpdateSuggestions(text, true);
    ShowWord(text);
}

void DlgSpellCheck::OnRemove()
{
    const std::string text = GetReplaceText();
    if (SpellDict::RemoveUserWord(text) != 0) {
        Beep(kBeepRemoveFailed);
        return;
    }
    SpellDict::UpdateSuggestions(text, false);
    ShowWord(text);
}

// Prefers the engine's host for the sound and falls back to PlayBeep when there is no engine or it
// has no host.
void DlgSpellCheck::Beep(int16 kind) const
{
    if (engine_ && engine_->Host()) engine_->Host()->Beep(kind);
    else PlayBeep(kind);
}
