// Words that say why a press on a greyed button did nothing stay readable for their whole rise, even
// where a tip comes beside them: the tip of the button pressed, or of a greyed neighbour the pointer
// moves on to. In every drawn frame of the rise nothing is drawn over the words' plate after it but the
// words themselves.

#include <gtest/gtest.h>

#include <string>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/RectF.h"
#include "engine/ui/cPicture.h"
#include "game/controls/cComplexButton.h"
#include "game/effects/cFlyText.h"
#include "game/play/cGameView.h"
#include "game/simulation/GameRules.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/ScreenPoints.h"

namespace words_over_tips
{

using test::ProgramRoad;

const platform::gpu::RecordingDevice* recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<const platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

// The words rising over the view, null when none do.
cFlyText* risingWords(Engine::cView& view)
{
    cFlyText* found = nullptr;
    view.forEachChild(
        [&](Engine::cView* child)
        {
            if (auto* words = dynamic_cast<cFlyText*>(child); words && !words->isFinished() && words->getAlpha() > 0.0f)
                found = words;
        });
    return found;
}

// In the latest drawn frame, the draws after the words' plate and their letters that cover part of the
// plate: none while the words stand readable over everything.
int drawsOverTheWords(const cFlyText& words)
{
    const platform::gpu::RecordingDevice* device = recordingDevice();
    const Engine::cPicture* plate = words.getIcon();
    if (!device || device->draws().empty() || !plate || !plate->getPicture())
        return -1;
    const platform::gpu::TextureId plate_texture = plate->getPicture()->getDeviceTexture();
    const Vector2 half = plate->getSize() / 2.0f;
    RectF plate_area = RectF::fromPoints(plate->getPosition() - half, plate->getPosition() + half);
    // A pixel's rounding at the plate's edge touches nothing.
    plate_area = RectF(plate_area.left + 1.0f, plate_area.top + 1.0f, plate_area.right - 1.0f, plate_area.bottom - 1.0f);
    const int frame = device->draws().back().frame;
    int after_plate = -1; // draws seen since the plate; the first is the words' letters
    int over = 0;
    for (const auto& draw : device->draws())
    {
        if (draw.frame != frame)
            continue;
        if (after_plate < 0)
        {
            if (draw.call.texture == plate_texture)
                after_plate = 0;
            continue;
        }
        if (after_plate++ == 0)
            continue;
        for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
        {
            RectF quad;
            if (test::visibleQuadBounds(draw.vertices, first, quad) && rectsIntersect(quad, plate_area))
                ++over;
        }
    }
    return after_plate < 0 ? -1 : over;
}

class WordsOverTips : public test::FarmTest
{
};

struct sTipBeside
{
    const char* name;
    // The greyed button pressed, and the one the pointer rests on after the press.
    const Engine::cButtonPrototype* (*pressed)();
    const Engine::cButtonPrototype* (*rested_on)();
    Engine::cView* (*words_parent)();
};

const Engine::cButtonPrototype* seedsButton()
{
    return cFarm::getInstance()->getSeedBuyButton();
}
const Engine::cButtonPrototype* toolsButton()
{
    return cFarm::getInstance()->getInstrumentBuyButton();
}
const Engine::cButtonPrototype* marketButton()
{
    return cGameView::getInstance()->getSceneButton(cGameView::MarketScene);
}
const Engine::cButtonPrototype* productionButton()
{
    return cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene);
}

const sTipBeside kTipsBeside[] = {
    {"the tools' tip over their own words", &toolsButton, &toolsButton, [] { return static_cast<Engine::cView*>(cFarm::getInstance()); }},
    {"the tools' tip beside the seeds' words", &seedsButton, &toolsButton, [] { return static_cast<Engine::cView*>(cFarm::getInstance()); }},
    {"the seeds' tip beside the tools' words", &toolsButton, &seedsButton, [] { return static_cast<Engine::cView*>(cFarm::getInstance()); }},
    {"production's tip beside the market's words", &marketButton, &productionButton, [] { return static_cast<Engine::cView*>(cGameView::getInstance()); }},
};

TEST_F(WordsOverTips, RefusalWordsStayReadableOverATipForTheirWholeRise)
{
    startFarm(
        [](sGameState& s)
        {
            s.m_seeds_flag = 1;
            s.m_tools_flag = 1;
            s.m_market_flag = 1;
            s.m_building_shop_flag = 1;
        });
    cGameView::getInstance()->refreshScene();
    for (const sTipBeside& row : kTipsBeside)
    {
        SCOPED_TRACE(row.name);
        const Engine::cButtonPrototype& pressed = *row.pressed();
        ASSERT_TRUE(pressed.isGreyed());
        // The pointer rests on the button until its tip shows, then presses it as a hand does.
        road.moveMouse(pressed.getPosition());
        ProgramRoad::runSeconds(1.0f);
        road.handClickAt(pressed.getPosition());
        road.moveMouse(row.rested_on()->getPosition());
        cFlyText* words = risingWords(*row.words_parent());
        ASSERT_NE(words, nullptr) << "the press is told why";
        const std::wstring said = words->getText();
        int frames = 0;
        for (; risingWords(*row.words_parent()) == words && frames < 1000; ++frames)
        {
            ProgramRoad::frame();
            if (risingWords(*row.words_parent()) != words)
                break;
            ASSERT_EQ(drawsOverTheWords(*words), 0) << "after " << frames << " frames something covers the words";
        }
        EXPECT_GT(frames, 120) << "the words rose for over two seconds";
        road.moveMouse(test::kRest);
        ProgramRoad::runSeconds(1.0f);
    }
}

} // namespace words_over_tips
