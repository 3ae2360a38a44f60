#pragma once
// The head of a label-type catalogue file: signature "PMdt" (the bytes "tdMP"), version, record
// count, all little-endian 32-bit values, followed by the records. The catalogue store and the
// build-time generator of the built-in catalogue both write it, so it is defined once here.
#include "platform/Types.h"

inline constexpr uint32 kCatalogueSignature = plat::FourCC("PMdt");
inline constexpr int32 kCatalogueVersion = 10;
