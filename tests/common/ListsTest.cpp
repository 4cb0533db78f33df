// The pointer list, the bounded command queue (refusals, the limit, pushing
// in front, clearing) and the "hh:mm:ss" texts.
#include <gtest/gtest.h>

#include <memory>

#include "common/LinkedQueue.h"
#include "common/PtrList.h"
#include "common/TimeText.h"

// Each add returns 1; popping or reading either end of an empty list gives null, both before any
// add and after the last pop.
TEST(PtrList, AddPopBothEnds)
{
    int a = 1, b = 2, c = 3;
    PtrList list;
    EXPECT_EQ(list.PopHead(), nullptr);
    EXPECT_EQ(list.PopTail(), nullptr);
    EXPECT_EQ(list.AddTail(&b), 1);
    EXPECT_EQ(list.AddHead(&a), 1);
    EXPECT_EQ(list.AddTail(&c), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.PopHead(), &a);
    EXPECT_EQ(list.PopTail(), &c);
    EXPECT_EQ(list.PopTail(), &b);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
}

// With &a at the head and again at the tail, Remove drops only the head one, leaving b then a; a
// pointer that is not in the list and a null node both give 0.
TEST(PtrList, RemoveTakesOnlyTheFirstMatch)
{
    int a = 1, b = 2;
    PtrList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&a);
    EXPECT_EQ(list.Remove(&a), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Head()->data, &b);
    EXPECT_EQ(list.Tail()->data, &a);
    int other = 9;
    EXPECT_EQ(list.Remove(&other), 0);
    EXPECT_EQ(list.RemoveNode(nullptr), 0);
}

namespace {
std::unique_ptr<ServiceCommand> Command(int code)
{
    auto cmd = std::make_unique<ServiceCommand>();
    cmd->code = code;
    return cmd;
}
}  // namespace

// A new queue is disabled: Push returns 0 and leaves the command with the caller. Once enabled,
// Push takes it and empties the caller's pointer. An empty pointer is refused.
TEST(LinkedQueue, RefusesWhileDisabled)
{
    LinkedQueue queue;
    auto cmd = Command(1);
    EXPECT_EQ(queue.Push(cmd), 0);
    ASSERT_TRUE(cmd);  // stays with the caller
    queue.Enable();
    EXPECT_EQ(queue.Push(cmd), 1);
    EXPECT_FALSE(cmd);
    std::unique_ptr<ServiceCommand> none;
    EXPECT_EQ(queue.Push(none), 0);
}

// Twenty pushes fill the queue, the twenty-first returns 0 and stays with the caller, and Pop then
// gives code 0, the first one pushed.
TEST(LinkedQueue, BoundedToTwenty)
{
    LinkedQueue queue;
    queue.Enable();
    for (int i = 0; i < 20; ++i) {
        auto cmd = Command(i);
        ASSERT_EQ(queue.Push(cmd), 1);
    }
    auto extra = Command(99);
    EXPECT_EQ(queue.Push(extra), 0);
    EXPECT_TRUE(extra);
    EXPECT_EQ(queue.Count(), 20);
    EXPECT_EQ(queue.Pop()->code, 0);  // first in, first out
}

// PushFront puts command 2 ahead of the queued command 1. Clear also disables the queue, so a
// later Push refuses and a later PushFront drops its command.
TEST(LinkedQueue, PushFrontAndClear)
{
    LinkedQueue queue;
    queue.Enable();
    auto a = Command(1);
    queue.Push(a);
    queue.PushFront(Command(2));
    EXPECT_EQ(queue.Pop()->code, 2);
    queue.Clear();
    EXPECT_FALSE(queue.IsEnabled());
    EXPECT_EQ(queue.Count(), 0);
    auto b = Command(3);
    EXPECT_EQ(queue.Push(b), 0);
    queue.PushFront(Command(4));  // destroyed, not queued
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(FormatHms, Texts)
{
    // clang-format off
    struct Case { int seconds; const char* text; };
    // 3661 = 3600 + 60 + 1 gives 01:01:01; 360000 seconds are 100 hours, so the hours grow past
    // two digits; a negative count gives all zeros.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"},
                          Case{360000, "100:00:00"}, Case{-5, "00:00:00"}}) {
        // clang-format on
        EXPECT_EQ(FormatHms(c.seconds), c.text) << c.seconds;
    }
}
