#pragma once
// Appending many small pieces to the end of a string through a pointer. The string is made
// longer ahead of the pieces, so a piece costs a compare and a copy where the string's own
// append is a call that checks its capacity each time; the string takes the length of what was
// appended when the appender ends. The string must not be touched while an appender lives.
#include "platform/ByteWords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace plat {

class StringAppender {
public:
    // ahead: the room made at first and at each step past it, best the most the pieces take.
    explicit StringAppender(std::string& s, size_t ahead = 256) : s_(s), ahead_(ahead)
    {
        const size_t used = s.size();
        s.resize(used + ahead);
        p_ = s.data() + used;
        end_ = s.data() + s.size();
    }
    ~StringAppender() { s_.resize(size()); }
    StringAppender(const StringAppender&) = delete;
    StringAppender& operator=(const StringAppender&) = delete;

    // The string's length so far.
    size_t size() const { return size_t(p_ - s_.data()); }
    // Back to a length no longer than the present one.
    void Cut(size_t length) { p_ = s_.data() + std::min(length, size()); }
    // What was appended from start on.
    std::string_view Since(size_t start) const { return {s_.data() + start, size() - start}; }

    // Room for n more bytes: where they go; Advance moves past the bytes written there.
    [[gnu::always_inline]] char* Room(size_t n)
    {
        if (size_t(end_ - p_) < n) Grow(n);
        return p_;
    }
    void Advance(char* to) { p_ = to; }

    [[gnu::always_inline]] StringAppender& operator+=(std::string_view text)
    {
        const size_t n = text.size();
        Room(n);
        plat::CopyShortBytes(p_, text.data(), n);
        p_ += n;
        return *this;
    }
    StringAppender& operator+=(char c)
    {
        Room(1);
        *p_++ = c;
        return *this;
    }

private:
    void Grow(size_t n)
    {
        const size_t used = size();
        s_.resize(used + n + ahead_);
        p_ = s_.data() + used;
        end_ = s_.data() + s_.size();
    }

    std::string& s_;
    size_t ahead_;
    char* p_ = nullptr;
    char* end_ = nullptr;
};

} // namespace plat
