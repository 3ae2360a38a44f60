/*
 * Collects PostScript operators in a zero-terminated handle buffer and streams PostScript to a
 * device context in length-prefixed pieces. The operator appenders format into a string and hand
 * it to AppendPostScript, which does the resizing and copying; the senders go through
 * SendPostScript, which issues the escapes. Sending a file and reading its bounding box both start
 * with FindPostScript, so they look at the same section. SendEpsFile sends the file's PostScript
 * alone, so the prologue and epilogue have to be sent around it separately.
 */
#include "support/EpsPassThrough.h"

#include "platform/AsciiText.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "support/Strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kPrologue[] =
    " /b4_Inc_state save def  /dict_count countdictstack def  /op_count count 1 sub def "
    " userdict begin  /showpage {} def  0 setgray 0 setlinecap  1 setlinewidth 0 setlinejoin "
    " 10 setmiterlimit [] 0 setdash newpath  /languagelevel where  {pop languagelevel  1 ne  "
    " {false setstrokeadjust false setoverprint   } if  } if ";
// Undoes the prologue in reverse: surplus operands go first, then the dictionaries begun since
// dict_count was taken, userdict among them. The restore comes last because it can fail while
// newer objects remain on the stacks.
constexpr char kEpilogue[] =
    " count op_count sub {pop} repeat  countdictstack dict_count sub {end} repeat  b4_Inc_state restore ";

constexpr char kBoundingBoxComment[] = "%%BoundingBox:";
constexpr int32 kCommentLength = 14;
// The bounding-box scan reads windows of this many bytes, each overlapping the one before by
// the comment's length, so that a comment split between two reads is still found.
constexpr int32 kScanWindow = 280;

void AppendNumber(std::string& s, int32 value)
{
    char text[16];
    NumToCString(value, text);
    s.append(text);
}

// "x y"
void AppendPair(std::string& s, int32 x, int32 y)
{
    AppendNumber(s, x);
    s.push_back(' ');
    AppendNumber(s, y);
}

// Where the PostScript of an open EPS file lies: 0, or 38 when a DOS EPS header names a section
// that is not inside the file.
int32 FindPostScript(FileHandle h, int32* start, int32* length)
{
    *start = 0;
    *length = 0;
    int32 size = 0;
    if (int32 rc = GetFileLength(h, &size)) return rc;
    uint8 head[kDosEpsHeaderSize] = {};
    int32 got = std::min(size, kDosEpsHeaderSize);
    if (int32 rc = SetFilePos(h, kFromStart, 0)) return rc;
    if (int32 rc = ReadFileCount(h, &got, head)) return rc;
    if (got >= 12 && plat::LoadU32LE(head) == kDosEpsMagic) {
        // Held in 64 bits, so the sum of two 32-bit fields cannot wrap. Passing the test also
        // proves that both values fit the int32 results.
        const int64 offset = plat::LoadU32LE(head + 4), count = plat::LoadU32LE(head + 8);
        if (offset + count > size) return plat::kErrHandleEof;
        *start = int32(offset);
        *length = int32(count);
        return 0;
    }
    *length = size;
    return 0;
}

} // namespace

int16 AppendPostScript(MemoryHandle buffer, const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return 0;
    if (!buffer) return kMemErrNullHandle;
    const int32 size = GetHandleSize(buffer);
    const void* end = size > 0 ? std::memchr(HandleBytes(buffer), 0, size_t(size)) : nullptr;
    const int64 used = size <= 0 ? 0 : end ? static_cast<const uint8*>(end) - HandleBytes(buffer) : size;
    if (used + int64(n) + 1 > INT32_MAX) return kMemErrFull;
    // Grows only when the text and its zero do not fit: with 10 bytes and 4 used, 5 more
    // characters fit exactly, while 6 make the block 11 bytes.
    if (int64(size) - 1 < used + int64(n)) {
        if (int16 rc = SetHandleSize(buffer, int32(used + int64(n) + 1))) return rc;
    }
    // The address is taken again because the resize may have moved the bytes; n + 1 copies the
    // terminator too.
    std::memcpy(HandleBytes(buffer) + used, text, n + 1);
    return 0;
}

// The whole path reaches the buffer in one append, so a failed resize leaves no half-written path
// behind.
int16 AppendClipPath(const plat::Point* points, int16 count, MemoryHandle buffer)
{
    if (!points || count <= 0) return 0;
    std::string s(" newpath ");
    AppendPair(s, points[0].x, points[0].y);
    s.append(" moveto ");
    for (int16 i = 1; i < count; ++i) {
        AppendPair(s, points[i].x, points[i].y);
        s.append(" lineto ");
    }
    s.append(" closepath clip ");
    return AppendPostScript(buffer, s.c_str());
}

int16 AppendScale(double sx, double sy, int16 decimals, MemoryHandle buffer)
{
    char x[kDoubleTextSize], y[kDoubleTextSize];
    DoubleToCString(sx, x, decimals);
    DoubleToCString(sy, y, decimals);
    std::string s(1, ' ');
    s.append(x).append(1, ' ').append(y).append(" scale ");
    return AppendPostScript(buffer, s.c_str());
}

int16 AppendTranslate(int16 x, int16 y, MemoryHandle buffer)
{
    std::string s(1, ' ');
    AppendPair(s, x, y);
    s.append(" translate ");
    return AppendPostScript(buffer, s.c_str());
}

// The angle goes out unconverted and therefore means whole degrees, counterclockwise when
// positive, as PostScript's rotate takes it.
int16 AppendRotate(int16 angle, MemoryHandle buffer)
{
    std::string s(1, ' ');
    AppendNumber(s, angle);
    s.append(" rotate ");
    return AppendPostScript(buffer, s.c_str());
}

const char* GetEpsPrologue() { return kPrologue; }
const char* GetEpsEpilogue() { return kEpilogue; }

int32 SendPostScript(plat::Dc& dc, const char* text, int32 length)
{
    if (!text || length <= 0) return 0;
    std::vector<char> block(kPassThroughPiece + 2);
    // 5000 bytes go out as pieces of 2048, 2048 and 904, each escape two bytes longer for its
    // length prefix.
    for (int32 done = 0; done < length;) {
        const int32 piece = std::min(kPassThroughPiece, length - done);
        plat::StoreU16LE(reinterpret_cast<uint8*>(block.data()), uint16(piece));
        std::memcpy(block.data() + 2, text + done, size_t(piece));
        if (dc.Escape(plat::PASSTHROUGH, piece + 2, block.data()) <= 0) return 1;
        done += piece;
    }
    return 0;
}

int32 SendPostScriptString(plat::Dc& dc, const char* text)
{
    return text ? SendPostScript(dc, text, int32(std::strlen(text))) : 0;
}

int32 SendGsave(plat::Dc& dc) { return SendPostScriptString(dc, " gsave \n"); }
int32 SendGrestore(plat::Dc& dc) { return SendPostScriptString(dc, " grestore \n"); }

int32 SendEpsFile(plat::Dc& dc, const PathSpec* spec)
{
    FileHandle h = kInvalidFileHandle;
    if (int32 rc = OpenFileFromSpec(spec, 0, &h)) return rc;
    int32 start = 0, left = 0;
    int32 rc = FindPostScript(h, &start, &left);
    if (rc == 0) rc = SetFilePos(h, kFromStart, start);
    std::vector<char> piece(kPassThroughPiece);
    while (rc == 0 && left > 0) {
        const int32 n = std::min(kPassThroughPiece, left);
        // No read goes past the section, so whatever follows it in a DOS EPS file is not sent. A
        // failed read ends the copy, but the pieces before it have already gone out.
        rc = ReadFileExact(h, piece.data(), n);
        if (rc) break;
        SendPostScript(dc, piece.data(), n);
        left -= n;
    }
    CloseFileHandle(h);
    return rc;
}

int32 ReadEpsBoundingBox(const PathSpec* spec, plat::Rect* box)
{
    if (box) *box = plat::Rect{};
    if (!FileExists(spec, false)) return 1;
    FileHandle h = kInvalidFileHandle;
    if (int32 rc = OpenFileFromSpec(spec, 0, &h)) return rc;
    int32 position = 0, left = 0;
    // Stays 2 unless the comment's line is read, so a failure in FindPostScript or in a window
    // read also gives 2.
    int32 result = 2;
    if (FindPostScript(h, &position, &left) == 0) {
        char window[kScanWindow];
        // Windows start 266 bytes apart: a comment at byte 270 is cut by the first window (0 to
        // 279) and lies whole in the second, at offset 4.
        while (left >= kCommentLength) {
            const int32 n = std::min(kScanWindow, left);
            if (SetFilePos(h, kFromStart, position) || ReadFileExact(h, window, n)) break;
            int32 at = -1;
            for (int32 i = 0; i + kCommentLength <= n && at < 0; ++i)
                if (std::memcmp(window + i, kBoundingBoxComment, kCommentLength) == 0) at = i;
            if (at >= 0) {
                char text[101] = {};
                int32 count = 100;
                // Read again from the comment itself, since a match near the window's end would
                // leave too little of its line. Near the end of the file fewer than 100 bytes
                // arrive, and the zero goes behind those.
                if (SetFilePos(h, kFromStart, position + at) == 0 && ReadFileCount(h, &count, text) == 0) {
                    text[std::clamp(count, 0, 100)] = 0;
                    if (box) ParseBoundingBox(text, box);
                    result = 0;
                }
                break;
            }
            position += kScanWindow - kCommentLength;
            left -= kScanWindow - kCommentLength;
        }
    }
    CloseFileHandle(h);
    return result;
}

void ParseBoundingBox(const char* text, plat::Rect* box)
{
    if (!box) return;
    auto numeric = [](char c) { return plat::IsAsciiDigit(c) || c == '-' || c == '.'; };
    int32 values[4] = {};
    const char* p = text ? text : "";
    // "%%BoundingBox: 10.7 20 -5 300" gives 10, 20, -5 and 300. At the line's end p stays put, so
    // the values still to come are 0.
    for (int32& value : values) {
        // Only the comment's own line counts.
        while (*p && *p != '\r' && *p != '\n' && !numeric(*p)) ++p;
        std::string run;
        while (numeric(*p)) run.push_back(*p++);
        if (const size_t dot = run.find('.'); dot != std::string::npos) run.resize(dot);
        value = run.empty() ? 0 : CStringToNum(run.c_str(), nullptr);
    }
    *box = plat::Rect{values[0], values[1], values[2], values[3]};
}
