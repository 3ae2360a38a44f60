#include "support/BaseArray.h"

#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Items(const CBaseArray& a)
{
    std::string s;
    for (int32 i = 0; i < a.Count(); ++i) {
        char c = 0;
        a.GetElement(a.IndexBase() + i, &c, 1);
        s.push_back(c);
    }
    return s;
}

} // namespace

TEST(BaseArray, InsertAndRemoveFollowTheIndexBase)
{
    for (int base : {0, 1}) {
        SCOPED_TRACE(base);
        CBaseArray zero(1);
        LDynamicArray one(1);
        CBaseArray& a = base == 0 ? zero : static_cast<CBaseArray&>(one);
        ASSERT_EQ(a.IndexBase(), base);
        a.InsertElement(base, "b");
        a.InsertElement(base + 5, "c");  // past the end appends
        a.InsertElement(base - 3, "a");  // below the base inserts at the front
        a.InsertElement(base + 1, "x");
        EXPECT_EQ(Items(a), "axbc");
        EXPECT_EQ(GetHandleSize(a.Block()), 4); // no spare capacity

        EXPECT_EQ(a.RemoveElements(base + 1, 0), 0);
        EXPECT_EQ(a.RemoveElements(base + 4, 1), 0); // at the count: nothing
        EXPECT_EQ(a.RemoveElements(base - 1, 1), 0); // below the base: nothing
        EXPECT_EQ(Items(a), "axbc");
        EXPECT_EQ(a.RemoveElements(base + 2, 9), 0); // only to the end
        EXPECT_EQ(Items(a), "ax");
        EXPECT_EQ(a.RemoveElement(base), 0);
        EXPECT_EQ(Items(a), "x");
        EXPECT_EQ(GetHandleSize(a.Block()), 1);
    }
}

TEST(BaseArray, FailedGrowthChangesNothing)
{
    LDynamicArray a(2);
    a.InsertItems(2, 1, "ab");
    SetAllocationFailureCountdown(0);
    EXPECT_EQ(a.InsertElement(1, "zz"), 1);
    SetAllocationFailureCountdown(1); // one more copy, then no memory
    EXPECT_EQ(a.InsertItems(3, 1, "cd"), 1);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(a.Count(), 3); // the copy made before the failure stays
    char e[2];
    a.GetItemUnchecked(1, e);
    EXPECT_EQ(std::string(e, 2), "cd");
}

TEST(BaseArray, DynamicItemsAreBoundsTested)
{
    LDynamicArray a(2);
    a.InsertItems(1, 1, "33");
    a.InsertItems(1, 1, "22");
    a.InsertItems(1, 1, "11");
    char buffer[2] = {'-', '-'};
    EXPECT_FALSE(a.GetItem(0, buffer));
    EXPECT_FALSE(a.GetItem(4, buffer));
    EXPECT_EQ(std::string(buffer, 2), "--");
    ASSERT_TRUE(a.GetItem(1, buffer));
    EXPECT_EQ(std::string(buffer, 2), "11");
    a.SetItem(4, "44");
    a.SetItem(0, "00");
    a.SetItem(3, "99");
    ASSERT_TRUE(a.GetItem(3, buffer));
    EXPECT_EQ(std::string(buffer, 2), "99");
    EXPECT_EQ(a.Count(), 3);

    EXPECT_EQ(a.RemoveItems(2, 1), 0); // count first: the first two go
    EXPECT_EQ(a.Count(), 1);
    ASSERT_TRUE(a.GetItem(1, buffer));
    EXPECT_EQ(std::string(buffer, 2), "99");
}

TEST(BaseArray, AttachAndReleaseBlocks)
{
    plat::ScopedAlertRecorder alerts;
    CBaseArray a;
    EXPECT_EQ(a.CountElements(), 0);
    MemoryHandle block = NewHandle(100);
    a.SetFlag(7);
    a.InitArray(block, 20);
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.Flag(), 0);
    EXPECT_TRUE(alerts.recorder.shown.empty());

    a.ReleaseArray(false); // handed over: still valid for its new owner
    EXPECT_EQ(a.Block(), nullptr);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(GetHandleSize(block), 100);
    HandleBytes(block)[99] = 1;

    CBaseArray b;
    b.InitArray(nullptr, 20);
    EXPECT_EQ(b.Count(), 0);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "InitArray   ");
    EXPECT_EQ(b.InsertElement(0, "x"), 1); // no block to grow

    b.InitArray(block, 25); // b owns it now and disposes it
    EXPECT_EQ(b.Count(), 4);
    b.ReleaseArray(true);
    EXPECT_EQ(b.Block(), nullptr);
}
