/*
 * Builds the text of message boxes and shows them through the platform's alert service. Text comes
 * from the caller or from a string resource found by group plus index; JoinParts and NumberPart
 * add an error number, WithFileReason adds a plain line below, and ShowJoined cuts the result,
 * picks icon and buttons, and turns the answer into a number. AskYesNo builds its own request
 * instead. The rest copies strings and resources out for callers and plays beeps.
 */
#include "support/AlertMessages.h"

#include "platform/Alerts.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceData.h"
#include "platform/StringTable.h"
#include "platform/WinErrors.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string NumberPart(int32 errorNumber)
{
    // Zero means no error and gives no text; 5 gives "[5]". The longest result, "[-2147483648]",
    // fits the array with room to spare.
    if (errorNumber == 0) return std::string();
    char text[24];
    std::snprintf(text, sizeof text, "[%" PRId32 "]", errorNumber);
    return text;
}

// String group + index, cut at 255 characters; false (and an empty text) when it is missing.
bool FetchIndexed(int32 group, int32 index, std::string& text)
{
    text.clear();
    // Summed in 64 bits, so a negative or too large id counts as a missing string instead of
    // wrapping round to another one.
    const int64 id = int64(group) + index;
    if (id < 0 || id > int64(UINT32_MAX) || !plat::LoadResString(uint32(id), text)) return false;
    if (text.size() > size_t(kMaxIndexedString)) text.resize(kMaxIndexedString);
    return true;
}

// The text, then each of the three parts after one blank (an empty or null part too).
std::string JoinParts(const char* text, const char* part2, const char* part3, const char* part4)
{
    std::string joined = text ? text : "";
    // The blanks stay when parts are empty: "Save" with "[5]" and two empty parts becomes "Save
    // [5]" followed by two blanks.
    for (const char* part : {part2, part3, part4}) {
        joined.push_back(' ');
        if (part) joined.append(part);
    }
    return joined;
}

// The box of a joined text, cut at 511 characters.
int16 ShowJoined(int16 kind, std::string joined)
{
    if (joined.size() > size_t(kMaxAlertText)) joined.resize(kMaxAlertText);

    plat::AlertRequest request;
    request.caption = AlertCaption();
    request.text = std::move(joined);
    switch (kind) {
    case kAlertInfo:
        request.icon = plat::AlertIcon::Information;
        break;
    case kAlertOkCancel:
        request.icon = plat::AlertIcon::Question;
        request.buttons = plat::AlertButtons::OkCancel;
        break;
    // Sets no buttons, so the request's default ones apply; the same goes for the information and
    // error kinds.
    case kAlertQuestion:
        request.icon = plat::AlertIcon::Question;
        break;
    // An unknown kind is shown as an error too.
    default:
        request.icon = plat::AlertIcon::Error;
        break;
    }
    const int answer = plat::Alerts().Show(request);
    // OK gives 1 and Cancel 0; another answer is passed on as the platform's own number.
    if (answer == plat::kAnswerOk) return 1;
    if (answer == plat::kAnswerCancel) return 0;
    return int16(answer);
}

} // namespace

const char* AlertCaption() { return plat::kApplicationName; }

int16 ShowAlert(int16 kind, const char* text, const char* part2, const char* part3, const char* part4)
{
    return ShowJoined(kind, JoinParts(text, part2, part3, part4));
}

bool AskYesNo(const std::string& text, bool yesByDefault)
{
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::Question;
    request.buttons = plat::AlertButtons::YesNo;
    request.caption = AlertCaption();
    // Not cut to kMaxAlertText, as this path does not go through ShowJoined.
    request.text = text;
    request.defaultAnswer = yesByDefault ? plat::kAnswerYes : plat::kAnswerNo;
    // An answer other than Yes counts as no.
    return plat::Alerts().Show(request) == plat::kAnswerYes;
}

int16 ShowAlertCode(int16 kind, const char* text, int32 errorNumber)
{
    const std::string number = NumberPart(errorNumber);
    return ShowAlert(kind, text, number.c_str(), "", "");
}

int16 ShowAlertString(int16 kind, int32 group, int32 index, int32 errorNumber)
{
    std::string text;
    // The result is ignored on purpose of display: a missing string leaves the text empty, and the
    // box still appears with the error number.
    FetchIndexed(group, index, text);
    return ShowAlertCode(kind, text.c_str(), errorNumber);
}

int16 ShowInfoAlert(const char* text, int32 errorNumber) { return ShowAlertCode(kAlertInfo, text, errorNumber); }
int16 ShowOkCancelAlert(const char* text, int32 errorNumber) { return ShowAlertCode(kAlertOkCancel, text, errorNumber); }
int16 ShowQuestionAlert(const char* text, int32 errorNumber) { return ShowAlertCode(kAlertQuestion, text, errorNumber); }
int16 ShowErrorAlert(const char* text, int32 errorNumber) { return ShowAlertCode(kAlertError, text, errorNumber); }
// Code 0 leaves the number out.
int16 ShowErrorText(const char* text) { return ShowAlertCode(kAlertError, text, 0); }

int16 ShowInfoAlertString(int32 group, int32 index, int32 errorNumber)
{
    return ShowAlertString(kAlertInfo, group, index, errorNumber);
}
int16 ShowOkCancelAlertString(int32 group, int32 index, int32 errorNumber)
{
    return ShowAlertString(kAlertOkCancel, group, index, errorNumber);
}
int16 ShowQuestionAlertString(int32 group, int32 index, int32 errorNumber)
{
    return ShowAlertString(kAlertQuestion, group, index, errorNumber);
}
int16 ShowErrorAlertString(int32 group, int32 index, int32 errorNumber)
{
    return ShowAlertString(kAlertError, group, index, errorNumber);
}

const char* IoErrorText(int32 code) { return code == 5 ? "Access is denied." : "I/O File error."; }

void GetIoErrorText(int32 code, char* buffer, int32 bufferSize)
{
    if (!buffer || bufferSize < 1) return;
    const char* text = IoErrorText(code);
    size_t n = std::strlen(text);
    // Cuts the text to leave room for the ending null: code 5 with a buffer of 8 bytes gives
    // "Access " and the null.
    if (n > size_t(bufferSize - 1)) n = size_t(bufferSize - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

const char* IoErrorPlainLine(int32 code)
{
    switch (code) {
    case plat::kErrFileNotFound: return "The file was not found.";
    case plat::kErrPathNotFound: return "The folder was not found.";
    case plat::kErrAccessDenied: return "You do not have permission to use this file or folder.";
    case plat::kErrWriteProtect: return "The file system is read-only.";
    case plat::kErrSharingViolation: return "The file is in use by this program.";
    case plat::kErrHandleDiskFull: return "The disk is full.";
    case plat::kErrFilenameTooLong: return "The name of the file or folder is too long.";
    // An empty text, not null: WithFileReason reads the first character without a check.
    default: return "";
    }
}

std::string WithFileReason(std::string text, int32 code)
{
    // A code without a plain line leaves the text as it was, with no empty line at its end.
    if (const char* line = IoErrorPlainLine(code); *line) text.append("\n").append(line);
    return text;
}

namespace {

// The text and its number stand first as they always have; the reason's plain line comes under them.
std::string FileErrorText(const char* text, int32 code, int32 reason)
{
    return WithFileReason(JoinParts(text, NumberPart(code).c_str(), "", ""), reason);
}

} // namespace

int16 ShowFileErrorAlert(const char* text, int32 code, int16 kind, int32 reason)
{
    // A reason of -1 means the code explains itself; another value lets the number shown and the
    // plain line come from different codes.
    return ShowJoined(kind, FileErrorText(text, code, reason == -1 ? code : reason));
}

int16 ShowAlertWithFileReason(const char* text, int32 code, int16 kind)
{
    // Here the code only chooses the plain line; its number is not shown.
    return ShowJoined(kind, WithFileReason(JoinParts(text, "", "", ""), code));
}

int16 ShowFileErrorAlertString(int32 group, int32 index, int32 code, int16 kind)
{
    std::string text;
    FetchIndexed(group, index, text);
    return ShowFileErrorAlert(text.c_str(), code, kind);
}

void ShowIoErrorAlert(int32 code, const std::string& after)
{
    // No error, no box, so callers can pass a result on without testing it.
    if (code == 0) return;
    std::string text = FileErrorText(IoErrorText(code), code, code);
    // Stands last, so it is the first to be lost when ShowJoined cuts a long text.
    if (!after.empty()) text.append("\n").append(after);
    ShowJoined(kAlertError, std::move(text));
}

std::string RecordsAddedLine(int32 added)
{
    // A negative count is treated like zero.
    if (added <= 0) return "No record was added.";
    if (added == 1) return "Only the first record was added.";
    return "Only the first " + std::to_string(added) + " records were added.";
}

// Returns 0 when the string was found and 1 when not, the reverse of FetchIndexed. No size is
// passed, so the buffer must hold kMaxIndexedString characters and a null. A missing string still
// leaves a valid empty text in it.
int16 LoadIndexedString(char* buffer, int32 group, int32 index)
{
    if (!buffer) return 1;
    std::string text;
    const bool found = FetchIndexed(group, index, text);
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return found ? 0 : 1;
}

MemoryHandle CopyResourceToHandle(const char* type, uint32 id)
{
    // Numbered resources are looked up by their decimal name, so 7 becomes "7".
    return CopyResourceToHandle(type, std::to_string(id).c_str());
}

MemoryHandle CopyResourceToHandle(const char* type, const char* name)
{
    QByteArray bytes;
    // A null argument or a missing resource gives a null handle, which callers must test for.
    if (!type || !name || !plat::LoadResourceData(type, name, bytes)) return nullptr;
    return NewHandleFromBytes(bytes.constData(), size_t(bytes.size()));
}

void PlayBeep(int16 kind)
{
    plat::BeepKind beep = plat::BeepKind::Simple;
    switch (kind) {
    case 1: beep = plat::BeepKind::Default; break;
    case 2: beep = plat::BeepKind::Question; break;
    case 3: beep = plat::BeepKind::Exclamation; break;
    case 4: beep = plat::BeepKind::Asterisk; break;
    // Kinds outside 1 to 4, zero and negative ones included, keep the simple beep.
    default: break;
    }
    plat::Beeps().Beep(beep);
}
