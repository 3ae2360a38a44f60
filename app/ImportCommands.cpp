// Import Text and the file pickers of the import commands.
#include "app/ImportCommands.h"

#include "app/tools/TextTool.h"
#include "database/ExchangeText.h"
#include "dialogs/PictureOpenDialog.h"
#include "document/CurrPageMng.h"
#include "document/FText.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/FileDialog.h"
#include "support/AlertMessages.h"
#include "text/LTxtMng.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The folders of the last files chosen, for the rest of the run (never stored).
std::string& TextFolder()
{
    static std::string folder;
    return folder;
}

std::string& PictureFolder()
{
    static std::string folder;
    return folder;
}

// A chosen path as a PathSpec; a path no PathSpec can hold is refused with the file layer's
// error rather than cut.
bool SplitChosenPath(const std::string& chosen, PathSpec* spec)
{
    char joined[kFullPathBufferSize];
    if (chosen.size() > size_t(kMaxPathLength) || MakePathSpec(chosen.c_str(), spec) != 0 ||
        MakeFullPath(spec, joined) != 0) {
        ShowIoErrorAlert(plat::kErrFilenameTooLong);
        return false;
    }
    return true;
}

} // namespace

std::string LastTextFolder() { return TextFolder(); }
std::string LastPictureFolder() { return PictureFolder(); }

void ForgetImportFolders()
{
    TextFolder().clear();
    PictureFolder().clear();
}

bool ChooseAndReadTextFile(MemoryHandle* out)
{
    *out = nullptr;
    plat::FileDialogRequest request;
    request.open = true;
    request.title = "Select text file";
    request.folder = TextFolder();
    request.filter = "All Files (*.*)|*.*|Text Files(*.txt)|*.txt||";
    request.confirmOverwrite = true;
    std::string chosen;
    if (!plat::FilePickers().Pick(request, chosen)) return false;
    PathSpec spec;
    if (!SplitChosenPath(chosen, &spec)) return false;
    TextFolder() = PathSpecFolder(&spec);

    FileHandle file = kInvalidFileHandle;
    if (OpenFileFromSpec(&spec, 0, &file) != 0) return true;
    int32 length = 0;
    if (GetFileLength(file, &length) == 0 && length >= 0) {
        MemoryHandle bytes = NewHandleClear(length);
        if (bytes && (length == 0 || ReadFileExact(file, HandleBytes(bytes), length) == 0)) *out = bytes;
        else DisposeHandle(&bytes);
    }
    CloseFileHandle(file);
    return true;
}

bool ChooseGraphicsFile(PathSpec* out)
{
    OpenPictureRecord record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.title, "Select graphics file", sizeof record.title - 1);
    const std::string& folder = PictureFolder();
    if (folder.size() < sizeof record.folder) std::memcpy(record.folder, folder.c_str(), folder.size() + 1);
    record.previewOn = 1;
    record.pictureFormats = 1;
    if (OpenPictureDialog(&record) != kOpenPictureChosen) return false;
    PathSpec spec;
    if (!SplitChosenPath(std::string(plat::SlotText(record.filePath)), &spec)) return false;
    PictureFolder() = PathSpecFolder(&spec);
    *out = spec;
    return true;
}

int32 CLabelsDoc::ImportText()
{
    auto* tool = dynamic_cast<CTextTool*>(CurrentTool());
    CFText* box = tool ? tool->ActiveBox() : nullptr;
    if (CurrentToolNumber() != kToolText || !box || !Stories()) return 1;
    MemoryHandle bytes = nullptr;
    if (!ChooseAndReadTextFile(&bytes)) return 0;
    int32 result = 0;
    if (!bytes || GetHandleSize(bytes) < 1) {
        ShowErrorText("Error import text");
    } else {
        // Valid UTF-8 (a mark allowed) becomes Windows-1252; anything else is taken as it is.
        const std::string text = ExchangeBytesToRecordText(
            std::string_view(reinterpret_cast<const char*>(HandleBytes(bytes)), size_t(GetHandleSize(bytes))));
        CLTxtMng* engine = Stories()->TextEngine();
        tool->Caret().Hide(true);
        // The story of the box, with the engine at the tool's caret.
        tool->RebindTextManager();
        if (!engine->Record() || engine->ParentEntry().id != uint16(box->Placement().storyId)) {
            result = 1;
        } else {
            result = engine->InsertPlainText(reinterpret_cast<const uint8*>(text.data()), int32(text.size()), false);
            // The engine leaves the caret where the text that followed it now starts. A file
            // that does not end with a line end puts it after the file's last character
            // instead, before the paragraph mark the import added, so typing goes on there.
            const char last = text.empty() ? '\n' : text.back();
            if (result == 0 && last != '\r' && last != '\n' && engine->CurrentIndex() > 0 &&
                engine->LoadParagraph(engine->CurrentIndex() - 1) == 0) {
                const uint16 end = uint16(std::max(engine->CharCount() - 1, 0));
                engine->SetCaretRaw(end);
                engine->SetAnchor(engine->CurrentIndex(), end);
            }
            SetModifiedFlag(true);
        }
        tool->FollowInsertedText();
    }
    DisposeHandle(&bytes);
    RepaintAll();
    tool->ShowCaret();
    tool->Caret().Refresh();
    return result;
}
