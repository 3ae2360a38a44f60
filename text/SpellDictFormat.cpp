/*
 * Converts words to bucket numbers and 5-bit code strings and back, and buckets to the bytes of a
 * dictionary file and back. Text must pass through NormaliseWord before PlaceWord, which expects
 * small letters and one kind of apostrophe. The read side checks every length against the bytes
 * that are left, while the write side relies on its callers to keep words and counts within their
 * fields.
 */
#include "text/SpellDictFormat.h"

#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace SpellDict {

namespace {

// These follow the 25 of 'z' and serve as column numbers too, so they must stay below kColumns.
constexpr uint8 kCodeDot = 26;
constexpr uint8 kCodeHyphen = 27;
constexpr uint8 kCodeApostrophe = 28;
constexpr uint8 kCodeSpace = 29;

bool IsApostrophe(uint8 c) { return c == '\'' || c == 180 || c == 213; }

// The column of a bucket for the second character of a normalised word; -1 for none.
int32 ColumnOf(uint8 c)
{
    // Unlike CharCode this has no general rule for other characters, so "a1b" has no bucket.
    if (c == ' ') return kCodeSpace;
    if (IsApostrophe(c)) return kCodeApostrophe;
    if (c == '-') return kCodeHyphen;
    if (c == '.') return kCodeDot;
    if (c >= 'a' && c <= 'z') return c - 'a';
    return -1;
}

// Rounds up to whole bytes: 3 codes take 15 bits, and (15 + 7) / 8 gives 2 bytes.
int32 PackedSize(size_t length) { return int32((length * 5 + 7) / 8); }

} // namespace

uint8 CharCode(uint8 c)
{
    if (c >= 'a' && c <= 'z') return uint8(c - 'a');
    if (c == '.') return kCodeDot;
    if (c == '-') return kCodeHyphen;
    if (IsApostrophe(c)) return kCodeApostrophe;
    if (c == ' ') return kCodeSpace;
    if (c >= 123) return kNoCode;
    // Several characters can share a code: '1' is 49, and (49 + 31) % 32 gives 16, the code of
    // 'q'.
    return uint8((c + 31) % 32); // (c - 1) mod 32, also for 0
}

uint8 CodeChar(uint8 code)
{
    if (code < 26) return uint8('a' + code);
    switch (code) {
    case kCodeDot: return '.';
    case kCodeHyphen: return '-';
    case kCodeApostrophe: return '\'';
    case kCodeSpace: return ' ';
    case 30: return '?';
    default: return '@';
    }
}

std::string NormaliseWord(std::string_view word)
{
    std::string out(word);
    // Apostrophes first: lower-casing 213 would give 245, which has no code.
    for (char& c : out)
        if (uint8(c) == 180 || uint8(c) == 213) c = '\'';
    return plat::ToLower1252(out);
}

bool PlaceWord(std::string_view normalised, bool lookup, int32* bucket, std::string* codes)
{
    if (normalised.empty()) return false;
    std::string_view stored = normalised;
    int32 at = kShortWordBucket;
    // "cattle" goes to bucket 2 * 30 + 0 = 60 and is stored as "ttle", codes 19, 19, 11, 4.
    if (normalised.size() >= 3) {
        const uint8 first = uint8(normalised[0]);
        const int32 column = ColumnOf(uint8(normalised[1]));
        if (first < 'a' || first > 'z' || column < 0) return false;
        at = (first - 'a') * kColumns + column;
        stored = normalised.substr(2);
    }
    // Only a stored word has to fit the length byte; a longer one may still be looked up and is
    // not found.
    if (!lookup && stored.size() > size_t(kMaxStoredLength)) return false;
    // Built locally, so bucket and codes are left untouched when a character is refused.
    std::string out;
    out.reserve(stored.size());
    for (char c : stored) {
        const uint8 code = CharCode(uint8(c));
        if (code == kNoCode && !lookup) return false;
        out.push_back(char(code));
    }
    *bucket = at;
    *codes = std::move(out);
    return true;
}

// Undoes the placing in PlaceWord: bucket 60 gives "ca". A number out of range gives an empty
// prefix.
std::string BucketPrefix(int32 bucket)
{
    if (bucket < 0 || bucket >= kShortWordBucket) return {};
    std::string prefix(1, char('a' + bucket / kColumns));
    prefix.push_back(char(CodeChar(uint8(bucket % kColumns))));
    return prefix;
}

std::string CodesToText(std::string_view codes)
{
    std::string text;
    text.reserve(codes.size());
    for (char c : codes) text.push_back(char(CodeChar(uint8(c))));
    return text;
}

int CompareCodes(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    // Compared as unsigned bytes, so the order does not depend on whether char is signed.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return uint8(a[i]) < uint8(b[i]) ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int32 SharedLength(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return int32(i);
}

std::vector<uint8> PackBucket(const std::vector<std::string>& words)
{
    std::vector<uint8> out(2, 0);
    // The cast keeps 16 bits, so the caller must pass no more than 65535 words; AddUserWord holds
    // to that.
    plat::StoreU16LE(out.data(), uint16(words.size()));
    for (const std::string& w : words) {
        out.push_back(uint8(w.size()));
        const size_t start = out.size();
        out.resize(start + size_t(PackedSize(w.size())), 0);
        for (size_t k = 0; k < w.size(); ++k) {
            const uint32 code = uint8(w[k]) & 31u;
            const size_t bit = k * 5;
            // A code may straddle two bytes: code 19 at bit 5 becomes 608, or 0x260, which puts
            // 0x60 in this byte and 2 in the next.
            const uint32 shifted = code << (bit % 8);
            out[start + bit / 8] |= uint8(shifted);
            // The next byte is touched only when bits spill into it, so the last code never writes
            // past the word's packed bytes.
            if (shifted > 0xFF) out[start + bit / 8 + 1] |= uint8(shifted >> 8);
        }
    }
    return out;
}

bool UnpackBucket(const uint8* data, size_t size, std::vector<std::string>* words)
{
    // After a failure the list may hold the words read so far, so the caller must not use it.
    words->clear();
    if (size < 2) return false;
    const uint32 count = plat::LoadU16LE(data);
    size_t at = 2;
    words->reserve(count);
    for (uint32 i = 0; i < count; ++i) {
        if (at >= size) return false;
        const size_t length = data[at++];
        const size_t packed = size_t(PackedSize(length));
        // Compared with the bytes left rather than by adding to at, so the sum cannot overflow.
        if (packed > size - at) return false;
        std::string w(length, '\0');
        for (size_t k = 0; k < length; ++k) {
            const size_t bit = k * 5;
            uint32 v = data[at + bit / 8];
            // The word's last byte has no partner; the byte after it belongs to the next word or
            // lies past the end.
            if (bit / 8 + 1 < packed) v |= uint32(data[at + bit / 8 + 1]) << 8;
            w[k] = char((v >> (bit % 8)) & 31u);
        }
        words->push_back(std::move(w));
        at += packed;
    }
    return at == size;
}

std::vector<uint8> WriteDictionaryFile(const BucketImages& buckets)
{
    std::vector<uint8> out;
    for (int32 i = 0; i < kBucketCount; ++i) {
        // Missing buckets count as empty, so the file has all 781 length fields whatever the
        // vector's size.
        const std::vector<uint8>* b = size_t(i) < buckets.size() ? &buckets[size_t(i)] : nullptr;
        // A bucket of no words is written as n = 0.
        const bool empty = !b || b->size() <= 2;
        const size_t n = empty ? 0 : b->size();
        uint8 head[4];
        plat::StoreU32LE(head, uint32(n));
        out.insert(out.end(), head, head + 4);
        if (!empty) out.insert(out.end(), b->begin(), b->end());
    }
    return out;
}

bool ReadDictionaryFile(const uint8* bytes, size_t size, BucketImages* buckets)
{
    BucketImages read(static_cast<size_t>(kBucketCount));
    size_t at = 0;
    std::vector<std::string> words;
    for (int32 i = 0; i < kBucketCount; ++i) {
        // at never passes size, so this unsigned subtraction cannot wrap.
        if (size - at < 4) return false;
        const size_t n = plat::LoadU32LE(bytes + at);
        at += 4;
        if (n == 0) {
            // Stored as a count of 0, the form UnpackBucket accepts, since it refuses anything
            // under two bytes.
            read[size_t(i)] = {0, 0};
            continue;
        }
        // Unpacking here only checks the bytes: the words are thrown away and the packed image is
        // kept, so later unpacking can count on it being well formed.
        if (n > size - at || !UnpackBucket(bytes + at, n, &words)) return false;
        read[size_t(i)].assign(bytes + at, bytes + at + n);
        at += n;
    }
    if (at != size) return false;
    *buckets = std::move(read);
    return true;
}

} // namespace SpellDict
