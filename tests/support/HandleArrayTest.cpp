/*
 * Checks H_CArray, a growable array of fixed-size elements kept in one memory block, whose element
 * size and ownership of the block are set on construction. The tests cover insertion and removal
 * at odd indexes, failed allocations, and who must dispose of the block after Detach or
 * destruction.
 */
#include "support/HandleArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The array's elements as one character each.
std::string Items(const H_CArray& a)
{
    // Works only for one-byte elements: GetAt copies a whole element into c.
    std::string s;
    for (int32 i = 0; i < a.Count(); ++i) {
        char c = 0;
        a.GetAt(i, &c);
        s.push_back(c);
    }
    return s;
}

} // namespace

TEST(HandleArray, InsertAndRemoveRules)
{
    H_CArray a(1, true);
    const char x = 'x', b = 'b', c = 'c';
    ASSERT_EQ(a.Append(&x, 0), 0);
    ASSERT_EQ(a.Append(&b, -3), 0);
    EXPECT_EQ(a.Count(), 0);
    a.Append("a", 1);
    a.Append(&b, 1);
    // The count repeats the single element at &x; it does not read two elements in a row.
    ASSERT_EQ(a.InsertAt(1, &x, 2), 0);
    EXPECT_EQ(Items(a), "axxb");
    a.InsertAt(99, &c, 1); // past the end appends
    a.InsertAt(-4, &c, 1); // below 0 inserts at the front
    EXPECT_EQ(Items(a), "caxxbc");
    EXPECT_EQ(GetHandleSize(a.Block()), 6);

    EXPECT_EQ(a.RemoveAt(6, 1), -1);
    EXPECT_EQ(a.RemoveAt(-1, 1), -1);
    EXPECT_EQ(a.RemoveAt(2, 0), 0);
    EXPECT_EQ(a.RemoveAt(4, 10), 0); // clipped at the end
    EXPECT_EQ(Items(a), "caxx");
    EXPECT_EQ(a.RemoveAt(0, 1), 0);
    EXPECT_EQ(Items(a), "axx");
    EXPECT_EQ(GetHandleSize(a.Block()), 3);
    EXPECT_EQ(a.RemoveAll(), 0);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(GetHandleSize(a.Block()), 0);
}

TEST(HandleArray, RangeTestsAndMemoryShortage)
{
    H_CArray a(4, true);
    const int32 v[3] = {10, 20, 30};
    for (int32 e : v) a.Append(&e, 1);
    int32 out = -5;
    EXPECT_EQ(a.GetAt(3, &out), -1);
    EXPECT_EQ(out, -5);
    EXPECT_EQ(a.SetAt(-1, &v[0]), -1);
    EXPECT_EQ(a.SetAt(1, &v[2]), 0);
    EXPECT_EQ(a.GetAt(1, &out), 0);
    EXPECT_EQ(out, 30);

    // 0 makes the next allocation fail, and -1 below switches the failures off again. The count
    // and the contents must survive both failed calls.
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(a.Append(&v[0], 5), kMemErrFull);
    EXPECT_EQ(a.InsertAt(0, &v[0], 1), kMemErrFull);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.GetAt(0, &out), 0);
    EXPECT_EQ(out, 10);
}

TEST(HandleArray, DetachKeepsOrFreesTheBlock)
{
    H_CArray kept(2, true);
    kept.Append("ab", 1);
    MemoryHandle block = kept.Block();
    kept.Detach(false);
    EXPECT_EQ(kept.Count(), 0);
    EXPECT_EQ(kept.ElementSize(), 0);
    EXPECT_EQ(kept.Block(), block); // still there, still disposed by the array itself

    H_CArray freed(2, true);
    freed.Append("ab", 1);
    freed.Detach(true);
    EXPECT_EQ(freed.Block(), nullptr);

    // A block the array does not own outlives it.
    MemoryHandle foreign = nullptr;
    {
        H_CArray borrower(2, false);
        borrower.Append("cd", 1);
        foreign = borrower.Block();
    }
    // The borrower is gone but its block is still valid, so the test must dispose of it.
    EXPECT_EQ(GetHandleSize(foreign), 2);
    DisposeHandle(&foreign);
}
