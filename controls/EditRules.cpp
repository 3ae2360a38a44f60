/*
 * Decides, on plain strings and a selection, which characters the edits take, how dates, state
 * codes and ZIP codes are rewritten and judged, and how memo text is converted or cut. The tests
 * for typing look at one character, some of them also at the text it goes into. The reformatters
 * work on an EditText and return true only for a real change, so the caller touches its widget
 * only then. The checks for leaving a field look at the finished text. Nothing is remembered
 * between calls.
 */
#include "controls/EditRules.h"

#include "database/Dates.h"
#include "platform/Cp1252.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

bool IsDigit(uint8 ch) { return ch >= '0' && ch <= '9'; }
bool IsAsciiLetter(uint8 ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDateSeparator(char ch) { return ch == '-' || ch == '/' || ch == ':'; }
bool IsSign(char ch) { return ch == '+' || ch == '-'; }

int32 CountDigits(std::string_view text)
{
    return static_cast<int32>(std::count_if(text.begin(), text.end(), [](char c) { return IsDigit(static_cast<uint8>(c)); }));
}

// Whether the selection is not empty and holds a character that passes `test`.
template <class Test> bool SelectionHolds(const EditText& e, Test&& test)
{
    const int32 size = static_cast<int32>(e.text.size());
    // The selection may be reversed or reach past the text, so its ends are put in order and
    // clamped before indexing.
    const int32 start = std::clamp(std::min(e.selStart, e.selEnd), 0, size);
    const int32 end = std::clamp(std::max(e.selStart, e.selEnd), 0, size);
    for (int32 i = start; i < end; ++i) {
        if (test(e.text[static_cast<size_t>(i)])) return true;
    }
    return false;
}

// Sets the text again with the caret at the end when it was there, else at the old selection
// start (at most the new length).
void SetKeepingCaret(EditText& e, std::string text)
{
    // A text of 123456789 with the caret at 9 becomes 12345-6789 with the caret at 10, so typing
    // goes on behind the new dash. A selection is collapsed in either case.
    const bool atEnd = e.selStart >= static_cast<int32>(e.text.size());
    const int32 caret = atEnd ? static_cast<int32>(text.size()) : std::min(e.selStart, static_cast<int32>(text.size()));
    e.text = std::move(text);
    e.selStart = e.selEnd = caret;
}

// The array size must match the list: a slot left over would be a null pointer, and
// IsKnownStateCode builds a string_view from each entry. The order does not matter, as the search
// is linear.
constexpr std::array<const char*, 59> kStateCodes = {
    "AL", "AK", "AZ", "AS", "CA", "CO", "CT", "DE", "DC", "FM", "FL", "GA", "GU", "HI", "ID",
    "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MH", "MD", "MA", "MI", "MN", "MS", "MO", "MT",
    "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "MP", "OH", "OK", "OR", "PW", "PA", "PR",
    "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "VI", "WA", "WV", "WI", "WY", "AR"};

constexpr std::string_view kTextEditPunctuation = " -+~`!@#$%^&*()_=,.:;\\|[]{}/?'\"<>";
// Colon and backslash are not in the list, because a full path needs them.
constexpr std::string_view kPictureEditRefused = "/*?\"<>|";

} // namespace

bool IsLetterOrDigit1252(uint8 ch)
{
    if (IsDigit(ch) || IsAsciiLetter(ch)) return true;
    // Beyond ASCII the letters of 1252 count (accented Latin letters, the ligatures, the ordinal
    // indicators, the micro sign); its superscript figures and fractions are not digits.
    return ch >= 0x80 && QChar(plat::Cp1252ToUnicode(ch)).isLetter();
}

bool TextEditAllows(uint8 ch) { return IsLetterOrDigit1252(ch) || kTextEditPunctuation.find(static_cast<char>(ch)) != std::string_view::npos; }

bool DateEditAllows(const EditText& e, uint8 ch)
{
    if (IsDigit(ch)) return true;
    // A separator gets in only while the text holds fewer than two.
    if (!IsDateSeparator(static_cast<char>(ch))) return false;
    return std::count_if(e.text.begin(), e.text.end(), IsDateSeparator) < 2;
}

bool StateEditAllows(uint8 ch) { return IsAsciiLetter(ch); }

// Outside the domestic mode every character passes, since other postal codes may hold letters.
bool ZipEditAllows(uint8 ch, bool domestic) { return !domestic || IsDigit(ch) || ch == '-'; }

bool PictureEditAllows(uint8 ch) { return ch >= 32 && kPictureEditRefused.find(static_cast<char>(ch)) == std::string_view::npos; }

bool IntEditAllows(const EditText& e, uint8 ch, int32 pos)
{
    if (IsDigit(ch)) return true;
    if (!IsSign(static_cast<char>(ch)) || pos != 0) return false;
    return std::none_of(e.text.begin(), e.text.end(), IsSign);
}

bool FloatEditAllows(const EditText& e, uint8 ch, int32 pos)
{
    if (IsDigit(ch)) return true;
    if (ch == '.') {
        const auto isDot = [](char c) { return c == '.'; };
        // A second point is taken when the selection it replaces holds the first: with all of 1.5
        // selected, typing a point is allowed. The sign below follows the same rule, but only at
        // position 0.
        return std::none_of(e.text.begin(), e.text.end(), isDot) || SelectionHolds(e, isDot);
    }
    if (!IsSign(static_cast<char>(ch)) || pos != 0) return false;
    return std::none_of(e.text.begin(), e.text.end(), IsSign) || SelectionHolds(e, IsSign);
}

bool InsertDateSeparator(EditText& e)
{
    int32 count = 0;
    size_t last = std::string::npos;
    for (size_t i = 0; i < e.text.size(); ++i) {
        if (IsDateSeparator(e.text[i])) {
            ++count;
            last = i;
        }
    }
    std::string text = e.text;
    // The separator goes in front of the character just typed, and the one already in use is
    // repeated: 12-345 becomes 12-34-5 and 1/234 becomes 1/23/4. Testing the count first makes
    // sure that last is a real index. Only these exact lengths match, so 12345 without a separator
    // stays as it is.
    if (count == 1 && text.size() - last - 1 == 3) text.insert(text.size() - 1, 1, e.text[last]);
    else if (count == 0 && text.size() == 3) text.insert(2, 1, '/');
    else return false;
    e.text = std::move(text);
    e.selStart = e.selEnd = static_cast<int32>(e.text.size());
    return true;
}

bool UpperCaseStateText(EditText& e)
{
    std::string upper = e.text;
    for (char& c : upper) {
        // Only a to z are changed; accented letters keep their bytes.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper == e.text) return false;
    SetKeepingCaret(e, std::move(upper));
    return true;
}

bool ReformatZipText(EditText& e)
{
    const int32 digits = CountDigits(e.text);
    // Other counts are stages on the way, such as seven digits of nine, and are left alone while
    // the user types.
    if (digits != 5 && digits != 9 && digits != 11) return false;
    std::string out;
    for (char c : e.text) {
        if (!IsDigit(static_cast<uint8>(c))) continue;
        // This holds once, just before a sixth digit. So 123456789 becomes 12345-6789, while five
        // digits get no dash at their end. Dashes typed elsewhere are dropped, as only digits are
        // copied.
        if (out.size() == 5) out.push_back('-');
        out.push_back(c);
    }
    // A text already in its final form reports no change, so the widget is not set again.
    if (out == e.text) return false;
    SetKeepingCaret(e, std::move(out));
    return true;
}

bool CompleteAndCheckDate(std::string& text, int32 verificationMode)
{
    if (text.empty()) return true;
    // The work is done on a copy, so a refused date leaves the caller's text as typed. On success
    // whatever followed the tenth character is gone.
    std::string candidate = text.substr(0, 10);
    CompleteDateText(candidate, verificationMode);
    if (!IsValidDateText(candidate, verificationMode)) return false;
    text = std::move(candidate);
    return true;
}

bool IsKnownStateCode(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Only trailing spaces were removed: "ca " passes as CA, but " CA" still has three characters
    // and fails.
    if (text.size() != 2) return false;
    // The third element stays zero and ends the string for the comparison below.
    char code[3] = {};
    for (size_t i = 0; i < 2; ++i) {
        const char c = text[i];
        code[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return std::any_of(kStateCodes.begin(), kStateCodes.end(), [&](const char* s) { return std::string_view(s) == code; });
}

bool IsValidZipDigitCount(std::string_view text)
{
    const int32 digits = CountDigits(text);
    // Dashes do not count, so 12345-6789 has nine digits. No digits at all is accepted, which lets
    // an empty field be left.
    return digits == 0 || digits == 5 || digits == 9 || digits == 11;
}

int32 NavigationKeyCode(uint16 vk, bool ctrl, bool shift)
{
    // These are Enter, Page Up, Page Down, End, Home, Up and Down, returned whatever Ctrl and
    // Shift say. Left and Right (37 and 39) are not among them, so they go on moving the caret in
    // the edit.
    switch (vk) {
    case 13:
    case 33:
    case 34:
    case 35:
    case 36:
    case 38:
    case 40:
        return vk;
    default:
        break;
    }
    if (!ctrl) return 0;
    switch (vk) {
    case 91:
    case 93:
    case 123:
    case 125:
        return vk;
    case 219:
        return shift ? 123 : 91;
    case 221:
        return shift ? 125 : 93;
    default:
        return 0;
    }
}

std::string MemoTextForDisplay(std::string_view stored)
{
    // One CR LF anywhere is enough for the text to count as converted, and it is returned as it
    // stands.
    if (stored.find('\r') == std::string_view::npos || stored.find("\r\n") != std::string_view::npos) return std::string(stored);
    std::string out;
    // The worst case is a text of nothing but CRs, which doubles in length.
    out.reserve(stored.size() * 2);
    for (char c : stored) {
        out.push_back(c);
        if (c == '\r') out.push_back('\n');
    }
    return out;
}

std::string DroppedTextFileContents(std::string_view bytes)
{
    std::string out(bytes.substr(0, static_cast<size_t>(kMemoMaxChars)));
    for (char& c : out) {
        const auto b = static_cast<uint8>(c);
        // Each byte is replaced one for one, so the length and the line ends stay where they were.
        if (b != '\t' && b != '\n' && b != '\r' && (b < 32 || b > 127)) c = ' ';
    }
    return out;
}

bool IsTextFileExtension(std::string_view extension) { return extension.substr(0, 4) == ".txt"; }

std::string_view MemoPasteThatFits(std::string_view stored, int64 room)
{
    if (static_cast<int64>(stored.size()) <= room) return stored;
    // A negative room counts as none and gives an empty result.
    size_t fits = room > 0 ? static_cast<size_t>(room) : 0;
    // With "ab", CR, LF, "cd" and a room of 3, the cut would fall behind the CR, so it moves back
    // to 2 and leaves "ab". Reading stored[fits] is within bounds because the text is longer than
    // the room here. The result is a view into stored and must not outlive it.
    if (fits > 0 && stored[fits - 1] == '\r' && stored[fits] == '\n') --fits;
    return stored.substr(0, fits);
}
