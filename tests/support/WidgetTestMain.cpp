// Entry of widget test programs: the application object exists before any
// fixture is constructed, so a test run on its own (as CTest runs each one)
// sees the same surroundings as a run of the whole program.

#include "tests/support/WidgetSandbox.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing_support::WidgetApp();
    return RUN_ALL_TESTS();
}
