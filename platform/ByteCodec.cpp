/*
 * Reads and writes numbers in a stated byte order, whatever the machine's own is. Each read has
 * Take check the room, then loads at the position and moves it on; a failure sticks, so a caller
 * can read a whole record and ask Ok() once at the end. The writer splits values into bytes
 * appended to its buffer, and the patch calls go back to fill in what was not known earlier.
 */
#include "platform/ByteCodec.h"

#include <bit>

namespace plat {

// Only checks; the caller moves the position. As pos_ never exceeds size_, the subtraction cannot
// wrap, while pos_ + n could for a huge n. With size 10 and position 8, n = 3 fails against 2.
bool ByteReader::Take(size_t n)
{
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

bool ByteReader::Seek(size_t pos)
{
    // The end itself is a valid target. After a failure no seek revives the reader.
    if (!ok_ || pos > size_) {
        ok_ = false;
        return false;
    }
    pos_ = pos;
    return true;
}

bool ByteReader::Skip(size_t n)
{
    if (!Take(n)) return false;
    pos_ += n;
    return true;
}

uint8 ByteReader::U8()
{
    if (!Take(1)) return 0;
    return data_[pos_++];
}

uint16 ByteReader::U16LE()
{
    if (!Take(2)) return 0;
    uint16 v = LoadU16LE(data_ + pos_);
    pos_ += 2;
    return v;
}

uint16 ByteReader::U16BE()
{
    if (!Take(2)) return 0;
    uint16 v = LoadU16BE(data_ + pos_);
    pos_ += 2;
    return v;
}

uint32 ByteReader::U32LE()
{
    if (!Take(4)) return 0;
    uint32 v = LoadU32LE(data_ + pos_);
    pos_ += 4;
    return v;
}

uint32 ByteReader::U32BE()
{
    if (!Take(4)) return 0;
    uint32 v = LoadU32BE(data_ + pos_);
    pos_ += 4;
    return v;
}

uint64 ByteReader::U64LE()
{
    if (!Take(8)) return 0;
    // Both halves are held in 64 bits, so the shift by 32 keeps the upper one.
    uint64 lo = LoadU32LE(data_ + pos_);
    uint64 hi = LoadU32LE(data_ + pos_ + 4);
    pos_ += 8;
    return lo | (hi << 32);
}

float ByteReader::F32LE() { return std::bit_cast<float>(U32LE()); }
double ByteReader::F64LE() { return std::bit_cast<double>(U64LE()); }
float ByteReader::F32BE() { return std::bit_cast<float>(U32BE()); }
double ByteReader::F64BE()
{
    // Separate statements fix the order of the two reads; within one expression it would be
    // unspecified.
    uint64 hi = U32BE();
    uint64 lo = U32BE();
    return std::bit_cast<double>((hi << 32) | lo);
}

bool ByteReader::Bytes(void* out, size_t n)
{
    if (!Take(n)) {
        // An empty request may come with a null pointer, which memset and memcpy must not be
        // given.
        if (n) std::memset(out, 0, n);
        return false;
    }
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

std::vector<uint8> ByteReader::Bytes(size_t n)
{
    if (!Take(n)) return {};
    std::vector<uint8> v(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return v;
}

// The span points into the reader's source bytes and is valid only while they are.
std::span<const uint8> ByteReader::View(size_t n)
{
    if (!Take(n)) return {};
    std::span<const uint8> v(data_ + pos_, n);
    pos_ += n;
    return v;
}

void ByteWriter::U16LE(uint16 v)
{
    // Low byte first: 0x1234 is appended as 34 12.
    U8(uint8(v));
    U8(uint8(v >> 8));
}
void ByteWriter::U16BE(uint16 v)
{
    U8(uint8(v >> 8));
    U8(uint8(v));
}
void ByteWriter::U32LE(uint32 v)
{
    U16LE(uint16(v));
    U16LE(uint16(v >> 16));
}
void ByteWriter::U32BE(uint32 v)
{
    U16BE(uint16(v >> 16));
    U16BE(uint16(v));
}
void ByteWriter::U64LE(uint64 v)
{
    U32LE(uint32(v));
    U32LE(uint32(v >> 32));
}
void ByteWriter::F32LE(float v) { U32LE(std::bit_cast<uint32>(v)); }
void ByteWriter::F64LE(double v) { U64LE(std::bit_cast<uint64>(v)); }
void ByteWriter::F32BE(float v) { U32BE(std::bit_cast<uint32>(v)); }
void ByteWriter::F64BE(double v)
{
    uint64 b = std::bit_cast<uint64>(v);
    U32BE(uint32(b >> 32));
    U32BE(uint32(b));
}
void ByteWriter::Bytes(const void* data, size_t n)
{
    if (!n) return;
    const uint8* p = static_cast<const uint8*>(data);
    buf_.insert(buf_.end(), p, p + n);
}
void ByteWriter::PatchU32LE(size_t offset, uint32 v)
{
    // All four bytes must exist already: in a buffer of 10, offset 6 is patched and offset 7
    // changes nothing.
    if (offset + 4 <= buf_.size()) StoreU32LE(buf_.data() + offset, v);
}
void ByteWriter::PatchU32BE(size_t offset, uint32 v)
{
    if (offset + 4 <= buf_.size()) StoreU32BE(buf_.data() + offset, v);
}

} // namespace plat
