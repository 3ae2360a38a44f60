#pragma once
// The rules of the validating edits as plain functions over Windows-1252 text and a selection,
// so that they can be tested without widgets: which typed character or paste gets in, how a
// field reformats itself while typed, how a field's text is judged when the focus leaves it,
// the codes of the navigation keys, and the text handling of the Notes memo.
#include "platform/Types.h"

#include <string>
#include <string_view>

// The text of an edit and its selection [start, end), in characters.
struct EditText {
    std::string text; // Windows-1252
    int32 selStart = 0;
    int32 selEnd = 0;
};

// What one typed character does.
enum class TypedChar {
    Insert,  // inserted, then the owner hears of the change
    Refuse,  // refused with a beep
    Drop,    // dropped silently: the text would grow past the maximum length
    Swallow, // Tab, Enter, Ctrl+[ and Ctrl+]: nothing happens
    Default, // Backspace and Ctrl/Alt characters: the edit's own handling, then the change
};

// The character tests of the kinds of edits; `pos` is the insertion point (the selection start).
// A plain text field takes every 1252 letter and digit and 33 punctuation characters.
bool TextEditAllows(uint8 ch);
bool DateEditAllows(const EditText& e, uint8 ch);
bool StateEditAllows(uint8 ch);
// `domestic`: a document is attached and its verification mode is domestic.
bool ZipEditAllows(uint8 ch, bool domestic);
bool PictureEditAllows(uint8 ch);
bool IntEditAllows(const EditText& e, uint8 ch, int32 pos);
bool FloatEditAllows(const EditText& e, uint8 ch, int32 pos);

// The filter of a typed character. `allowed` is the edit's character test of (ch, pos); it runs
// only for the printable characters 32..126. A character above 126 skips the class test (accented
// names) but not the length limit.
template <class Allowed>
TypedChar ClassifyTypedChar(const EditText& e, int32 maxLength, uint8 ch, bool ctrl, bool alt, Allowed&& allowed);
// True when the paste fits the maximum length and every character passes `allowed` at its
// position; a refused paste inserts nothing at all.
template <class Allowed>
bool PasteAllowed(const EditText& e, int32 maxLength, std::string_view paste, Allowed&& allowed);

// Reformatting while typing. Each returns true when it changed the text, which then holds the
// new text and caret (selStart == selEnd).
// 123 -> 12/3, 12/345 -> 12/34/5; the caret goes to the end.
bool InsertDateSeparator(EditText& e);
// Upper-cases the text; the caret stays at the end when it was there, else at the old start.
bool UpperCaseStateText(EditText& e);
// Exactly 5, 9 or 11 digits are rewritten as ddddd, ddddd-dddd or ddddd-dddddd.
bool ReformatZipText(EditText& e);

// Validation when the focus leaves.
// A date text (its first 10 characters) completed from today's date; false when the result is
// no real date. An empty text is valid as it stands.
bool CompleteAndCheckDate(std::string& text, int32 verificationMode);
// Trailing spaces trimmed, upper-cased, one of the 59 state codes.
bool IsKnownStateCode(std::string_view text);
// 0, 5, 9 or 11 digits.
bool IsValidZipDigitCount(std::string_view text);

// The code a navigation key sends to the parent (the key's virtual-key code, Ctrl+[ as '[' or
// '{' with Shift, Ctrl+] as ']' or '}'), 0 for any other key.
int32 NavigationKeyCode(uint16 vk, bool ctrl, bool shift);

// The Notes memo holds at most this many characters.
inline constexpr int32 kMemoMaxChars = 32000;
// The word to the user when a paste into a Notes edit was cut to that length.
inline constexpr const char* kMemoCutText =
    "A note holds at most 32000 characters. Only the part of the pasted text that fits was inserted.";
// The part of a paste into a Notes edit that fits: `stored` is the pasted text as stored (CR LF
// line ends, each line end two characters), `room` the stored characters the note may still take
// in place of its selection. All of it, or its longest start within the room that does not end
// between a CR and its LF.
std::string_view MemoPasteThatFits(std::string_view stored, int64 room);
// A stored memo for showing: a text with CR but no CR LF has every CR turned into CR LF.
std::string MemoTextForDisplay(std::string_view stored);
// The bytes of a dropped text file: at most kMemoMaxChars, every byte other than tab, LF, CR
// and 32..127 (a zero included) replaced by a space.
std::string DroppedTextFileContents(std::string_view bytes);
// Whether a dropped file's extension (with its dot) makes it a text file: ".txt" exactly.
bool IsTextFileExtension(std::string_view extension);

// ---------------------------------------------------------------------------------------------

template <class Allowed>
TypedChar ClassifyTypedChar(const EditText& e, int32 maxLength, uint8 ch, bool ctrl, bool alt, Allowed&& allowed)
{
    if (ctrl && (ch == 27 || ch == 29)) return TypedChar::Swallow;
    if (!ctrl && !alt && ch >= 32 && ch != 127) {
        const int32 selected = e.selEnd - e.selStart;
        if (static_cast<int32>(e.text.size()) - selected + 1 > maxLength) return TypedChar::Drop;
        if (ch <= 126 && !allowed(ch, e.selStart)) return TypedChar::Refuse;
        return TypedChar::Insert;
    }
    if (ch == 9 || ch == 13) return TypedChar::Swallow;
    return TypedChar::Default;
}

template <class Allowed>
bool PasteAllowed(const EditText& e, int32 maxLength, std::string_view paste, Allowed&& allowed)
{
    const int64 after = static_cast<int64>(e.text.size()) + static_cast<int64>(paste.size()) - (e.selEnd - e.selStart);
    if (after > maxLength) return false;
    for (size_t i = 0; i < paste.size(); ++i) {
        if (!allowed(static_cast<uint8>(paste[i]), e.selStart + static_cast<int32>(i))) return false;
    }
    return true;
}
