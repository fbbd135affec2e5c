#pragma once

// What the saved-game tests share: a current profile ("Anna", id 00000001) over the in-memory file
// manager, so that "profiles/00000001.save" is the save; and the bytes the game writes for a state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"

namespace savetest
{

inline const std::string kSave = "profiles/00000001.save";
inline const std::string kBackup = kSave + ".bak";
inline const std::string kCorrupt = kSave + ".corrupt";

inline std::string bytesOf(const sGameState& state)
{
    cSaveWriter out;
    state.write(out);
    return std::string(out.bytes().begin(), out.bytes().end());
}

class SaveFixture : public ::testing::Test
{
protected:
    SaveFixture()
    {
        constants.set(L"game", L"profiles", L"Profiles");
        profile = std::make_unique<Engine::cProfile>(L"Anna");
        state.reset(true);
    }
    ~SaveFixture() override
    {
        profile.reset();
        Engine::cProfile::clearProperties();
        state.reset(true);
    }

    std::string save() const { return files.userContent(kSave); }

    test::FakeConstants constants;
    test::FakeFileManager files;
    Engine::cResourceManager resources;
    std::unique_ptr<Engine::cProfile> profile;
    sGameState& state = *sGameState::instance();
};

} // namespace savetest
