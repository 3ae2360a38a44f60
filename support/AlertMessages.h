#pragma once
// The program's message boxes, string-table messages, resources and system sounds.
//
// Every box goes through ShowAlert: up to four text parts joined with one blank each (also
// around empty parts), cut at 511 characters, an icon and buttons chosen by the alert kind, no
// owner window and the application's name as the caption. Texts are Windows-1252; "\n" breaks
// a line. Message n of a string-table group is the string with the id group + n.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

#include <string>

// Alert kinds.
inline constexpr int16 kAlertInfo = 29060;     // information icon, OK; 1
inline constexpr int16 kAlertOkCancel = 29061; // question icon, OK and Cancel; 1 for OK, 0 for Cancel
inline constexpr int16 kAlertError = 29062;    // error icon, OK; 1 (also for any unknown kind)
inline constexpr int16 kAlertQuestion = 29063; // question icon, OK; 1

// Message groups of the string table.
inline constexpr int32 kMsgGroupDatabase = 200;
inline constexpr int32 kMsgGroupFrames = 423;
inline constexpr int32 kMsgGroupPictures = 435;
inline constexpr int32 kMsgGroupFiles = 450;
inline constexpr int32 kMsgGroupCurrentPage = 470;
inline constexpr int32 kMsgGroupDocument = 480;
inline constexpr int32 kMsgGroupApplication = 490;
inline constexpr int32 kMsgGroupText = 500;
inline constexpr int32 kMsgGroupUndoNames = 520;

inline constexpr int kMaxAlertText = 511;
// The longest string LoadIndexedString stores; its buffer holds one byte more.
inline constexpr int kMaxIndexedString = 255;

// The caption of every box.
const char* AlertCaption();

// Null parts count as empty.
int16 ShowAlert(int16 kind, const char* text, const char* part2, const char* part3, const char* part4);
// The error number fills `part2` as "[%ld]" when it is not 0.
int16 ShowAlertCode(int16 kind, const char* text, int32 errorNumber);
// The text is string group + index (empty when missing).
int16 ShowAlertString(int16 kind, int32 group, int32 index, int32 errorNumber);

int16 ShowInfoAlert(const char* text, int32 errorNumber);
int16 ShowOkCancelAlert(const char* text, int32 errorNumber);
int16 ShowQuestionAlert(const char* text, int32 errorNumber);
// A question with Yes and No (question icon, the application's caption); true for Yes.
bool AskYesNo(const std::string& text, bool yesByDefault);
int16 ShowErrorAlert(const char* text, int32 errorNumber);
int16 ShowErrorText(const char* text);
int16 ShowInfoAlertString(int32 group, int32 index, int32 errorNumber);
int16 ShowOkCancelAlertString(int32 group, int32 index, int32 errorNumber);
int16 ShowQuestionAlertString(int32 group, int32 index, int32 errorNumber);
int16 ShowErrorAlertString(int32 group, int32 index, int32 errorNumber);

// "Access is denied." for 5, "I/O File error." for every other code, cut to the buffer.
const char* IoErrorText(int32 code);
void GetIoErrorText(int32 code, char* buffer, int32 bufferSize);
// The file errors a user meets, in one plain sentence: the disk is full (39: no space, the quota
// reached, a short write), the file is in use by this program (32), the file or the folder was
// not found (2, 3), the file system is read-only (19), permission was denied (5), the name is too
// long (206). Empty for every other code.
const char* IoErrorPlainLine(int32 code);
// The alert of a text with a file error's number, as ShowAlertCode shows it (an error alert
// unless another kind is given), and under it, on a line of its own, the error's plain line when
// it has one; `reason`, when not -1, is the file error the plain line tells of in place of `code`
// (a number of the box's own, such as -1 for a job that could not start).
int16 ShowFileErrorAlert(const char* text, int32 code, int16 kind = kAlertError, int32 reason = -1);
// The same for string group + index.
int16 ShowFileErrorAlertString(int32 group, int32 index, int32 code, int16 kind = kAlertError);
// A text that carries no number ("Drive is locked."), as ShowAlertCode shows it without one, and
// under it the plain line of the file error that caused it, when it has one.
int16 ShowAlertWithFileReason(const char* text, int32 code, int16 kind);
// A text and its number as they stand (a box of its own form), with the plain line of the file
// error `code` under it when it has one: the text the box shows.
std::string WithFileReason(std::string text, int32 code);
// Nothing for 0; else ShowFileErrorAlert of the code's text ("I/O File error. [39]", then "The
// disk is full."), with `after` on a line of its own at the end when given.
void ShowIoErrorAlert(int32 code, const std::string& after = std::string());
// The line after the I/O alert of a run of adds that a failed write stopped: how many records
// went in before it.
std::string RecordsAddedLine(int32 added);

// Loads string group + index (at most 255 characters) into a buffer of 256 bytes: 0, or 1 and
// an empty text when the string is missing.
int16 LoadIndexedString(char* buffer, int32 group, int32 index);

// A new handle holding a copy of one of the program's resources, null when it is missing.
// Resource (type, id) is the compiled-in file resources/data/<type>/<id>.
MemoryHandle CopyResourceToHandle(const char* type, uint32 id);
MemoryHandle CopyResourceToHandle(const char* type, const char* name);

// System sounds: 1 default, 2 question, 3 exclamation, 4 asterisk, any other the simple beep.
void PlayBeep(int16 kind);
