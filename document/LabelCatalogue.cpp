#include "document/LabelCatalogue.h"

#include "platform/Alerts.h"
#include "platform/AsciiText.h"
#include "platform/FileRename.h"
#include "platform/ProgramFolder.h"
#include "platform/VirtualKeys.h"
#include "platform/WinErrors.h"
#include "support/AlertMessages.h"
#include "support/MemoryHandle.h"
#include "support/UserInput.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32 kImportLineLength = 1023;

int32 WriteCatalogueHead(H_CFile& file, int32 count)
{
    // Each write is checked on its own: the file object keeps the result of its last call only.
    for (const int32 value : {int32(kCatalogueSignature), kCatalogueVersion, count})
        if (const int32 rc = file.WriteInt(value).LastError(); rc != 0) return rc;
    return 0;
}

} // namespace

CDBLabel2::CDBLabel2() : H_CArray(int32(sizeof(TLabel_2*)), true) {}

CDBLabel2::~CDBLabel2()
{
    mFile.Close();
    Clear();
}

TLabel_2* CDBLabel2::Record(int32 index) const
{
    TLabel_2* record = nullptr;
    if (GetAt(index, &record) != 0) return nullptr;
    return record;
}

const TLabel_2* CDBLabel2::At(int32 index) const
{
    return Record(index);
}

int32 CDBLabel2::OpenFile(const PathSpec* spec)
{
    mFile.SetPathSpec(spec);
    // Read under a shared lock: another running copy of the program may read it at the same
    // time. Writing never goes into this file (Save writes a new one), so nothing more is needed.
    return mFile.OpenShared();
}

int32 CDBLabel2::CreateFile(const PathSpec* spec)
{
    mFile.SetPathSpec(spec);
    return mFile.Create(plat::kAccessReadWrite);
}

int32 CDBLabel2::Load()
{
    if (!mFile.IsOpen()) return kCatalogueNotOpen;
    if (int32 rc = mFile.Seek(0, 1); rc != 0) return rc;
    int32 signature = 0;
    int32 version = 0;
    mFile.ReadInt(&signature).ReadInt(&version);
    // A head that is not there at all is no catalogue either.
    if (mFile.LastError() == plat::kErrHandleEof) return kCatalogueWrongVersion;
    if (mFile.LastError() != 0) return mFile.LastError();
    if (uint32(signature) != kCatalogueSignature || version != kCatalogueVersion) return kCatalogueWrongVersion;
    int32 count = 0;
    mFile.ReadInt(&count);
    if (mFile.LastError() != 0) return mFile.LastError();
    if (count < 0) return plat::kErrHandleEof;

    TLabel_2 work;
    for (int32 i = 0; i < count; ++i) {
        work.Clear();
        if (int32 rc = work.Read(mFile); rc != 0) return rc;
        if (int16 rc = Add(work); rc != 0) return rc;
    }
    return 0;
}

int32 CDBLabel2::WriteTo(H_CFile& file) const
{
    if (int32 rc = WriteCatalogueHead(file, Count()); rc != 0) return rc;
    for (int32 i = 0; i < Count(); ++i) {
        if (int32 rc = Record(i)->Write(file); rc != 0) return rc;
    }
    return 0;
}

int32 CDBLabel2::Save()
{
    if (!mFile.IsOpen()) return kCatalogueNotOpen;
    if (!mChanged) return 0;

    // The new catalogue is written completely beside the old one before it takes the old one's
    // place, so a full disk or a failing write never costs the user the label types on file.
    char target[kFullPathBufferSize];
    if (MakeFullPath(&mFile.GetPathSpec(), target) != 0) return plat::kErrFilenameTooLong;
    const std::string temporary = std::string(target) + ".new";
    PathSpec temporarySpec;
    if (int32 rc = MakePathSpec(temporary.c_str(), &temporarySpec); rc != 0) return rc;

    H_CFile out(&temporarySpec);
    int32 rc = out.Create(plat::kAccessReadWrite);
    if (rc == 0) rc = WriteTo(out);
    if (rc == 0) rc = plat::SyncFile(out.Handle());
    if (rc == 0) rc = plat::RenamePath(temporary, target);
    if (rc != 0) {
        if (out.IsOpen()) {
            out.Close();
            RemoveFile(&temporarySpec);
        }
        return rc;
    }

    // The renamed file is the catalogue now. Its open handle is kept, so the store never stands
    // closed (opening it again by name could fail), and from now on shared with other readers.
    mFile.TakeHandle(out);
    mFile.ShareLock();
    mChanged = 0;
    return 0;
}

int32 CDBLabel2::WriteBuiltIn()
{
    if (!mFile.IsOpen()) return kCatalogueNotOpen;
    if (int32 rc = mFile.Seek(0, 1); rc != 0) return rc;
    MemoryHandle builtIn = CopyResourceToHandle(kBuiltInCatalogueType, kBuiltInCatalogueId);
    if (IsKeyDown(int16(plat::kVkShift))) DisposeHandle(&builtIn);

    int32 rc = 0;
    if (builtIn) rc = mFile.Write(HandleBytes(builtIn), GetHandleSize(builtIn));
    else rc = WriteCatalogueHead(mFile, 0);

    int32 end = mFile.GetPosition();
    int32 cut = mFile.LastError();
    if (cut == 0) cut = mFile.SetLength(end);
    DisposeHandle(&builtIn);
    return rc != 0 ? rc : cut;
}

namespace {

// A column that holds one number and nothing else: blanks around it and a leading '+' are
// allowed.
template <typename Number>
bool ParseNumberColumn(std::string_view column, Number& value)
{
    column = plat::TrimSpacesAndTabs(column);
    if (!column.empty() && column.front() == '+') column.remove_prefix(1);
    auto [end, ec] = std::from_chars(column.data(), column.data() + column.size(), value);
    return ec == std::errc() && end == column.data() + column.size();
}

// A length column: a finite, non-negative number.
bool ParseLength(std::string_view column, double& value)
{
    return ParseNumberColumn(column, value) && std::isfinite(value) && value >= 0;
}

// A count of labels across or down: a whole number from 1 to 100.
bool ParseCount(std::string_view column, int32& value)
{
    return ParseNumberColumn(column, value) && value >= 1 && value <= 100;
}

// One line of an import file: 13 tab-separated columns, none of them empty. False for a line
// that does not make a sound label type.
bool ParseImportLine(std::string_view line, TLabel_2& label)
{
    std::vector<std::string_view> columns;
    size_t start = 0;
    while (columns.size() < 13) {
        size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (columns.size() < 13) return false;
    for (std::string_view column : columns) {
        if (column.empty()) return false;
    }

    std::string_view name = columns[2].substr(0, kLabelNameSize - 1);
    if (name.front() == '"') {
        // A quoted name loses its first and last characters; a lone quote leaves nothing.
        name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string_view();
    }

    double height, width, radius, top, left, horizontalPitch, verticalPitch;
    int32 across, down;
    if (!ParseLength(columns[4], height) || !ParseLength(columns[5], width) ||
        !ParseLength(columns[6], radius) || !ParseCount(columns[7], across) || !ParseCount(columns[8], down) ||
        !ParseLength(columns[9], top) || !ParseLength(columns[10], left) ||
        !ParseLength(columns[11], horizontalPitch) || !ParseLength(columns[12], verticalPitch))
        return false;

    SetLabelText(label.itemNumber, kLabelItemNumberSize, columns[0]);
    SetLabelText(label.category, kLabelCategorySize, columns[1]);
    SetLabelText(label.name, kLabelNameSize, name);
    SetLabelText(label.type, kLabelTypeSize, columns[3]);
    label.height = height;
    label.width = width;
    label.cornerRadius = radius;
    label.across = across;
    label.down = down;
    label.topMargin = top;
    label.leftMargin = left;
    label.horizontalPitch = horizontalPitch;
    label.verticalPitch = verticalPitch;
    label.verticalSpacing = verticalPitch - height;
    label.horizontalSpacing = horizontalPitch - width;
    label.unit = kUnitInches;
    label.recent = 0;
    return true;
}

} // namespace

int32 CDBLabel2::ImportText(const PathSpec* spec)
{
    H_CFile text(spec);
    if (int32 rc = text.Open(plat::kAccessRead); rc != 0) return rc;
    char line[kImportLineLength + 1];
    TLabel_2 work;
    while (text.ReadLine(line, kImportLineLength) == 0) {
        work.Clear();
        if (!ParseImportLine(line, work)) continue;
        if (Add(work) != 0) break;
    }
    return 0;
}

int16 CDBLabel2::Add(const TLabel_2& label)
{
    auto* record = new TLabel_2;
    record->Copy(label);
    int16 rc = Append(&record, 1);
    if (rc != 0) {
        delete record;
        return rc;
    }
    mChanged = 1;
    return 0;
}

int16 CDBLabel2::RemoveEqual(const TLabel_2* label)
{
    if (!label) return 1;
    for (int32 i = 0; i < Count(); ++i) {
        TLabel_2* record = Record(i);
        if (!record->Equals(*label)) continue;
        int16 rc = RemoveAt(i, 1);
        if (rc == 0) delete record;
        mChanged = 1;
        return rc;
    }
    return 1;
}

int32 CDBLabel2::Replace(int32 index, const TLabel_2& label)
{
    TLabel_2* record = Record(index);
    if (!record) return -1;
    record->Copy(label);
    mChanged = 1;
    return 0;
}

int32 CDBLabel2::FindByItemNumber(const char* text) const
{
    if (!text) return -1;
    for (int32 i = 0; i < Count(); ++i) {
        if (strcmp(Record(i)->itemNumber, text) == 0) return i;
    }
    return -1;
}

int32 CDBLabel2::FindByDisplayText(const char* text) const
{
    if (!text) return -1;
    char display[kMaxIndexedString + 1];
    for (int32 i = 0; i < Count(); ++i) {
        Record(i)->GetDisplayName(display, kMaxIndexedString);
        if (strstr(text, display)) return i;
    }
    return -1;
}

void CDBLabel2::Clear()
{
    for (int32 i = 0; i < Count(); ++i) delete Record(i);
    RemoveAll();
}

PathSpec CataloguePathSpec()
{
    PathSpec spec;
    ClearPathSpec(&spec);
    std::string folder;
    // A folder that the program's paths cannot hold is never cut to fit: the path stays empty
    // and opening the catalogue fails.
    if (!plat::PathFromQString(plat::ProgramFolder(), folder) ||
        folder.size() + strlen(kCatalogueFileName) > size_t(kMaxPathLength))
        return spec;
    SetLabelText(spec.directory, kPathFieldSize, folder.c_str());
    SetLabelText(spec.name, kPathFieldSize, kCatalogueFileName);
    return spec;
}

namespace {

// The files the program keeps in its folder once it has been used there (the return-address
// file is made at every start, so it tells nothing).
constexpr const char* kUsedProgramFiles[] = {"PMLLBPref", "PMLDocPref", "PMLDBPref"};

void Tell(const std::string& text)
{
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::Warning;
    request.caption = AlertCaption();
    request.text = text;
    plat::Alerts().Show(request);
}

} // namespace

bool ProgramUsedInFolderOf(const PathSpec& catalogue)
{
    for (const char* name : kUsedProgramFiles) {
        PathSpec spec = catalogue;
        SetLabelText(spec.name, kPathFieldSize, name);
        SetLabelText(spec.extension, kPathFieldSize, "");
        if (FileExists(&spec, false)) return true;
    }
    return false;
}

CatalogueOpenResult OpenCatalogueForChooser(CDBLabel2& store, const PathSpec& path)
{
    const std::string file = kCatalogueFileName;
    // A catalogue that another copy of the program is writing is there: it is never offered to
    // be made anew.
    auto inUse = [&] {
        Tell(file + " is in use by another copy of the program. Try again in a moment.");
        store.Clear();
        return CatalogueOpenResult::Failed;
    };
    int32 result = 0;
    bool rebuild = false;
    const int32 opened = store.OpenFile(&path);
    if (opened == plat::kErrSharingViolation) return inUse();
    if (opened != 0) {
        // At the program's first start there is no catalogue yet: it is made without a question.
        // Only one that was there and has gone is asked about.
        if (ProgramUsedInFolderOf(path) && !AskYesNo("File not found " + file + ". Create it? ", true))
            return CatalogueOpenResult::Declined;
        result = store.CreateFile(&path);
        if (result == plat::kErrSharingViolation) return inUse();
        if (result != 0) Tell("Failed to create " + file + ".");
        else rebuild = true;
    } else {
        result = store.Load();
        if (result == kCatalogueWrongVersion) {
            if (!AskYesNo("Incorrect file version " + file + ". Create new it? ", true))
                return CatalogueOpenResult::Declined;
            // Rewritten in place, so held unshared while that lasts.
            store.CloseFile();
            result = store.CreateFile(&path);
            if (result == plat::kErrSharingViolation) return inUse();
            rebuild = result == 0;
        }
    }
    if (rebuild) {
        result = store.WriteBuiltIn();
        if (result == 0) result = store.Load();
        if (result == 0) store.File().ShareLock();
    }
    if (result != 0) {
        Tell("Error reading " + file + " file.");
        store.Clear();
        return CatalogueOpenResult::Failed;
    }
    return CatalogueOpenResult::Ready;
}

int32 SaveCatalogueForChooser(CDBLabel2& store)
{
    int32 rc = store.Save();
    if (rc != 0) Tell("Error write " + std::string(kCatalogueFileName) + " file.");
    return rc;
}
