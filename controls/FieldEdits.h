#pragma once
// The validating edits of the data-entry form's fields and of a picture path. Validation runs
// when a document is attached and ready to display; the date, state and ZIP rules follow the
// database's verification mode (0 domestic: month first, US states and ZIP codes).
#include "controls/FilteredEdit.h"
#include "platform/framework/FwCmdTarget.h"

#include <functional>

// Plain text fields: letters (accented ones too), digits and the usual punctuation.
class CTextEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;
    bool IsCharAllowed(uint8 ch, int32 pos) override;
};

// The Date field: digits and at most two separators; "12/345" becomes "12/34/5" while typed; a
// partly typed date is completed from today's date when the focus leaves.
class CDateEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;
    bool IsCharAllowed(uint8 ch, int32 pos) override;
    bool Validate() override;
    void OnTextChanged() override;
};

// The State field: letters, upper-cased while typed and checked against the state codes.
class CStateEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;
    bool IsCharAllowed(uint8 ch, int32 pos) override;
    bool Validate() override;
    void OnTextChanged() override;
};

// The ZipCode field: digits and '-', the '-' put after the fifth of 5, 9 or 11 digits.
class CZipEdit : public CFilteredEdit {
public:
    using CFilteredEdit::CFilteredEdit;
    bool IsCharAllowed(uint8 ch, int32 pos) override;
    bool Validate() override;
    void OnTextChanged() override;
};

// The command "Import Graphics..." (Ctrl+Shift+M).
inline constexpr uint32 kCmdImportGraphics = 32834;

// Asks for a picture file: true and its full path (Windows-1252) when the user chose one.
using GraphicsFileChooser = std::function<bool(std::string& path)>;
// Installs the chooser Import Graphics uses (null: the file picker with all files). Returns the
// previous one.
GraphicsFileChooser SetGraphicsFileChooser(GraphicsFileChooser chooser);
// Asks for a picture file through the installed chooser (the file picker with picture files
// until one is installed): true and the chosen path.
bool ChooseGraphicsFileForField(std::string& path);

// A picture file's path: any character a file name may hold; a path that names nothing warns
// (the focus moves on all the same). A relative path is looked for in the program folder too.
// The edit is a command target of its own (its view offers it commands while it has the focus)
// and handles Import Graphics, always enabled.
class CPictureEdit : public CFilteredEdit, public FwCmdTarget {
public:
    explicit CPictureEdit(QWidget* parent = nullptr);
    bool IsCharAllowed(uint8 ch, int32 pos) override;
    bool Validate() override;
    // Asks for a picture file; a chosen file's path becomes the text. A cancelled choice
    // changes nothing.
    void ImportGraphics();
};

// Whether the edit validates: a document is attached and displays records.
bool IsValidationOn(const FormDocumentLink* document);
// Whether the edit follows the domestic rules: a document in verification mode 0.
bool IsDomesticMode(const FormDocumentLink* document);
