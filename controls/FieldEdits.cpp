/*
 * Gives each field edit its typing test, its rewriting while typed and its check on leaving, by
 * joining the plain rules with the widget and the attached document. A changed text reaches
 * OnTextChanged, which rewrites it through ApplyReformat and then calls the base class, so the
 * document is told last. A false result from Validate means the text was refused and a message has
 * been shown. The picture edit has a further way in, a command that lets the user pick a file and
 * writes its path.
 */
#include "controls/FieldEdits.h"

#include "controls/FormDocumentLink.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/ProgramFolder.h"
#include "support/AlertMessages.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// Message numbers within kMsgGroupDatabase.
constexpr int32 kMsgInvalidDate = 4;
constexpr int32 kMsgZipDigits = 5;
constexpr int32 kMsgStateCode = 6;
constexpr int32 kMsgPicturePath = 34;

GraphicsFileChooser& Chooser()
{
    // Made at the first call, so a chooser can be installed even while other static objects are
    // still being set up.
    static GraphicsFileChooser chooser;
    return chooser;
}

} // namespace

GraphicsFileChooser SetGraphicsFileChooser(GraphicsFileChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }

bool IsValidationOn(const FormDocumentLink* document) { return document && document->IsDisplayReady(); }
bool IsDomesticMode(const FormDocumentLink* document) { return document && document->VerificationMode() == 0; }

bool CTextEdit::IsCharAllowed(uint8 ch, int32 /*pos*/) { return TextEditAllows(ch); }

bool CDateEdit::IsCharAllowed(uint8 ch, int32 /*pos*/) { return DateEditAllows(State(), ch); }

bool CDateEdit::Validate()
{
    // This must come first: it also establishes that document_ is not null, which the verification
    // mode below relies on.
    if (!IsValidationOn(document_)) return true;
    std::string text = Text();
    if (text.empty()) return true;
    if (!CompleteAndCheckDate(text, document_->VerificationMode())) {
        ShowErrorAlertString(kMsgGroupDatabase, kMsgInvalidDate, 0);
        return false;
    }
    // The text is written back only when completion changed it, because setting it moves the caret
    // and runs the change handling. The saved positions are clamped if the new text is shorter.
    if (text != Text()) {
        SaveSelection();
        SetWindowText(text);
        RestoreSelection();
    }
    return true;
}

void CDateEdit::OnTextChanged()
{
    EditText e = State();
    // Rewriting comes before the base call, so the document is told once the text has its final
    // form.
    if (InsertDateSeparator(e)) ApplyReformat(e);
    CFilteredEdit::OnTextChanged();
}

bool CStateEdit::IsCharAllowed(uint8 ch, int32 /*pos*/) { return StateEditAllows(ch); }

bool CStateEdit::Validate()
{
    if (!IsValidationOn(document_) || !IsDomesticMode(document_)) return true;
    const std::string text = Text();
    // An empty state is no error; the field may stay blank.
    if (text.empty() || IsKnownStateCode(text)) return true;
    ShowQuestionAlertString(kMsgGroupDatabase, kMsgStateCode, 0);
    return false;
}

void CStateEdit::OnTextChanged()
{
    // Outside the domestic mode the text keeps the case it was typed in.
    if (IsDomesticMode(document_)) {
        EditText e = State();
        if (UpperCaseStateText(e)) ApplyReformat(e);
    }
    CFilteredEdit::OnTextChanged();
}

bool CZipEdit::IsCharAllowed(uint8 ch, int32 /*pos*/) { return ZipEditAllows(ch, IsDomesticMode(document_)); }

bool CZipEdit::Validate()
{
    if (!IsValidationOn(document_) || !IsDomesticMode(document_)) return true;
    if (IsValidZipDigitCount(Text())) return true;
    ShowErrorAlertString(kMsgGroupDatabase, kMsgZipDigits, 0);
    return false;
}

void CZipEdit::OnTextChanged()
{
    if (IsDomesticMode(document_)) {
        EditText e = State();
        if (ReformatZipText(e)) ApplyReformat(e);
    }
    CFilteredEdit::OnTextChanged();
}

CPictureEdit::CPictureEdit(QWidget* parent) : CFilteredEdit(parent)
{
    OnCommand(kCmdImportGraphics, [this] { ImportGraphics(); });
    OnUpdate(kCmdImportGraphics, [](FwCmdUI& ui) { ui.Enable(true); });
}

bool ChooseGraphicsFileForField(std::string& path)
{
    // An installed chooser replaces the file picker completely, including its filter.
    if (Chooser()) return Chooser()(path);
    plat::FileDialogRequest request;
    request.filter = "Pictures (*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.wmf;*.emf)|"
                     "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.wmf;*.emf|All Files (*.*)|*.*||";
    return plat::FilePickers().Pick(request, path);
}

void CPictureEdit::ImportGraphics()
{
    std::string path;
    if (!ChooseGraphicsFileForField(path)) return;
    // The null leaves the suggestion as it was, and suggestionShown_ is handed back unchanged.
    SetTexts(path.c_str(), nullptr, suggestionShown_, false);
    // QLineEdit signals only a text that differs, so this call tells the document even when the
    // same path was chosen again.
    OnTextChanged();
}

bool CPictureEdit::IsCharAllowed(uint8 ch, int32 /*pos*/) { return PictureEditAllows(ch); }

bool CPictureEdit::Validate()
{
    // The trailing spaces are dropped for the check only; the edit keeps them.
    std::string text = Text();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return true;
    const QString path = QString::fromStdString(plat::Cp1252ToUtf8(text));
    // A relative path is tried against the working directory first, then against the program
    // folder.
    bool found = QFileInfo::exists(path);
    if (!found && QFileInfo(path).isRelative()) found = QFileInfo::exists(QDir(plat::ProgramFolder()).filePath(path));
    if (!found && document_ && document_->IsDisplayReady()) ShowErrorAlertString(kMsgGroupDatabase, kMsgPicturePath, 0);
    // A missing file is only a warning, so the focus is never held here.
    return true;
}
