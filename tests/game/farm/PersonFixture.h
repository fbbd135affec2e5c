#pragma once

// The shipped farm with its farmer: the farm fixture plus the farmer's layout and pictures.

#include "tests/game/farm/FarmFixture.h"

namespace test
{

class PersonTest : public FarmTest
{
protected:
    void SetUp() override
    {
        FarmTest::SetUp();
        with_farmer = true;
        for (const char* name : {"Person", "farm", "UI"})
            road.copyData(name);
    }

    static cPerson& person() { return *cPerson::getInstance(); }
};

} // namespace test
