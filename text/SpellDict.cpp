/*
 * Keeps one user dictionary in process-wide state and checks, adds and removes words in it. Open
 * chooses a file and ReadAll loads the packed image of each bucket; a bucket becomes code strings
 * when a word first needs it. Edits mark both the bucket and the state as changed, and Close then
 * writes back through WriteAll before it frees the memory. An empty bucket list is the sign that
 * no dictionary is in memory.
 */
#include "text/SpellDict.h"

#include "database/RecordFileIo.h"
#include "platform/Cp1252.h"
#include "platform/FileDialog.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceData.h"
#include "support/AlertMessages.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace SpellDict {

namespace {

constexpr const char* kOpenErrorText = "Erorr open dictionary. ";
constexpr const char* kPickerTitle = "Select Dictionary file";
constexpr const char* kPickerFilter = "Dict Files (*.dic)|*.dic|All Files (*.*)|*.*||";
constexpr const char* kStarterName = "English.dic";
constexpr const char* kStarterNoticeName = "English.dic.copyright";
// A dictionary larger than this is not one the program wrote (the built-in one is about 0.6 MB).
constexpr int32 kMaxFileSize = 64 * 1024 * 1024;
constexpr int32 kErrMemory = -108;
// The count at the head of a packed bucket has 16 bits, so 65535 words is the most it can hold.
constexpr size_t kMaxWordsInBucket = 0xFFFF;

// Until an edit, image holds the bucket's content; after one, words does, until WriteAll packs it
// into a new image. A changed bucket is also unpacked, because both edit functions reach it
// through LoadedBucket.
struct Bucket {
    std::vector<uint8> image;       // as read
    std::vector<std::string> words; // code strings, once unpacked
    bool unpacked = false;
    bool changed = false;
};

// buckets holds either nothing or kBucketCount entries. remembered outlives Close, which lets a
// later reopen skip the picker.
struct State {
    bool open = false;
    bool changed = false;
    FileHandle file = kInvalidFileHandle;
    PathSpec remembered{};
    std::vector<Bucket> buckets; // empty while no dictionary is in memory
    std::vector<std::string> suggestions;
};

State& S()
{
    static State state;
    return state;
}

bool IsEmptySpec(const PathSpec& spec) { return spec.name[0] == '\0' && spec.directory[0] == '\0'; }

// Joins row and column into a bucket number: row 2, column 0 gives 2 * 30 + 0 = 60. Row 26 has
// column 0 only; its other columns give -1.
int32 BucketIndex(int32 row, int32 column)
{
    if (row == kRows) return column == 0 ? kShortWordBucket : -1;
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return -1;
    return row * kColumns + column;
}

// The bucket's words, unpacked on first use; null when no dictionary is in memory.
Bucket* LoadedBucket(int32 index)
{
    State& s = S();
    // Catches both the -1 of BucketIndex and the empty list of a dictionary that is not loaded.
    if (index < 0 || size_t(index) >= s.buckets.size()) return nullptr;
    Bucket& b = s.buckets[size_t(index)];
    if (!b.unpacked) {
        // The image was checked when the file was read.
        if (!b.image.empty() && !UnpackBucket(b.image.data(), b.image.size(), &b.words)) b.words.clear();
        b.unpacked = true;
    }
    return &b;
}

// Makes the list anew from the words at first and after it, in bucket order, until the bucket ends
// or 30 are found. Bucket words lack their first two characters, so the prefix is put back in
// front of each.
void CollectSuggestions(int32 index, const Bucket& bucket, size_t first, int32 length, std::string_view codes)
{
    State& s = S();
    s.suggestions.clear();
    // At most 5 shared codes are asked for: a best match of 7 codes needs 5, one of 3 needs 3.
    const int32 needed = std::min<int32>(length, 5);
    const std::string prefix = BucketPrefix(index);
    for (size_t i = first; i < bucket.words.size() && s.suggestions.size() < size_t(kMaxSuggestions); ++i)
        if (SharedLength(bucket.words[i], codes) >= needed)
            s.suggestions.push_back(prefix + CodesToText(bucket.words[i]));
}

// The file's bytes in place of the file named by the PathSpec: 0 or the error, the old file
// untouched on failure. On success the new file's handle is given when asked for, else closed.
int32 ReplaceFile(const PathSpec& spec, const std::vector<uint8>& bytes, FileHandle* keep)
{
    FileRewrite rewrite;
    // Each step runs only when the one before gave 0, so Release is reached only after a
    // successful Commit.
    int32 rc = rewrite.Begin(spec);
    if (rc == 0) rc = rewrite.Append(bytes.data(), int32(bytes.size()));
    if (rc == 0) rc = rewrite.Commit();
    if (rc != 0) return rc;
    const FileHandle h = rewrite.Release();
    if (keep) *keep = h;
    else CloseFileHandle(h);
    return 0;
}

} // namespace

bool IsOpen() { return S().open; }
bool IsChanged() { return S().changed; }
const PathSpec& RememberedFile() { return S().remembered; }
void SetRememberedFile(const PathSpec& spec) { S().remembered = spec; }
void ForgetFile() { ClearPathSpec(&S().remembered); }
const std::vector<std::string>& Suggestions() { return S().suggestions; }

// Leaves the file handle and the open flag alone; Open and Close look after those.
void FreeAll()
{
    State& s = S();
    s.suggestions.clear();
    s.buckets.clear();
    // Nothing in memory is nothing to write back.
    s.changed = false;
}

int32 ReadAll(FileHandle file, bool startEmpty)
{
    State& s = S();
    // Fresh buckets also reset every unpacked and changed flag.
    s.buckets.assign(size_t(kBucketCount), Bucket{});
    if (startEmpty) {
        // Two zero bytes are a packed count of 0, which unpacks to no words.
        for (Bucket& b : s.buckets) b.image = {0, 0};
        return 0;
    }
    int32 length = 0;
    int32 rc = GetFileLength(file, &length);
    // The length is checked before it sizes the buffer, so a negative or huge value never reaches
    // resize.
    if (rc == 0 && (length < 0 || length > kMaxFileSize)) rc = kErrBadDictionary;
    std::vector<uint8> bytes;
    if (rc == 0) {
        try {
            bytes.resize(size_t(length));
        } catch (const std::bad_alloc&) {
            rc = kErrMemory;
        }
    }
    if (rc == 0 && length > 0) rc = ReadFileAt(file, 0, bytes.data(), length);
    BucketImages images;
    if (rc == 0 && !ReadDictionaryFile(bytes.data(), bytes.size(), &images)) rc = kErrBadDictionary;
    if (rc != 0) {
        // Without this, 781 blank buckets would pass for a loaded dictionary.
        s.buckets.clear();
        return rc;
    }
    for (size_t i = 0; i < images.size(); ++i) s.buckets[i].image = std::move(images[i]);
    return 0;
}

int32 WriteAll()
{
    State& s = S();
    // Having nothing loaded is no error, so the result is 0.
    if (!s.open || s.buckets.empty()) return 0;
    BucketImages images(static_cast<size_t>(kBucketCount));
    for (size_t i = 0; i < s.buckets.size(); ++i) {
        const Bucket& b = s.buckets[i];
        // A bucket without edits is written from the bytes it was read as, so it need not be
        // packed or even unpacked.
        images[i] = b.changed ? PackBucket(b.words) : b.image;
    }
    FileHandle replaced = kInvalidFileHandle;
    const int32 rc = ReplaceFile(s.remembered, WriteDictionaryFile(images), &replaced);
    if (rc != 0) return rc;
    // The old handle is given up only once the new file is in place. After a failed write the
    // handle, the images and the changed flags are as before, so the write can be repeated.
    CloseFileHandle(s.file);
    s.file = replaced;
    for (size_t i = 0; i < s.buckets.size(); ++i) {
        Bucket& b = s.buckets[i];
        // WriteDictionaryFile has already used these images, so they can be moved from. The
        // unpacked words stay valid beside the new image.
        if (b.changed) b.image = std::move(images[i]);
        b.changed = false;
    }
    s.changed = false;
    return 0;
}

int32 InstallStarterDictionary(const std::string& folder)
{
    PathSpec dict{};
    if (MakePathSpec((folder + kStarterName).c_str(), &dict) != 0) return plat::kErrFilenameTooLong;
    // An existing dictionary is never replaced, so words added to it stay. The notice is not
    // written in that case either.
    if (FileExists(&dict, false)) return 0;
    QByteArray bytes;
    if (!plat::LoadResourceData("DICT", kStarterName, bytes)) return 0; // a build without one
    int32 rc = ReplaceFile(dict, std::vector<uint8>(bytes.begin(), bytes.end()), nullptr);
    QByteArray notice;
    PathSpec noticeSpec{};
    // The notice follows only a dictionary that was written; a build without the notice still
    // returns 0.
    if (rc == 0 && plat::LoadResourceData("DICT", kStarterNoticeName, notice) &&
        MakePathSpec((folder + kStarterNoticeName).c_str(), &noticeSpec) == 0)
        rc = ReplaceFile(noticeSpec, std::vector<uint8>(notice.begin(), notice.end()), nullptr);
    return rc;
}

bool Open(bool reopen, bool startEmpty)
{
    State& s = S();
    if (s.open && !reopen) return true;
    if (reopen) {
        FreeAll();
        CloseFileHandle(s.file);
        s.file = kInvalidFileHandle;
        s.open = false;
    }
    // Works on a copy, so a newly picked file is remembered only after it has been opened and
    // read.
    PathSpec spec = s.remembered;
    FileInfo info;
    // Only a reopen can skip the picker, and a remembered file that has gone leads back to it.
    const bool known = reopen && !IsEmptySpec(spec) && GetFileInfo(&spec, &info) == 0;
    if (!known) {
        plat::FileDialogRequest request;
        request.open = true;
        request.title = kPickerTitle;
        request.filter = kPickerFilter;
        request.defaultExtension = "dic";
        if (IsEmptySpec(s.remembered)) {
            // A first pick starts where the built-in dictionary is.
            request.folder = plat::ToCp1252(plat::ProgramFolder());
            InstallStarterDictionary(request.folder);
            request.fileName = kStarterName;
        } else {
            request.folder = PathSpecFolder(&s.remembered);
        }
        std::string chosen;
        if (!plat::FilePickers().Pick(request, chosen) || chosen.size() > size_t(kMaxPathLength) ||
            MakePathSpec(chosen.c_str(), &spec) != 0) {
            ForgetFile();
            return false;
        }
    }
    FileHandle file = kInvalidFileHandle;
    int32 rc = OpenFileFromSpec(&spec, 2, &file);
    if (rc != 0) {
        ShowErrorAlert(kOpenErrorText, rc);
        return false;
    }
    // The handle stays local until the read succeeds, so the failure path below closes it and
    // s.file never refers to it.
    rc = ReadAll(file, startEmpty);
    if (rc != 0) {
        CloseFileHandle(file);
        FreeAll();
        // Running out of memory says nothing about the file, so it raises no alert here and the
        // remembered file is kept. Other read errors forget it, and the next Open asks again.
        if (rc != kErrMemory) {
            ShowErrorAlert(kOpenErrorText, rc);
            ForgetFile();
        }
        return false;
    }
    s.remembered = spec;
    s.file = file;
    s.open = true;
    s.changed = false;
    return true;
}

void Close(bool discard)
{
    State& s = S();
    if (s.open) {
        if (s.changed && !discard) {
            // A failed write is reported but does not stop the close: the edits are then dropped
            // with the memory image.
            if (const int32 rc = WriteAll()) ShowIoErrorAlert(rc);
        }
        // This must follow WriteAll, which puts a new handle in s.file when it succeeds.
        CloseFileHandle(s.file);
        s.file = kInvalidFileHandle;
        FreeAll();
        s.open = false;
    } else if (discard) {
        CloseFileHandle(s.file);
        s.file = kInvalidFileHandle;
    }
}

// Scans the bucket from its start. An equal word ends the scan; otherwise the first word with the
// longest shared beginning is where the suggestions start.
int16 LookUpWord(int32 row, int32 column, std::string_view codes, int16 mode)
{
    const int32 index = BucketIndex(row, column);
    const Bucket* bucket = LoadedBucket(index);
    if (!bucket) return -1;
    size_t bestIndex = 0;
    int32 bestLength = 0;
    for (size_t i = 0; i < bucket->words.size(); ++i) {
        const std::string& w = bucket->words[i];
        if (w == codes) {
            if (mode != kModeWord) return 0;
            // The known word itself heads the list; the words after it must share as many codes as
            // the best word before it did, up to 5.
            CollectSuggestions(index, *bucket, i, bestLength, codes);
            return 1;
        }
        const int32 shared = SharedLength(w, codes);
        // Only a longer match moves the start, so the first of equals stays. For "catle", stored
        // as "tle", the words "cat", "catch" and "cattle" each share one code: the list starts at
        // "cat" and takes all three.
        if (shared > bestLength) {
            bestLength = shared;
            bestIndex = i;
        }
    }
    if (bestLength >= 1 && mode != kModeLookUp) CollectSuggestions(index, *bucket, bestIndex, bestLength, codes);
    return 1;
}

int16 CheckWord(std::string_view word, int16 mode)
{
    if (word.empty() || uint8(word[0]) < '0' || uint8(word[0]) > 'z') return -1;
    // Cleared before the test for a dictionary, so no suggestions from an earlier word remain when
    // none is loaded.
    if (mode != kModeLookUp) S().suggestions.clear();
    if (S().buckets.empty()) return -1;
    int32 bucket = 0;
    std::string codes;
    // Look-up mode turns a character without a code into kNoCode, so such a word is simply not
    // found.
    if (!PlaceWord(NormaliseWord(word), true, &bucket, &codes)) return 1;
    // Splits the bucket number into the row and column that BucketIndex joins again: 60 becomes
    // row 2, column 0.
    return LookUpWord(bucket == kShortWordBucket ? kRows : bucket / kColumns,
                      bucket == kShortWordBucket ? 0 : bucket % kColumns, codes, mode);
}

int16 AddUserWord(std::string_view word)
{
    // Narrower than the test in CheckWord: a word that starts with a digit can be checked but not
    // added.
    if (word.empty() || uint8(word[0]) < 'A' || uint8(word[0]) > 'z') return -1;
    int32 index = 0;
    std::string codes;
    if (!PlaceWord(NormaliseWord(word), false, &index, &codes)) return 1;
    Bucket* bucket = LoadedBucket(index);
    if (!bucket) return -1;
    std::vector<std::string>& words = bucket->words;
    // A duplicate and a full bucket give the same result, and neither marks anything as changed.
    if (std::find(words.begin(), words.end(), codes) != words.end() || words.size() >= kMaxWordsInBucket)
        return 1;
    // Before the first word that sorts after it.
    auto at = std::find_if(words.begin(), words.end(),
                           [&](const std::string& w) { return CompareCodes(w, codes) > 0; });
    // Inserting in order keeps words with a common beginning together, which CollectSuggestions
    // relies on to find near matches after its start.
    words.insert(at, std::move(codes));
    // The bucket's flag makes WriteAll pack it again; the state's flag makes Close call WriteAll
    // at all.
    bucket->changed = true;
    S().changed = true;
    return 0;
}

int16 RemoveUserWord(std::string_view word)
{
    if (word.empty() || uint8(word[0]) < '0' || uint8(word[0]) > 'z') return -1;
    // Tested before the word is placed, so without a dictionary even a word that has no bucket
    // gives -1; AddUserWord gives 1 for that.
    if (S().buckets.empty()) return -1;
    int32 index = 0;
    std::string codes;
    if (!PlaceWord(NormaliseWord(word), false, &index, &codes)) return 1;
    Bucket* bucket = LoadedBucket(index);
    if (!bucket) return -1;
    auto at = std::find(bucket->words.begin(), bucket->words.end(), codes);
    if (at == bucket->words.end()) return 1;
    // Removes the first match only and leaves the others in order.
    bucket->words.erase(at);
    bucket->changed = true;
    S().changed = true;
    return 0;
}

// Touches the suggestion list alone, not the dictionary. Removing a word that is not listed
// changes nothing.
void UpdateSuggestions(std::string_view word, bool add)
{
    std::vector<std::string>& list = S().suggestions;
    if (add) {
        if (list.size() >= size_t(kMaxSuggestions)) list.back() = std::string(word);
        else list.emplace_back(word);
        return;
    }
    auto at = std::find(list.begin(), list.end(), word);
    if (at != list.end()) list.erase(at);
}

} // namespace SpellDict
