// The platform-service set-up with url_open's spawns caught: each command line it would run is kept, none runs.
#pragma once

#include "Platform/PlatformFixture.h"

#include "MacCompat/MCWorkspace.h"

#include <string>
#include <vector>

class UrlOpenTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        MCWorkspace_SetSpawnHook(
            [this](const std::vector<std::string>& argv, std::string*)
            {
                m_spawned.push_back(argv);
                return 0;
            });
    }
    void TearDown() override
    {
        MCWorkspace_SetSpawnHook({});
        PlatformTest::TearDown();
    }
    std::vector<std::vector<std::string>> m_spawned;
};
