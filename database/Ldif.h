#pragma once
// LDIF files (the LDAP Data Interchange Format, version 1): address records exchanged with other
// address books, one entry per record.
//
// CLDIF reads and writes an attached file one entry at a time. An entry is an ordered list of
// attributes {name with options, value bytes, kind}. Reading unfolds continuation lines, decodes
// Base64 values and splits the file into entries at their "dn" lines; attribute names compare
// without regard to letter case. A value given as a URL (":<") is kept as text and marked; it is
// never fetched or opened. Writing builds each entry's distinguished name from its common name or
// organisation (escaped, never empty), writes unsafe values in Base64 and folds Base64 at 64
// characters. Values are bytes: the callers convert stored text to and from UTF-8.
#include "database/ExchangeText.h"
#include "platform/StringAppender.h"

#include <string>
#include <string_view>
#include <vector>

// Attribute kinds.
inline constexpr int32 kLdifPlain = 0;  // plain text when safe, else Base64
inline constexpr int32 kLdifText = 1;   // the same; set by reading for a Base64 value
inline constexpr int32 kLdifUrl = 2;    // a URL (":<")
inline constexpr int32 kLdifBinary = 3; // always Base64, ";binary" added to the name

struct LdifAttribute {
    std::string name;
    std::string value;
    int32 kind = kLdifText;
};

class CLDIF {
public:
    CLDIF() = default;
    CLDIF(const CLDIF&) = delete;
    CLDIF& operator=(const CLDIF&) = delete;

    // Keeps the file (which stays the caller's), sets the version to 0, moves to the file's start
    // and takes its size. Returns 0 or the error of reading its first bytes.
    int32 AttachFile(FileHandle file);
    // True when no file is attached or the read position has reached the size.
    bool IsEndOfFile() const;
    int32 Version() const { return version_; }

    // Reads attribute lines until the version line with the value 1 (true). When the file ends
    // first, moves back to its start and returns false; another read error returns false where the
    // file stands.
    bool ReadHeader();
    // Writes "version: 1"; the write result. AppendHeader puts the same line at the end of out.
    int32 WriteHeader();
    void AppendHeader(std::string& out);
    // Reads the next entry: lines before its "dn" line are skipped, the entry runs up to the next
    // "dn" line (the file is set back to that line) or the end of the file. Returns 0 after an
    // entry (also one that ends at the end of the file), 38 when the file ended before another
    // "dn" line, or another read error.
    int32 ReadRecord();
    // Completes the entry before writing: cn becomes the full name (cn, a blank, sn), a "dn"
    // attribute goes first, an empty attribute last (the empty line that ends the entry).
    void PrepareRecord();
    // PrepareRecord, then the entry's lines; 0 or the error of the write. AppendRecord puts the
    // same lines at the end of out.
    int32 WriteRecord();
    void AppendRecord(std::string& out);

    // From a field's internal name to its attribute (toDatabase false) or back; also gives the
    // attribute's kind. A name not in the table comes back unchanged and the kind is not set.
    std::string MapFieldName(std::string_view name, bool toDatabase, int32* kindOut = nullptr) const;
    // Further attribute names that other programs write for the field, in the order to try.
    static std::vector<std::string> ImportAliases(std::string_view fieldName);

    // The current attribute.
    void SetAttribute(std::string_view name, std::string_view value, int32 kind);
    std::string GetValue() const { return current_.value; }
    int32 GetKind() const { return current_.kind; }
    // When the current name is not empty, appends ";" and the text to it.
    void AppendNameOption(std::string_view text);
    // The current name whole, or only up to its first ';'.
    std::string GetAttributeName(bool withOptions) const;
    // Part n (from 0) of the current name split at ';'; empty when there are fewer parts.
    std::string GetNamePart(int32 n) const;

    // The entry.
    // The index of the first attribute with that name (without exactName the listed names are
    // compared without their options); it becomes the current one. -1 when none.
    int32 FindAttribute(std::string_view name, bool exactName);
    // Writes the current attribute over the one at the index; false outside the list.
    bool UpdateAttribute(int32 index);
    // Appends the current attribute; with merge and an attribute of exactly that name listed, its
    // value gets a blank and the current value instead (and becomes the current attribute).
    void AddAttribute(bool merge);
    void InsertAttributeAt(int32 index);
    void ClearAttributes() { entry_.clear(); }
    const std::vector<LdifAttribute>& Attributes() const { return entry_; }

    // Line level.
    // Reads one line (with unfold, its continuation lines too) into the current line: 0, 1 with
    // no file, 38 at the end of the file, or the read error. A last line without a line end is
    // delivered.
    int32 ReadLine(bool unfold);
    // Splits the current line into the current attribute.
    void ParseLine();
    // ReadLine with unfolding and ParseLine, skipping empty lines and comments.
    int32 ReadAttributeLine();
    // True when the current attribute is "version" with the value 1 (the number is kept).
    bool IsVersionLine();
    // The current attribute as the current line.
    void FormatLine();
    // The line of an attribute at the end of out (nothing for an empty name), without its line
    // end: "name: value", or "name:: " and the Base64 of a binary or unsafe value.
    static void AppendAttributeLine(plat::StringAppender& out, std::string_view name, std::string_view value,
                                    int32 kind);
    // Writes the current line and CR LF: 1 with no file, else the write result.
    int32 WriteLine();
    const std::string& CurrentLine() const { return line_; }
    void SetCurrentLine(std::string_view line) { line_.assign(line); }
    // Safe as a plain value: bytes 1-9, 11-12 and 14-127 only, not starting with a blank, ':' or
    // '<' and not ending with a blank. An empty value is safe.
    static bool IsSafeValue(std::string_view value);
    static std::string TrimBlanks(std::string_view text);

private:
    int32 WriteText(std::string_view text);
    // The value of the first attribute with that name (options ignored), or null.
    const LdifAttribute* Listed(std::string_view name) const;

    FileHandle file_ = kInvalidFileHandle;
    ExchangeInput input_;
    int64 lineStart_ = 0;
    std::string line_;
    int32 version_ = 0;
    LdifAttribute current_;
    std::vector<LdifAttribute> entry_;
};

// Names carried as attribute options (user-field and category names). An option may hold only
// letters, digits and '-': a name that is not of that form (or starts with "x-") is written as
// "x-" and the hex digits of its bytes. Decoding takes both forms.
std::string EncodeLdifOption(std::string_view name);
std::string DecodeLdifOption(std::string_view option);
// An attribute value as a distinguished name writes it: ',' '+' '"' '\' '<' '>' ';' escaped with
// a backslash, as are a leading '#' or blank and a trailing blank; NUL as \00.
std::string EscapeDnValue(std::string_view value);
void AppendEscapedDnValue(std::string& out, std::string_view value);
