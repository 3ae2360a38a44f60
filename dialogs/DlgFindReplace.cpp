#include "dialogs/DlgFindReplace.h"

#include "document/LabelsDoc.h"
#include "platform/Cp1252.h"
#include "support/AlertMessages.h"
#include "text/LTxtMng.h"
#include "text/TextEngineHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The beep of a refused character, as the validating edits sound it.
constexpr int16 kBeepRefused = 1;

// Refuses (with the beep) any change that would bring in a character Windows-1252 cannot hold,
// however it comes: typing, pasting, dropping or an input method.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (const char32_t cp : input.toUcs4()) {
            uint8 b = 0;
            if (!plat::UnicodeToCp1252(cp, b)) {
                PlayBeep(kBeepRefused);
                return Invalid;
            }
        }
        return Acceptable;
    }
};

std::string_view PText(const uint8 (&p)[256]) { return {reinterpret_cast<const char*>(p + 1), p[0]}; }

// The edit's text as 1252 bytes, at most 255 of them. The validator keeps other characters out
// of what is typed; one set by code is left out rather than stored as '?'.
void StoreEditText(const QLineEdit* edit, uint8 (&out)[256])
{
    std::string bytes;
    for (const char32_t cp : edit->text().toUcs4()) {
        uint8 b = 0;
        if (plat::UnicodeToCp1252(cp, b)) bytes.push_back(char(b));
    }
    const size_t n = std::min<size_t>(bytes.size(), CDlgFindReplace::kMaxText);
    std::memset(out, 0, sizeof out);
    out[0] = uint8(n);
    std::memcpy(out + 1, bytes.data(), n);
}

class TextEngineFinder : public FindReplaceEngine {
public:
    explicit TextEngineFinder(std::function<CLTxtMng*()> engine) : engine_(std::move(engine)) {}
    bool TextToolCurrent() override
    {
        CLTxtMng* engine = engine_();
        return engine && engine->Host() && engine->Host()->IsTextToolCurrent();
    }
    void GetSelectedText(uint8 (&out)[256]) override
    {
        if (CLTxtMng* engine = engine_()) engine->GetSelectedText(out);
        else out[0] = 0;
    }
    void FindReplace(int32 mode, const FindReplaceRecord& search) override
    {
        if (CLTxtMng* engine = engine_()) engine->FindReplace(mode, search);
    }
    void SetMatchSelected(bool on) override
    {
        if (CLTxtMng* engine = engine_()) engine->SetMatchSelected(on);
    }

private:
    std::function<CLTxtMng*()> engine_;
};

} // namespace

std::unique_ptr<FindReplaceEngine> MakeTextEngineFinder(std::function<CLTxtMng*()> engine)
{
    return std::make_unique<TextEngineFinder>(std::move(engine));
}

std::unique_ptr<FindReplaceEngine> MakeDocumentFindEngine(CLabelsDoc* document)
{
    return MakeTextEngineFinder([document] { return DocumentTextEngine(document); });
}

bool SelectionMatchesFind(const FindReplaceRecord& search, const uint8 (&selected)[256])
{
    if (selected[0] == 0) return false;
    const std::string_view find = PText(search.find);
    const std::string_view sel = PText(selected);
    return search.ignoreCase ? plat::EqualNoCase1252(find, sel) : find == sel;
}

CDlgFindReplace::CDlgFindReplace(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Find/Replace Text"));
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    auto* fields = new QGridLayout;
    find_ = new QLineEdit(this);
    replace_ = new QLineEdit(this);
    FwSetControlId(find_, IdFindText);
    FwSetControlId(replace_, IdReplaceText);
    for (QLineEdit* e : {find_, replace_}) {
        e->setMaxLength(kMaxText);
        e->setValidator(new Cp1252Validator(e));
        connect(e, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    }
    fields->addWidget(new QLabel(QStringLiteral("Find  What  :"), this), 0, 0);
    fields->addWidget(find_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Change To :"), this), 1, 0);
    fields->addWidget(replace_, 1, 1);
    wholeWord_ = new QCheckBox(QStringLiteral("Whole word"), this);
    ignoreCase_ = new QCheckBox(QStringLiteral("Ignore case"), this);
    FwSetControlId(wholeWord_, IdWholeWord);
    FwSetControlId(ignoreCase_, IdIgnoreCase);
    auto* checks = new QHBoxLayout;
    checks->addWidget(wholeWord_);
    checks->addWidget(ignoreCase_);
    fields->addLayout(checks, 2, 1);
    layout->addLayout(fields, 1);

    auto* buttons = new QVBoxLayout;
    findNext_ = new QPushButton(QStringLiteral("Find Next"), this);
    replaceButton_ = new QPushButton(QStringLiteral("Replace"), this);
    replaceAll_ = new QPushButton(QStringLiteral("Replace All"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    FwSetControlId(findNext_, IdFindNext);
    FwSetControlId(replaceButton_, IdReplace);
    FwSetControlId(replaceAll_, IdReplaceAll);
    FwSetControlId(close, IdCancel);
    for (QPushButton* b : {findNext_, replaceButton_, replaceAll_, close}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(findNext_, &QPushButton::clicked, this, [this] { OnButton(0); });
    connect(replaceButton_, &QPushButton::clicked, this, [this] { OnButton(1); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { OnButton(2); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CDlgFindReplace::~CDlgFindReplace() = default;

FindReplaceEngine* CDlgFindReplace::Engine() const { return engine_ ? engine_ : ownEngine_.get(); }

void CDlgFindReplace::SetSearch(const FindReplaceRecord& search, CLabelsDoc* document)
{
    document_ = document;
    if (!engine_ && document) ownEngine_ = MakeDocumentFindEngine(document);
    FetchSelectedText();
    search_ = search;
}

void CDlgFindReplace::FetchSelectedText()
{
    FindReplaceEngine* engine = Engine();
    if (engine && engine->TextToolCurrent()) engine->GetSelectedText(selected_);
}

bool CDlgFindReplace::OnInitDialog()
{
    initialising_ = true;
    find_->setText(plat::FromCp1252(PText(search_.find)));
    replace_->setText(plat::FromCp1252(PText(search_.replace)));
    wholeWord_->setChecked(search_.wholeWord != 0);
    ignoreCase_->setChecked(search_.ignoreCase != 0);
    initialising_ = false;
    UpdateButtons();
    SelectFindText();
    return false; // the focus is set
}

void CDlgFindReplace::SelectFindText()
{
    find_->selectAll();
    find_->setFocus(Qt::OtherFocusReason);
}

void CDlgFindReplace::Reactivate()
{
    FetchSelectedText();
    UpdateButtons();
    activateWindow();
    raise();
    SelectFindText();
}

void CDlgFindReplace::ReadControls()
{
    StoreEditText(find_, search_.find);
    StoreEditText(replace_, search_.replace);
    search_.wholeWord = wholeWord_->isChecked() ? 1 : 0;
    search_.ignoreCase = ignoreCase_->isChecked() ? 1 : 0;
}

void CDlgFindReplace::UpdateButtons()
{
    const bool matches = SelectionMatchesFind(search_, selected_);
    if (FindReplaceEngine* engine = Engine()) engine->SetMatchSelected(matches);
    const bool haveFind = search_.find[0] != 0;
    findNext_->setEnabled(haveFind);
    replaceAll_->setEnabled(haveFind);
    replaceButton_->setEnabled(haveFind ? matches : selected_[0] != 0);
}

void CDlgFindReplace::OnButton(int32 mode)
{
    FindReplaceEngine* engine = Engine();
    if (engine && engine->TextToolCurrent()) engine->FindReplace(mode, search_);
    FetchSelectedText();
    ReadControls();
    UpdateButtons();
}

void CDlgFindReplace::OnTextChanged()
{
    if (initialising_) return;
    FetchSelectedText();
    ReadControls();
    UpdateButtons();
}

void CDlgFindReplace::OnCancel()
{
    if (closed_) return;
    closed_ = true;
    hide();
    deleteLater();
}
