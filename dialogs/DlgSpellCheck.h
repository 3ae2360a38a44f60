#pragma once
// DlgSpellCheck, the spelling dialog: the suspect word, the dictionary's suggestions and a
// "Replace With" field, with Skip, Replace, Add, Remove and Close. It drives the text engine's
// check: Skip and Replace ask it for the next suspect word, Add and Remove change the user
// dictionary. Run modally by CLTxtMng::CheckSpelling.
#include "platform/Types.h"
#include "platform/framework/FwModal.h"

#include <string>
#include <string_view>

class CLTxtMng;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class DlgSpellCheck : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdSuggestions = 1430;
    static constexpr int IdReplaceWith = 1429;
    static constexpr int IdSuspectWord = 1424;
    static constexpr int IdSkip = 1427;
    static constexpr int IdReplace = 1425;
    static constexpr int IdAdd = 1426;
    static constexpr int IdRemove = 1428;
    static constexpr int IdClose = 2;
    static constexpr int32 kModeFinished = 2;

    explicit DlgSpellCheck(QWidget* parent = nullptr);

    // The engine whose check runs, the first suspect word and the check mode (0 paragraph,
    // 1 story, 2 word).
    void SetUp(CLTxtMng* engine, std::string_view word, int32 mode);
    // Shows a word as the suspect word and the Replace With text, with the suggestion list.
    void ShowWord(std::string_view word);
    // The Replace With text, at most 255 characters.
    std::string GetReplaceText() const;
    int32 Mode() const { return mode_; }
    bool ReplaceEnabled() const { return replaceEnabled_; }

    bool OnInitDialog() override;
    void OnSkip();
    void OnReplace();
    void OnAdd();
    void OnRemove();

private:
    void OnReplaceEdited();
    void OnSuggestionChosen();
    void SetReplaceEnabled(bool on);
    void Beep(int16 kind) const;

    CLTxtMng* engine_ = nullptr;
    std::string word_;
    int32 mode_ = 0;
    bool replaceEnabled_ = false;
    QListWidget* list_ = nullptr;
    QLineEdit* replaceWith_ = nullptr;
    QLabel* suspect_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* replace_ = nullptr;
};
