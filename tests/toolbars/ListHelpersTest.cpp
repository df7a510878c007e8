// Rounding up, sorting with a context and lists that hold each item once.
#include "toolbars/ListHelpers.h"

#include "toolkit/Lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovrel::toolbars {
namespace {

// 7 / 3 is 2 remainder 1, so 3; 6 / 3 has no remainder, so 2; 0 gives 0; and 1 / 5 rounds up to 1.
TEST(Numbers, DivRoundUpRoundsOnlyARemainderUp)
{
    EXPECT_EQ(DivRoundUp(7, 3), 3);
    EXPECT_EQ(DivRoundUp(6, 3), 2);
    EXPECT_EQ(DivRoundUp(0, 5), 0);
    EXPECT_EQ(DivRoundUp(1, 5), 1);
}

TEST(Lists, SortWithContextPassesTheContextAndKeepsEqualItemsInOrder)
{
    struct Entry {
        int Key;
        char Name;
    };
    std::vector<Entry> entries{{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}, {1, 'e'}};
    toolkit::TList list;
    for (Entry& e : entries)
        list.Add(&e);
    // The comparison is multiplied by the context, so -1 sorts by key in descending order.
    int descending = -1;
    SortListWithContext(
        list,
        [](void* a, void* b, void* context) {
            const int direction = *static_cast<int*>(context);
            return direction * (static_cast<Entry*>(a)->Key - static_cast<Entry*>(b)->Key);
        },
        &descending);
    std::string order;
    for (int i = 0; i < list.GetCount(); ++i)
        order += static_cast<Entry*>(list.Get(i))->Name;
    // Keys 2,1,2,0,1 descending with ties in input order: a and c (2), b and e (1), d (0).
    EXPECT_EQ(order, "acbed");

    toolkit::TList single;
    single.Add(&entries[0]);
    int calls = 0;
    SortListWithContext(
        single, [](void*, void*, void* c) { return ++*static_cast<int*>(c), 0; }, &calls);
    // A one-item list is returned without calling the comparison.
    EXPECT_EQ(calls, 0);
}

TEST(Lists, AddAndRemoveKeepOneEntryPerItem)
{
    int a = 0;
    int b = 0;
    std::vector<int*> list;
    EXPECT_TRUE(AddToList(list, &a));
    EXPECT_FALSE(AddToList(list, &a));
    EXPECT_TRUE(AddToFrontOfList(list, &b));
    // Returns false because a is already in the list; a is not moved to the front.
    EXPECT_FALSE(AddToFrontOfList(list, &a));
    EXPECT_EQ(list, (std::vector<int*>{&b, &a}));
    RemoveFromList(list, &b);
    // Removing an item that is not in the list does nothing.
    RemoveFromList(list, &b);
    EXPECT_EQ(list, (std::vector<int*>{&a}));
}

}  // namespace
}  // namespace ovrel::toolbars
