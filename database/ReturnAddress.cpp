/*
 * Keeps the return address in the rows of the field table, derives its delivery point and postal
 * digits, and loads or saves it as a file of equal blocks. The block's place follows the field's
 * position in list 1, so reading and writing must walk that list in the same order. Both
 * directions go through GetOrSetReturnAddressText, which computes the two derived fields anew when
 * asked for them. The postal digits build on the delivery point, and both come from a record when
 * one is given, otherwise from the field table.
 */
#include "database/ReturnAddress.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbRecordBuffer.h"
#include "database/RecordFileIo.h"
#include "platform/AsciiText.h"
#include "platform/SlotText.h"
#include "support/Strings.h"

#include <cstring>
#include <vector>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the word occurs in the text with a blank or an end of the text on both sides.
bool ContainsWord(std::string_view text, std::string_view word)
{
    // The search resumes one character after a failed hit: in "XAPO APO" the hit at 1 has a letter
    // before it, and the one at 5 counts. Letter case matters.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || text[at - 1] == ' ';
        const size_t end = at + word.size();
        const bool endOk = end == text.size() || text[end] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

// The word (a run of non-blanks) starting at pos after skipping blanks; pos moves past it.
std::string_view NextWord(std::string_view text, size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;
    return text.substr(start, pos - start);
}

bool AllDigits(std::string_view word)
{
    // An empty word is no number, so PickNumberWord keeps the first word when nothing follows it.
    if (word.empty()) return false;
    for (char c : word) {
        if (!plat::IsAsciiDigit(c)) return false;
    }
    return true;
}

bool NumberLike(std::string_view word)
{
    for (char c : word) {
        if (!plat::IsAsciiDigit(c) && !IsLetter(c) && c != '-' && c != '.') return false;
    }
    return true;
}

// The word at pos is the number word, unless it looks like a house number with a letter and the
// next word is all digits; then that next word is.
std::string_view PickNumberWord(std::string_view text, size_t pos)
{
    const std::string_view word = NextWord(text, pos);
    size_t after = pos;
    const std::string_view next = NextWord(text, after);
    // No letter is needed in the first word: "12 34 ELM" gives "34", while "12 MAIN" gives "12". A
    // word with a slash is not number-like, so it stays the pick and the caller can see the slash.
    if (NumberLike(word) && AllDigits(next)) return next;
    return word;
}

std::string_view FieldReturnAddress(int32 fieldId)
{
    const DatabaseFieldRow* row = GetFieldTableRow(fieldId);
    return row ? plat::SlotText(row->returnAddress, sizeof row->returnAddress) : std::string_view();
}

} // namespace

void ComputeDeliveryPoint(std::string_view street, std::string_view city, std::string& out)
{
    // The result of every early return below, and of a number in which no digit is found. It is
    // set before the street is read, so neither view may point into out.
    out = "99";
    if (ContainsWord(city, "APO") || ContainsWord(city, "FPO")) return;

    size_t pos = 0;
    while (pos < street.size() && street[pos] == ' ') ++pos;
    std::string_view number;
    if (pos < street.size() && (plat::IsAsciiDigit(street[pos]) || street[pos] == '-' || street[pos] == '.')) {
        number = PickNumberWord(street, pos);
    } else {
        // In "PO BOX 1234" the word is found at 3 and reading begins at 7, on the "1". The start
        // is capped at the street's end because substr throws beyond it.
        const size_t box = street.find("BOX");
        if (box == std::string_view::npos) return;
        // The character right after "BOX" is skipped whatever it is.
        number = PickNumberWord(street, std::min(street.size(), box + 4));
    }
    if (number.find('/') != std::string_view::npos) return;

    char digits[2];
    int n = 0;
    // Goes from right to left, passing over trailing letters until a digit is found; after that
    // any non-digit ends the run. "123A" gives "23", "12-5" gives "05", and "12-" stops at its
    // dash and leaves "99".
    for (size_t i = number.size(); i-- > 0 && n < 2;) {
        const char c = number[i];
        if (plat::IsAsciiDigit(c)) {
            digits[n++] = c;
        } else if (n > 0 || c == '-' || c == '.') {
            break;
        }
    }
    // The digits were gathered last first, so they are put back in reading order.
    if (n == 2) out = {digits[1], digits[0]};
    else if (n == 1) out = {'0', digits[0]};
}

void MakePostalDigits(std::string_view zipCode, std::string_view deliveryPoint, std::string& out)
{
    while (!zipCode.empty() && zipCode.back() == ' ') zipCode.remove_suffix(1);
    out.clear();
    for (char c : zipCode) {
        if (out.size() == 11) break;
        if (plat::IsAsciiDigit(c)) out.push_back(c);
    }
    // Five digits stand alone and eleven already include the delivery point. "12345-6789" has
    // nine, so with "23" it becomes "12345678923"; ten digits are cut to nine first.
    if (out.size() == 5 || out.size() == 11) return;
    if (out.size() > 9) out.resize(9);
    out.append(deliveryPoint);
}

void GetOrSetReturnAddressText(int32 fieldId, bool store, std::string& text)
{
    if (store) {
        // The caller's string is trimmed too. A field without a table row stores nothing.
        plat::TrimTrailingSpaces(text);
        if (DatabaseFieldRow* row = GetFieldTableRow(fieldId))
            plat::SetSlotText(row->returnAddress, sizeof row->returnAddress, text);
        return;
    }
    // The derived fields are tested before the table row, so a text stored for one of them does
    // not affect what is read back.
    if (fieldId == kFieldDeliveryPoint) {
        DeliveryPointOf(nullptr, text);
    } else if (fieldId == kFieldPostalDigits) {
        PostalDigitsOf(nullptr, text);
    } else if (GetFieldTableRow(fieldId)) {
        text = std::string(FieldReturnAddress(fieldId));
    } else {
        text = "[???]";
    }
    plat::TrimTrailingSpaces(text);
}

void DeliveryPointOf(const DbRecordBuffer* record, std::string& out)
{
    // A record's delivery point is taken from its own field as stored, not computed from its
    // street.
    if (record) {
        record->GetFieldText(kFieldDeliveryPoint, out);
        return;
    }
    ComputeDeliveryPoint(FieldReturnAddress(kFieldStreet), FieldReturnAddress(kFieldCity), out);
}

void PostalDigitsOf(const DbRecordBuffer* record, std::string& out)
{
    std::string zip;
    std::string deliveryPoint;
    if (record) record->GetFieldText(kFieldZipCode, zip);
    else zip = std::string(FieldReturnAddress(kFieldZipCode));
    DeliveryPointOf(record, deliveryPoint);
    MakePostalDigits(zip, deliveryPoint, out);
}

namespace {

// Writes the whole file beside the old one and renames it over only when it is complete, so a
// crash or a full disk in the middle keeps the old return address.
int32 WriteFileBeside(const PathSpec& spec, const uint8* bytes, int32 size)
{
    // On a failure before the commit, the destructor removes the unfinished file.
    FileRewrite rewrite;
    int32 rc = rewrite.Begin(spec);
    if (rc == 0) rc = rewrite.Append(bytes, size);
    if (rc == 0) rc = rewrite.Commit();
    // Commit leaves the new file open, so its handle has to be taken over and closed here.
    if (rc == 0) CloseFileHandle(rewrite.Release());
    return rc;
}

} // namespace

int32 ReadWriteReturnAddressFile(const PathSpec& inFolder, bool write)
{
    // Only the folder part of the caller's spec is used; name and extension are replaced in this
    // copy.
    PathSpec spec = inFolder;
    CopyCString(spec.name, kReturnAddressFileName, kPathFieldSize);
    CopyCString(spec.extension, "", kPathFieldSize);

    const int32 blocks = CountFieldsInList(1);
    const int32 fileSize = blocks * kReturnAddressSize;
    FileHandle file = kInvalidFileHandle;
    if (!FileExists(&spec, false)) {
        int32 rc = CreateFileFromSpec(&spec, plat::kAccessReadWrite, &file);
        if (rc == 0) {
            // A new file starts as all zeros, so a read right after it finds full blocks and sets
            // the texts to empty.
            const std::vector<uint8> zeros(size_t(fileSize), 0);
            rc = WriteFileExact(file, zeros.data(), fileSize);
        }
        CloseFileHandle(file);
        if (rc != 0) return rc;
    }

    if (write) {
        std::vector<uint8> image(size_t(fileSize), 0);
        for (int32 position = 1; position <= blocks; ++position) {
            std::string text;
            GetOrSetReturnAddressText(GetFieldIdInList(position, 1), false, text);
            // Position 1 starts at byte 0 and position 2 at kReturnAddressSize. One byte less than
            // the block is copied at most, so the zero at its end remains.
            std::memcpy(&image[size_t(position - 1) * kReturnAddressSize], text.data(),
                        std::min(text.size(), size_t(kReturnAddressSize - 1)));
        }
        return WriteFileBeside(spec, image.data(), fileSize);
    }

    int32 rc = OpenFileFromSpec(&spec, plat::kAccessRead, &file);
    if (rc != 0) return rc;
    {
        char block[kReturnAddressSize];
        for (int32 position = 1; position <= blocks && rc == 0; ++position) {
            rc = ReadFileExact(file, block, kReturnAddressSize);
            if (rc != 0) break;
            std::string text(plat::SlotText(block, kReturnAddressSize - 1));
            // Each text is stored as soon as its block is read, so after an error the earlier
            // fields hold the file's texts and the later ones keep theirs.
            GetOrSetReturnAddressText(GetFieldIdInList(position, 1), true, text);
        }
    }
    CloseFileHandle(file);
    return rc;
}
