#pragma once
// The reader of delimited text files for database import: one record per line, fields separated
// by a character. There is one reader for the process (one file at a time); the caller opens and
// closes the file.
//
// Separators (index, character): 0 blank, 1 comma, 2 tab, 3 colon, 4 semicolon, 5 comma with
// double quotes. Indexes 0-4 split each physical line at the separator as it stands. Index 5 reads
// comma-separated values with quotes: a field that starts with '"' runs to the closing quote and
// may hold commas and line breaks, and "" inside it is one quote; a record then may span several
// physical lines, and line numbers and the field width count records.
//
// The file's character set: a byte-order mark (UTF-8, UTF-16 LE or BE) is honoured; without one,
// a file whose non-ASCII bytes are all valid UTF-8 is read as UTF-8, any other as Windows-1252.
// Field texts are always Windows-1252 ('?' for characters it cannot hold).
#include "support/FileLayer.h"

inline constexpr int32 kDelimiterCount = 6;
inline constexpr int32 kDelimiterQuotedComma = 5;
// The most fields the reader takes of a line: a record has 28 fields, and the import dialog maps
// its fields to these columns. The rest of a longer line is read through but not held, so that a
// file of one enormous line (a file picked by mistake) costs one reading of it and little memory.
inline constexpr int32 kDelimitedColumnLimit = 256;
// The most of one field the reader holds: three bytes for each of the 32,000 characters of a
// record's notes, the longest field a record takes (in UTF-8 a character takes at most three
// bytes). The rest of a longer field is read through but not held.
inline constexpr int32 kDelimitedFieldLimit = 3 * 32000;

// The separator character of a table index; the blank for an index outside 0-5.
char DelimiterCharForIndex(int32 index);

// Resets the reader on a freshly opened file and rewinds. True when the reader could take the
// file. The file is measured (its field width, its lines, whether a file without a byte-order
// mark is UTF-8) in one pass when the width or the lines are first asked for; a field that is not
// ASCII, split before that, has the file read from its start only up to the first bytes that are
// not UTF-8. So a dialog that shows the first line of an ASCII file reads only that, and one of a
// file of random bytes little more.
bool OpenDelimitedReader(FileHandle file, int32 lineBufferSize, int32 fieldCapacity);
// Forgets the file (which stays open) and resets the state: no separator, counts 0.
void CloseDelimitedReader();
// The width of one field slot: the longest line (index 5: record) of the file plus 3; 0 when no
// file is open.
int32 GetDelimitedFieldWidth();
// The separator the first line suggests: the most frequent of blank, comma, tab, colon and
// semicolon, the earlier one winning ties and the comma when none occurs. The line is read as a
// line buffer of the size given at opening holds it: at most that size less 1 characters.
// Rewinds.
char GuessDelimiter();
// The character becomes the separator when it is in the table (its first index), else the blank.
void SetDelimiterByChar(char c);
// The table's separator; another index gives the blank (index 0).
void SetDelimiterByIndex(int32 index);
// The first table index whose character is the separator: a comma gives 1, also while index 5
// is in use; 0 when none is set.
int32 GetDelimiterIndex();
// The trim flags applied to every field: trailing blanks, then leading blanks. Both off at open.
void SetDelimitedTrim(bool trailingBlanks, bool leadingBlanks);

// Back to the first line (line count 0).
void RewindDelimitedReader();
// Reads and splits the next line; false at the end of the file or when no file is open.
bool ReadNextDelimitedLine();
// Reads up to line n (from 1; rewinding when it lies before the lines read) and splits it.
bool GotoDelimitedLine(int32 n);
// The text of field n (from 0) of the current line, valid until the next line is read; empty
// when the line has no such field; null when no file is open.
const char* GetDelimitedField(int32 n);
// The number of fields of the current line (at most kDelimitedColumnLimit).
int32 GetDelimitedFieldCount();
// Whether the current line has more fields than kDelimitedColumnLimit, those the reader left.
bool DelimitedLineHasMoreFields();
// Whether a field of the current line is longer than kDelimitedFieldLimit bytes: only its first
// kDelimitedFieldLimit bytes are held.
bool DelimitedLineHasLongField();
// The number of lines (records) read since the start.
int32 GetDelimitedLineNumber();
// The number of lines (index 5: records) of the whole file.
int32 GetDelimitedLineCount();
