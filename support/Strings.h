#pragma once
// Zero-terminated and length-prefixed 8-bit strings, number texts, bit strings and byte swaps.
// A length-prefixed string holds its length (0..255) in byte 0 and the characters after it,
// without a terminator. Operations that take a buffer size n keep at most n - 1 characters and
// always terminate inside the buffer.
#include "platform/Types.h"

using PStr = uint8*;
using ConstPStr = const uint8*;

inline constexpr int kPStringMax = 255;
// A buffer of this size holds any length-prefixed string.
inline constexpr int kPStringBufferSize = 256;

// Length-prefixed strings.
void CopyPString(PStr destination, ConstPStr source);
void CStringToPString(PStr destination, const char* source);
PStr MakePString(const char* source, PStr destination);
PStr CToPStringInPlace(void* buffer);
PStr CToPStringSized(void* buffer, int32 bufferSize);
char* PToCStringInPlace(void* buffer);
char* PToCStringSized(void* buffer, int32 bufferSize);
char* PStringToCString(ConstPStr source, char* buffer);
void AppendPString(PStr destination, ConstPStr source);
void AppendCStringToPString(PStr destination, const char* source);
bool PStringsEqual(ConstPStr first, ConstPStr second);
int16 ComparePStrings(ConstPStr first, ConstPStr second);
void NumToPString(int32 value, PStr destination);

// C strings.
void CopyCString(char* destination, const char* source, int32 bufferSize);
void AppendCString(char* destination, const char* source, int32 bufferSize);
int32 CStringLength(const char* text);
int32 TrimRight(char* text);
void TrimLeft(char* text);
int16 CompareCStrings(const char* first, const char* second, int16 mode);
char* ReplaceAll(const char* text, const char* pattern, const char* replacement);
void KeepDigits(const char* source, char* destination, int32 maximum);
void NumToCString(int32 value, char* buffer);
int32 CStringToNum(const char* text, int32* value);
// A buffer of this size holds any text DoubleToCString writes.
inline constexpr int kDoubleTextSize = 64;
void DoubleToCString(double value, char* buffer, int16 decimals);
char* NewStringBuffer(int32 size);
void FreeStringBuffer(char* buffer);

// Number texts, bit strings, byte swaps.
void NumberToLetters(int16 value, PStr destination);
void NumberToRoman(int16 value, PStr destination);
void IntToBitString(uint32 value, int16 length, char* buffer);
// Reads at most length characters; with lowestBitFirst character i stands for bit i, otherwise
// the first character is the highest bit of the characters read. Returns the characters read.
int16 BitStringToInt(const char* text, int16 length, bool lowestBitFirst, uint32* value);
inline int16 BitStringToInt(const char* text, int16 length, uint32* value)
{
    return BitStringToInt(text, length, true, value);
}
uint16 SwapBytes16(uint16 value);
uint32 SwapBytes32(uint32 value);
