/*
 * Rounds up integer division and sorts a list with a comparison that also receives a context
 * pointer.
 */
#include "toolbars/ListHelpers.h"

namespace ovrel::toolbars {

using namespace ovrel::toolkit;

// Example: 7 and 2 give 3 plus 1, so 4.
int DivRoundUp(int a, int b) { return a / b + (a % b != 0 ? 1 : 0); }

void SortListWithContext(TList& list, const TListSortCompareWithContext& compare, void* context)
{
    if (list.GetCount() < 2)
        return;
    list.Sort([&compare, context](void* a, void* b) { return compare(a, b, context); });
}

}  // namespace ovrel::toolbars
