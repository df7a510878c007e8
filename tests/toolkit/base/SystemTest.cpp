// The scope helpers every layer leans on: a value given back and an update ended on every way out.
#include "toolkit/System.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ovrel::toolkit {
namespace {

TEST(Restore, TheOldValueComesBackWhetherTheScopeEndsOrFails)
{
    int depth = 1;
    {
        const TRestore nested(depth, depth + 1);
        EXPECT_EQ(depth, 2);
    }
    EXPECT_EQ(depth, 1);
    EXPECT_THROW(
        {
            const TRestore nested(depth, 5);
            throw std::runtime_error("body");
        },
        std::runtime_error);
    EXPECT_EQ(depth, 1);
}

// Counts its updates; the end of the outermost one runs a handler that may fail.
struct TUpdatable {
    int Updating = 0;
    int Ends = 0;
    bool FailAtEnd = false;
    void BeginUpdate() { ++Updating; }
    void EndUpdate()
    {
        --Updating;
        ++Ends;
        if (FailAtEnd)
            throw std::runtime_error("end");
    }
};

TEST(UpdateScope, AFailureAtTheEndOfTheUpdateReachesTheCaller)
{
    TUpdatable target;
    {
        const TUpdateScope update(target);
        EXPECT_EQ(target.Updating, 1);
    }
    EXPECT_EQ(target.Updating, 0);
    target.FailAtEnd = true;
    EXPECT_THROW({ const TUpdateScope update(target); }, std::runtime_error);
    EXPECT_EQ(target.Ends, 2);
    EXPECT_EQ(target.Updating, 0);
}

TEST(UpdateScope, ABodyThatFailsEndsTheUpdateAndItsOwnFailureGoesOn)
{
    for (const bool failAtEnd : {false, true}) {
        SCOPED_TRACE(failAtEnd);
        TUpdatable target;
        target.FailAtEnd = failAtEnd;
        std::string caught;
        try {
            const TUpdateScope update(target);
            throw std::runtime_error("body");
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        EXPECT_EQ(caught, "body");
        EXPECT_EQ(target.Ends, 1);
        EXPECT_EQ(target.Updating, 0);
    }
}

}  // namespace
}  // namespace ovrel::toolkit
