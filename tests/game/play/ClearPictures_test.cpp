// Pictures with clear parts stay clear where the player looks: the tool in the farmer's hand and the
// wares in the stall window's warehouse list. A view with neither picture nor mesh reaches the device as
// a quad of its bare colour, alpha-blended without a texture; such a quad over a tool or an icon is the
// white box a player sees behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/iGraphics.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/scenario/cGameplay.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::ProgramRoad;

struct sScreenRect
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

sScreenRect rectOf(const Engine::cControl& control)
{
    const Vector2 half = control.getSize() / 2.0f;
    const Vector2 centre = control.getPosition();
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

const platform::gpu::RecordingDevice& recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return dynamic_cast<const platform::gpu::RecordingDevice&>(graphics->getDevice());
}

// The untextured, alpha-blended, not fully clear quads of the next frame drawn that cross the rectangle,
// described for the failure message.
std::vector<std::string> bareQuadsOver(const sScreenRect& area)
{
    ProgramRoad::forgetDrawnFrames();
    // The game draws when a frame is due on its clock, not on every logic frame.
    const auto& draws = recordingDevice().draws();
    ProgramRoad::runUntil([&] { return !draws.empty(); }, 1.0f);
    EXPECT_FALSE(draws.empty()) << "nothing was drawn";
    std::vector<std::string> found;
    for (const auto& draw : draws)
    {
        if (draw.frame != draws.front().frame)
            continue;
        const platform::gpu::DrawState& state = draw.call.state;
        if (draw.call.texture != 0 || !state.blend || state.srcBlend != platform::gpu::BlendFactor::SrcAlpha)
            continue;
        for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
        {
            sScreenRect quad{draw.vertices[first].x, draw.vertices[first].y, draw.vertices[first].x,
                             draw.vertices[first].y};
            bool seen = false;
            for (std::size_t v = first; v < first + 4; ++v)
            {
                quad.left = std::min(quad.left, draw.vertices[v].x);
                quad.right = std::max(quad.right, draw.vertices[v].x);
                quad.top = std::min(quad.top, draw.vertices[v].y);
                quad.bottom = std::max(quad.bottom, draw.vertices[v].y);
                seen = seen || (draw.vertices[v].color >> 24) != 0;
            }
            const bool crosses = quad.left < area.right && quad.right > area.left && quad.top < area.bottom &&
                                 quad.bottom > area.top;
            if (!seen || !crosses)
                continue;
            std::ostringstream text;
            text << "(" << quad.left << "," << quad.top << ")-(" << quad.right << "," << quad.bottom << ") colour "
                 << std::hex << draw.vertices[first].color;
            found.push_back(text.str());
        }
    }
    return found;
}

std::string listed(const std::vector<std::string>& quads)
{
    std::string text;
    for (const std::string& quad : quads)
        text += "\n  " + quad;
    return text;
}

class ClearPictures : public test::PlayedGameTest<>
{
protected:
    static sGameState& state() { return *sGameState::instance(); }

    void startGame()
    {
        startProgram(road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
        ASSERT_TRUE(road.startGame());
        // The scenario's letters and windows stay out: the test plays the farm and the market itself.
        delete cGameplay::getInstance();
    }
};

TEST_F(ClearPictures, TheToolInTheFarmersHandHasNoBoxBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    sGameState& s = state();
    // The well gives the pot once a level is under way.
    s.m_level_accepted = 1;
    // He takes the pot from the well, then swaps it for the spade lying on the farm, then for the scythe.
    const struct
    {
        const char* tool;
        Engine::cControl* (*source)();
    } tools[] = {
        {"pot", []() -> Engine::cControl* { return cFarm::getInstance()->findArea(cFarm::kWaterSourceId); }},
        {"spade", []() -> Engine::cControl* { return state().findObject(sGameState::kStartSpadeUid).view; }},
        {"scythe", []() -> Engine::cControl* { return state().findObject(sGameState::kStartScytheUid).view; }},
    };
    for (const auto& tool : tools)
    {
        SCOPED_TRACE(tool.tool);
        Engine::cControl* source = tool.source();
        ASSERT_NE(source, nullptr);
        const std::int32_t before = s.m_job_kind;
        road.click(source);
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return s.m_job_kind != before && s.m_job_kind != 0; }))
            << "the farmer does not take it: job kind " << s.m_job_kind << ", tasks " << s.m_tasks.size()
            << ", worker state " << s.m_person_mode << ", carried " << s.m_carried_object;
        const cPerson& farmer = *cPerson::getInstance();
        sScreenRect around = rectOf(farmer);
        around.top -= farmer.getHeightOffset();
        around.bottom -= farmer.getHeightOffset();
        const std::vector<std::string> quads = bareQuadsOver(around);
        EXPECT_TRUE(quads.empty()) << "bare quads over the farmer:" << listed(quads);
    }
}

TEST_F(ClearPictures, TheWarehouseListOfTheStallWindowShowsItsWaresWithoutBoxes)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    sGameState& s = state();
    for (std::size_t product = 0; product < 6; ++product)
        s.m_products[product].stock = 10;
    cGameView::onMarketClick(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
    cMarket& market = *cMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f));
    cCounter* stall = market.getCounter(market.getPlayerCounter());
    ASSERT_NE(stall, nullptr);
    road.click(stall);
    cExchange& window = *cExchange::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return window.isFullyShown(); }, 5.0f))
        << "the stall window did not open";
    const std::vector<std::string> quads = bareQuadsOver({400.0f, 100.0f, 800.0f, 600.0f});
    EXPECT_TRUE(quads.empty()) << "bare quads over the warehouse list:" << listed(quads);
}

} // namespace
