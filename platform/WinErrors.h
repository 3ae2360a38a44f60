#pragma once
// The Windows error codes the program passes around as results. 0 is success; every file
// operation of the program answers with one of these, whatever the system below reports.
#include "platform/Types.h"

namespace plat {

inline constexpr int32 kErrNone = 0;
inline constexpr int32 kErrInvalidFunction = 1;
inline constexpr int32 kErrFileNotFound = 2;
inline constexpr int32 kErrPathNotFound = 3;
inline constexpr int32 kErrTooManyOpenFiles = 4;
inline constexpr int32 kErrAccessDenied = 5;
inline constexpr int32 kErrInvalidHandle = 6;
inline constexpr int32 kErrNotEnoughMemory = 8;
inline constexpr int32 kErrWriteProtect = 19;
inline constexpr int32 kErrWriteFault = 29;
inline constexpr int32 kErrReadFault = 30;
inline constexpr int32 kErrGeneralFailure = 31;
inline constexpr int32 kErrSharingViolation = 32;
inline constexpr int32 kErrHandleEof = 38;      // end of file; every short read
inline constexpr int32 kErrHandleDiskFull = 39; // disk full; every short write
inline constexpr int32 kErrFileExists = 80;
inline constexpr int32 kErrInvalidParameter = 87;
inline constexpr int32 kErrNegativeSeek = 131;
inline constexpr int32 kErrFilenameTooLong = 206; // also: a path longer than 255 characters
inline constexpr int32 kErrFileTooLarge = 223;    // beyond the 32-bit sizes and offsets in use

} // namespace plat
