#pragma once
// Small helpers for lists of pointers, sorting with a context and rounding up.

#include "toolkit/Lists.h"
#include "toolkit/System.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace ovrel::toolbars {

/// a / b rounded up, for a >= 0 and b > 0.
[[nodiscard]] int DivRoundUp(int a, int b);

using TListSortCompareWithContext = std::function<int(void* item1, void* item2, void* context)>;
/// Sorts in place; items that compare equal keep their order.
void SortListWithContext(toolkit::TList& list, const TListSortCompareWithContext& compare, void* context);

/// Appends item unless the list holds it; whether it was added.
template <class T> bool AddToList(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) != list.end())
        return false;
    list.push_back(item);
    return true;
}
/// As AddToList, at the front.
template <class T> bool AddToFrontOfList(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) != list.end())
        return false;
    list.insert(list.begin(), item);
    return true;
}
template <class T> void RemoveFromList(std::vector<T*>& list, const T* item) { std::erase(list, item); }

/// Same object and same member function.
template <class... A> [[nodiscard]] bool MethodsEqual(const toolkit::TEvent<A...>& a, const toolkit::TEvent<A...>& b)
{
    return a == b;
}

}  // namespace ovrel::toolbars
