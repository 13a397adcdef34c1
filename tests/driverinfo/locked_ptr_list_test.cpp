#include "driverinfo/locked_ptr_list.h"

#include "support/rig.h"

#include <thread>

namespace kelv {
namespace {

std::string Spelled(const CLockedPtrList<const char>& list)
{
    std::string text;
    for (auto node = list.GetHeadNode(); node;)
        text += list.GetNext(node);
    return text;
}

TEST(LockedPtrList, InsertsAndRemovesAtEveryPlace)
{
    CLockedPtrList<const char> list;
    const auto d = list.AddTail("d");
    list.AddHead("b");
    list.InsertBefore(d, "c");
    list.InsertBefore(nullptr, "a");
    list.InsertAfter(d, "e");
    list.InsertAfter(nullptr, "f");
    EXPECT_EQ(Spelled(list), "abcdef");

    list.RemoveAt(d);
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "f");

    CLockedPtrList<const char> other;
    auto foreign = other.AddTail("1");
    other.AddTail("2");
    list.AddHeadList(other);
    list.AddTailList(other);
    EXPECT_EQ(Spelled(list), "12bce12");
    EXPECT_EQ(list.GetAt(foreign), nullptr);
    EXPECT_EQ(list.GetNext(foreign), nullptr);
    EXPECT_STREQ(other.GetAt(foreign), "1");

    list.RemoveAll();
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
}

TEST(LockedPtrList, IsFilledByTwoThreadsAndDeletesEveryElement)
{
    const auto counted = std::make_shared<int>();
    CLockedPtrList<std::shared_ptr<int>> list;
    const auto fill = [&] {
        for (int i = 0; i < 200; ++i)
            list.AddTail(std::make_unique<std::shared_ptr<int>>(counted).release());
    };
    std::thread other(fill);
    fill();
    other.join();
    EXPECT_TRUE(list.WaitUnlocked());
    EXPECT_EQ(list.GetCount(), 400);

    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(counted.use_count(), 1);
}

TEST(MutexLock, ShutsOutOtherThreadsAndReportsAnAbandonedMutex)
{
    CMutexLock mutex;
    {
        const CScopedLock held(&mutex);
        std::thread([&] { EXPECT_FALSE(mutex.Lock(0)); }).join();
    }
    std::thread([&] { EXPECT_TRUE(mutex.Lock(0)); }).join();
    EXPECT_FALSE(mutex.Lock());
}

} // namespace
} // namespace kelv
