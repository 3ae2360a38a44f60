#pragma once
// Explicit codecs for stored data. Every file format is read and written through these, never by
// copying structs: ByteReader refuses to read past its bytes (the failure sticks, reads then give
// zeros), ByteWriter appends to a growing buffer or writes into a fixed one.
#include "platform/Types.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace plat {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8*>(data)), size_(size) {}
    explicit ByteReader(std::span<const uint8> bytes) : data_(bytes.data()), size_(bytes.size()) {}

    size_t Size() const { return size_; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }
    // False once any read or seek went past the end.
    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ >= size_; }
    // True when n more bytes are there (and nothing failed yet).
    bool Has(size_t n) const { return ok_ && n <= size_ - pos_; }

    bool Seek(size_t pos);
    bool Skip(size_t n);

    uint8 U8();
    int8 I8() { return int8(U8()); }
    uint16 U16LE();
    uint16 U16BE();
    int16 I16LE() { return int16(U16LE()); }
    int16 I16BE() { return int16(U16BE()); }
    uint32 U32LE();
    uint32 U32BE();
    int32 I32LE() { return int32(U32LE()); }
    int32 I32BE() { return int32(U32BE()); }
    uint64 U64LE();
    float F32LE();
    double F64LE();
    float F32BE();
    double F64BE();
    // Copies n bytes out; on failure the destination is zero-filled.
    bool Bytes(void* out, size_t n);
    std::vector<uint8> Bytes(size_t n);
    // A view of the next n bytes without copying; empty span and failure when they are not there.
    std::span<const uint8> View(size_t n);

    const uint8* Data() const { return data_; }

private:
    bool Take(size_t n);
    const uint8* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    ByteWriter() = default;

    const std::vector<uint8>& Buffer() const { return buf_; }
    std::vector<uint8> Take() { return std::move(buf_); }
    size_t Size() const { return buf_.size(); }

    void U8(uint8 v) { buf_.push_back(v); }
    void I8(int8 v) { U8(uint8(v)); }
    void U16LE(uint16 v);
    void U16BE(uint16 v);
    void I16LE(int16 v) { U16LE(uint16(v)); }
    void I16BE(int16 v) { U16BE(uint16(v)); }
    void U32LE(uint32 v);
    void U32BE(uint32 v);
    void I32LE(int32 v) { U32LE(uint32(v)); }
    void I32BE(int32 v) { U32BE(uint32(v)); }
    void U64LE(uint64 v);
    void F32LE(float v);
    void F64LE(double v);
    void F32BE(float v);
    void F64BE(double v);
    void Bytes(const void* data, size_t n);
    void Bytes(std::span<const uint8> bytes) { Bytes(bytes.data(), bytes.size()); }
    void Fill(uint8 value, size_t n) { buf_.insert(buf_.end(), n, value); }

    // Overwrites already written bytes (for sizes known only at the end).
    void PatchU32LE(size_t offset, uint32 v);
    void PatchU32BE(size_t offset, uint32 v);

private:
    std::vector<uint8> buf_;
};

// Helpers for fixed-layout records held in plain byte arrays.
inline uint16 LoadU16LE(const uint8* p) { return uint16(p[0] | (p[1] << 8)); }
inline uint16 LoadU16BE(const uint8* p) { return uint16((p[0] << 8) | p[1]); }
inline uint32 LoadU32LE(const uint8* p)
{
    return uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16) | (uint32(p[3]) << 24);
}
inline uint32 LoadU32BE(const uint8* p)
{
    return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}
inline void StoreU16LE(uint8* p, uint16 v)
{
    p[0] = uint8(v);
    p[1] = uint8(v >> 8);
}
inline void StoreU16BE(uint8* p, uint16 v)
{
    p[0] = uint8(v >> 8);
    p[1] = uint8(v);
}
inline void StoreU32LE(uint8* p, uint32 v)
{
    p[0] = uint8(v);
    p[1] = uint8(v >> 8);
    p[2] = uint8(v >> 16);
    p[3] = uint8(v >> 24);
}
inline void StoreU32BE(uint8* p, uint32 v)
{
    p[0] = uint8(v >> 24);
    p[1] = uint8(v >> 16);
    p[2] = uint8(v >> 8);
    p[3] = uint8(v);
}

} // namespace plat
