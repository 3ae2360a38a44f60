/*
 * Exercises the handle calls for creating, resizing, cloning, appending and disposing, then the
 * raw byte and block helpers. A handle is a pointer to a record with the data block, signature,
 * size and serial, so the tests read its fields directly beside the accessor calls. Two pieces of
 * state outlive a call: the last memory error and the countdown that makes allocations fail on
 * purpose. Tests that set the countdown put it back to -1, or later allocations would fail too.
 */
#include "support/MemoryHandle.h"

#include "platform/Types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

TEST(MemoryHandle, CreationZeroFillsAndNumbersSerially)
{
    MemoryHandle a = NewHandle(16);
    MemoryHandle b = NewHandle(0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->signature, 0x484E444Cu); // 'HNDL'
    // Needs a and b to be created back to back; another handle made between them would take the
    // next number.
    EXPECT_EQ(b->serial, a->serial + 1);
    EXPECT_EQ(GetHandleSize(b), 0);
    EXPECT_NE(b->data, nullptr); // a block exists also for size 0
    for (int i = 0; i < 16; ++i) EXPECT_EQ(HandleBytes(a)[i], 0);
    // A negative size counts as 0 and still yields a handle, not an error.
    MemoryHandle neg = NewHandle(-7);
    EXPECT_EQ(GetHandleSize(neg), 0);
    DisposeHandle(&a);
    DisposeHandle(&b);
    DisposeHandle(&neg);
    EXPECT_EQ(a, nullptr);
    DisposeHandle(&a); // a null holder content does nothing
    EXPECT_EQ(GetMemoryError(), 0);
}

TEST(MemoryHandle, FromBytesCopiesAndRefusesWhatCannotFit)
{
    MemoryHandle h = NewHandleFromBytes("abc", 3);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 3);
    EXPECT_EQ(std::memcmp(h->data, "abc", 3), 0);
    DisposeHandle(&h);

    h = NewHandleFromBytes(nullptr, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(&h);

    // The sum is done in size_t, giving 2147483648, one more than an int32 size can hold. The
    // refusal must come before any copying, as the source is only two bytes long.
    EXPECT_EQ(NewHandleFromBytes("x", size_t(INT32_MAX) + 1), nullptr);
    EXPECT_EQ(GetMemoryError(), kMemErrFull);
    // At 0 the very next allocation fails. Going back to -1 ends the failures but keeps the
    // recorded error, which is read afterwards.
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(NewHandleFromBytes("x", 1), nullptr);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(GetMemoryError(), kMemErrFull);
}

TEST(MemoryHandle, ResizeKeepsPrefixAndZeroFillsGrowth)
{
    MemoryHandle h = NewHandle(4);
    std::memcpy(h->data, "abcd", 4);
    ASSERT_EQ(SetHandleSize(h, 100), 0);
    EXPECT_EQ(std::memcmp(h->data, "abcd", 4), 0);
    EXPECT_EQ(HandleBytes(h)[99], 0);
    // Shrinking to 2 drops "cd"; growing back to 4 must give "ab" and two zeros, not the old
    // letters.
    ASSERT_EQ(SetHandleSize(h, 2), 0);
    ASSERT_EQ(SetHandleSize(h, 4), 0);
    EXPECT_EQ(HandleBytes(h)[2], 0); // bytes that reappear after a shrink are 0
    EXPECT_EQ(HandleBytes(h)[3], 0);
    EXPECT_EQ(SetHandleSize(h, -5), 0);
    EXPECT_EQ(GetHandleSize(h), 0);
    EXPECT_EQ(SetHandleSize(nullptr, 5), kMemErrNullHandle);
    EXPECT_EQ(GetMemoryError(), 0); // the null handle result is not the memory error
    DisposeHandle(&h);
}

TEST(MemoryHandle, AllocationFailuresLeaveThingsUnchanged)
{
    MemoryHandle h = NewHandle(3);
    std::memcpy(h->data, "xyz", 3);
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(SetHandleSize(h, 1000), kMemErrFull);
    EXPECT_EQ(GetMemoryError(), kMemErrFull);
    EXPECT_EQ(NewHandle(8), nullptr);
    EXPECT_EQ(GetMemoryError(), kMemErrFull);
    // CloneHandle replaces the pointer it is given, so it works on a second variable and h stays
    // available for the comparison.
    MemoryHandle holder = h;
    EXPECT_EQ(CloneHandle(&holder), kMemErrFull);
    EXPECT_EQ(holder, h);
    SetAllocationFailureCountdown(1); // the record succeeds, the block fails
    EXPECT_EQ(NewHandle(8), nullptr);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(GetHandleSize(h), 3);
    EXPECT_EQ(std::memcmp(h->data, "xyz", 3), 0);
    DisposeHandle(&h);
}

TEST(MemoryHandle, CloneAndAppend)
{
    MemoryHandle src = NewHandle(3);
    std::memcpy(src->data, "abc", 3);
    MemoryHandle holder = src;
    ASSERT_EQ(CloneHandle(&holder), 0);
    EXPECT_NE(holder, src);
    EXPECT_EQ(std::memcmp(holder->data, "abc", 3), 0);
    // Sizes add up as 3 + 3 + 2 = 8.
    ASSERT_EQ(AppendHandle(src, holder), 0); // source first
    ASSERT_EQ(AppendBytesToHandle("de", holder, 2), 0);
    EXPECT_EQ(GetHandleSize(holder), 8);
    EXPECT_EQ(std::memcmp(holder->data, "abcabcde", 8), 0);
    EXPECT_EQ(GetHandleSize(src), 3);
    DisposeHandle(&src);
    DisposeHandle(&holder);
}

// Appending past the largest handle is memory full and leaves the handle alone; the sizes are
// never added in 32 bits (which wrapped to a small size and copied past the block).
TEST(MemoryHandle, AppendBeyondTheLimitFails)
{
    // A record that claims nearly the largest size over a small real block.
    void* block = std::malloc(16);
    // Adding 2 to INT32_MAX - 1 gives one more than the largest size. The refusal has to precede
    // any write, since only 16 bytes are really there.
    MemoryHandleRecord big{block, plat::FourCC("HNDL"), INT32_MAX - 1, 0};
    MemoryHandle two = NewHandle(2);
    EXPECT_EQ(AppendBytesToHandle("de", &big, 2), kMemErrFull);
    EXPECT_EQ(GetMemoryError(), kMemErrFull);
    EXPECT_EQ(AppendHandle(two, &big), kMemErrFull);
    EXPECT_EQ(big.size, INT32_MAX - 1);
    EXPECT_EQ(big.data, block);
    // The record itself lives on the stack, so only its block is freed, without DisposeHandle.
    std::free(big.data);

    // A handle appended to itself doubles.
    ASSERT_EQ(AppendBytesToHandle("xy", two, 2), 0);
    // Source and target share one record, so growing the target changes the source's size as well;
    // the count to copy is the 4 bytes held before.
    ASSERT_EQ(AppendHandle(two, two), 0);
    EXPECT_EQ(GetHandleSize(two), 8);
    EXPECT_EQ(std::memcmp(two->data, "\0\0xy\0\0xy", 8), 0);
    EXPECT_EQ(AppendBytesToHandle("zz", nullptr, 2), kMemErrNullHandle);
    DisposeHandle(&two);
}

TEST(MemoryHandle, ByteHelpers)
{
    // The result names the larger side: 1 for the first, 2 for the second, 0 for equal. It is not
    // a signed difference as in memcmp.
    EXPECT_EQ(CompareBytes("abc", "abd", 3), 2);
    EXPECT_EQ(CompareBytes("abd", "abc", 3), 1);
    EXPECT_EQ(CompareBytes("abd", "abc", 2), 0);
    EXPECT_EQ(CompareBytes("a", "b", 0), 0);
    // 0x90 is 144 unsigned, above 16; as a signed char it would be -112 and the answer 2.
    EXPECT_EQ(CompareBytes("\x90", "\x10", 1), 1); // unsigned

    char buf[] = "0123456789";
    // A plain ascending copy would reread bytes it had just written and give "0101010789".
    MoveBytes(buf, buf + 2, 5); // forward overlap, source first
    EXPECT_STREQ(buf, "0101234789");
    char buf2[] = "0123456789";
    MoveBytes(buf2 + 2, buf2, 5);
    EXPECT_STREQ(buf2, "2345656789");
    // A negative count writes nothing.
    ZeroBytes(buf2, -3);
    EXPECT_EQ(buf2[0], '2');
    ZeroBytes(buf2, 2);
    EXPECT_EQ(buf2[1], 0);

    void* p = NewBlockClear(10);
    EXPECT_EQ(static_cast<char*>(p)[9], 0);
    EXPECT_EQ(DisposeBlock(&p), 0);
    EXPECT_EQ(p, nullptr);
}
