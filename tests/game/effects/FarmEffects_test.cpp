// The effects as the game makes them, on the shipped data: the plots' growth sparkles, the hose's jet,
// the new-item sparkles of the farm's announcements, the tool flying home and the burst of a level goal.

#include <gtest/gtest.h>

#include "game/play/cGameView.h"
#include "game/effects/cFlyText.h"
#include "engine/ui/cViewRegistry.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/cFlyEffect.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/effects/cSprinkleEffect.h"
#include "game/farm/cSprinkle.h"
#include "game/farm/cWaterSource.h"
#include "tests/game/farm/FarmFixture.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::ProgramRoad;

// Runs the effects inside a started farm game. Most tests note the number of live views first and
// compare it at the end, so an effect that is not deleted shows up as a difference.
class FarmEffects : public test::FarmTest
{
protected:
    void SetUp() override
    {
        FarmTest::SetUp();
        road.copyData("farm");
        seedGameRandom(1);
    }

    // The dynamic_cast also counts classes derived from Effect, and a prototype hanging under the
    // same parent is counted too. Callers therefore compare with an earlier count or know that the
    // parent starts with none.
    template <class Effect> static int countChildren(Engine::cView& parent)
    {
        int count = 0;
        parent.forEachChild([&](Engine::cView* child) { count += dynamic_cast<Effect*>(child) ? 1 : 0; });
        return count;
    }
    // Views alive, leaving out the HUD's flying money texts, which come and go with the scenario's gifts.
    static std::size_t liveViews()
    {
        std::size_t fly_texts = 0;
        // Without a game view there are no money texts to subtract, and the plain count of the
        // registry is returned.
        if (cGameView* view = cGameView::getInstance())
            view->forEachChild([&](Engine::cView* child) { fly_texts += dynamic_cast<cFlyText*>(child) ? 1 : 0; });
        return Engine::cViewRegistry::get().viewCount() - fly_texts;
    }
};

TEST_F(FarmEffects, ACropReachingAStageSparklesUntilThePlotDeletesItsSparkles)
{
    cFarm& scene = startFarm();
    // Wheat (crop 1) a moment before the end of its first stage (40 s in the shipped Game.xml).
    const int index = firstPlotOfStage(0);
    // A reference into the game's state, so the assignments below change the plot's live record
    // and not a copy.
    sFieldState& record = state().m_fields[static_cast<std::size_t>(index)];
    record.crop = 1;
    record.state = 0;
    record.water = 50.0f;
    record.fertiliser = 50.0f;
    record.water_use = 0.5f;
    record.fertiliser_use = 0.1f;
    // 0.05 seconds are left of the 40 second stage, so the sparkles are due well within the two
    // seconds waited for below.
    record.stage_timer = 39.95f;
    ASSERT_NE(scene.getGrowEffect(), nullptr);
    EXPECT_FALSE(scene.getGrowEffect()->isEmitting()) << "the prototype never runs";
    cFarmField& field = plot(index);
    ASSERT_TRUE(field.isOwned());
    // Counted before the sparkles exist but with the prototype already there, so the prototype
    // does not look like a leftover at the end.
    const std::size_t before = liveViews();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return field.getGrowEffect() != nullptr; }, 2.0f));
    cGrowEffect* sparkles = field.getGrowEffect();
    EXPECT_EQ(sparkles->getProduct(), 1);
    EXPECT_EQ(sparkles->getStage(), 0) << "the stage reached, counted from 0";
    // A second start while a burst is running must keep the same object; a new one would change
    // the pointer.
    field.startGrowEffect();
    EXPECT_EQ(field.getGrowEffect(), sparkles) << "one burst at a time";
    ProgramRoad::runSeconds(0.5f);
    EXPECT_GT(sparkles->getParticleCount(), 2u);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return field.getGrowEffect() == nullptr; }, 10.0f));
    // The plot lets go of its pointer first; one more frame gives the queued deletion time to
    // happen. From here on the old pointer is only looked up with exists and no longer followed.
    ProgramRoad::frame();
    EXPECT_FALSE(Engine::cView::exists(sparkles));
    EXPECT_EQ(liveViews(), before);
}

TEST_F(FarmEffects, AnInstalledSprinklerSpraysOnItsTimer)
{
    // The callback places the sprinkler in the state that the farm starts from. Its uid of 60 is
    // the number findArea is asked for below.
    startFarm(
        [](sGameState& s)
        {
            sPlacedObject sprinkler;
            sprinkler.uid = 60;
            sprinkler.kind = sPlacedObject::kSprinkle;
            sprinkler.position = Vector2(282.0f, 155.0f);
            sprinkler.paid = 1;
            s.getPlacedObjects().push_back(sprinkler);
        });
    auto* sprinkler = dynamic_cast<cSprinkle*>(farm().findArea(60));
    ASSERT_NE(sprinkler, nullptr);
    cSprinkleEffect* water = sprinkler->getWaterEffect();
    // The waits follow one whole cycle: spraying with more than five drops in the air, the spray
    // stopping, the last drop gone, and the spray starting again. Emission and drops are watched
    // apart because drops outlive the emission.
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return water->isEmitting() && water->getParticleCount() > 5; }, 12.0f));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !water->isEmitting(); }, 12.0f));
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return water->getParticleCount() == 0; }, 3.0f)) << "the drops land";
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return water->isEmitting(); }, 12.0f)) << "and it sprays again";
}

TEST_F(FarmEffects, TheHoseJetRunsWhileHosingAndItsDropsLandAfterItStops)
{
    cFarm& scene = startFarm();
    cHoseEffect* hose = scene.getHoseEffect();
    ASSERT_NE(hose, nullptr);
    EXPECT_FALSE(hose->isEmitting());
    // The hose effect exists before the jet starts, so it is part of this count, and only views
    // left behind by the jet could raise it.
    const std::size_t before = liveViews();
    scene.startHoseEffect(Vector2(90.0f, 300.0f), Vector2(100.0f, 300.0f), Vector2(300.0f, 260.0f), 1.0f);
    ProgramRoad::runSeconds(0.5f);
    const std::size_t flying = hose->getParticleCount();
    EXPECT_GT(flying, 5u);
    EXPECT_EQ(hose->getNozzlePoint(), Vector2(100.0f, 300.0f));
    // The update hands over two new points and a number but no target, so the target given at the
    // start has to survive it.
    scene.updateHoseEffect(Vector2(95.0f, 310.0f), Vector2(105.0f, 310.0f), 1.0f);
    EXPECT_EQ(hose->getTargetPoint(), Vector2(300.0f, 260.0f)) << "the target stays";
    game().setPause(true);
    // Read after the pause has begun, because drops may still come and go up to that moment. Half
    // a second of paused frames must then leave the number unchanged.
    const std::size_t held = hose->getParticleCount();
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(hose->getParticleCount(), held) << "the pause holds the jet still";
    EXPECT_FALSE(cWaterSource::getInstance()->isEnabled());
    game().setPause(false);
    EXPECT_TRUE(cWaterSource::getInstance()->isEnabled());
    scene.stopHoseEffect();
    // One frame after the stop some drops must still be flying; the wait that follows shows that
    // they run out and no new ones join them.
    ProgramRoad::frame();
    EXPECT_GT(hose->getParticleCount(), 0u) << "drops in the air fly on";
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return hose->getParticleCount() == 0; }, 5.0f));
    ProgramRoad::frame();
    EXPECT_EQ(liveViews(), before);
}

TEST_F(FarmEffects, ANewlyOfferedUpgradeSparklesOnceAndTheSparklesEndThemselves)
{
    cFarm& scene = startFarm();
    const std::size_t before = liveViews();
    // The mark is what asks for the sparkle. The first refresh makes the effect and sets the mark
    // back to 0, so the second refresh finds nothing to announce and the count stays at 1.
    state().m_new_marks[sGameState::kMarkWaterSourceUpgrade] = 1;
    scene.refreshAnnouncements();
    EXPECT_EQ(countChildren<cNewControlEffect>(scene), 1);
    EXPECT_EQ(state().m_new_marks[sGameState::kMarkWaterSourceUpgrade], 0) << "the mark is seen";
    scene.refreshAnnouncements();
    EXPECT_EQ(countChildren<cNewControlEffect>(scene), 1) << "once";
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return countChildren<cNewControlEffect>(scene) == 0; }, 10.0f));
    // An extra frame lets deletions finish before the views are counted.
    ProgramRoad::frame();
    EXPECT_EQ(liveViews(), before);
}

TEST_F(FarmEffects, TheCarriedSpadeFliesHomeWhenTheFarmerTakesSomethingElse)
{
    startFarm(
        [](sGameState& s)
        {
            sPlacedObject spade;
            spade.uid = 50;
            spade.kind = sPlacedObject::kSpade;
            spade.model = 1;
            spade.position = Vector2(120.0f, 460.0f);
            spade.paid = 1;
            s.getPlacedObjects().push_back(spade);
        });
    cFlyEffect* fly = cFlyEffect::getInstance();
    ASSERT_NE(fly, nullptr);
    // The state says that the farmer stands at (400, 300) carrying object 50, which is the spade's
    // uid. The flight needs this set before flyTo is called.
    state().m_carried_object = 50;
    state().m_job_kind = 3;
    state().m_person_position = Vector2(400.0f, 300.0f);
    // The argument names what the farmer turns to, not where the spade lands: the flight ends at
    // the spade's own place.
    fly->flyTo(cFarm::kWaterSourceId);
    EXPECT_EQ(fly->getLookIndex(), 2);
    ASSERT_TRUE(fly->isFlying());
    EXPECT_TRUE(fly->isVisible());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !fly->isFlying(); }, 5.0f));
    EXPECT_FALSE(fly->isVisible());
    // The farmer stands about 322 units from the spade's place at (120, 460), so ending within 30
    // of it cannot be mistaken for never having left.
    EXPECT_LT((fly->getPosition() - Vector2(120.0f, 460.0f)).length(), 30.0f);
}

TEST_F(FarmEffects, ADeliveryCountedAgainstAGoalBurstsAndTheBurstEndsItself)
{
    startFarm();
    cGame& g = game();
    ASSERT_NE(g.getAfterMowEffect(), nullptr);
    EXPECT_FALSE(g.getAfterMowEffect()->isEnabled()) << "the prototype stays disabled";
    sGameState& s = state();
    // Prepares an announced and accepted level with a goal of five pieces of product 2, so that
    // the single piece counted below belongs to an open goal.
    s.m_level_announced = 1;
    s.m_level_accepted = 1;
    s.m_level.tutorial_type = -1;
    s.m_level.tasks[0].product = 2;
    s.m_level.tasks[0].count = 5;
    // Taken as a base because the prototype may be among the game's children; what counts is that
    // exactly one effect is added.
    const int before = countChildren<cMowProductEffect>(g);
    g.countLevelProduct(2, 1);
    ASSERT_EQ(countChildren<cMowProductEffect>(g), before + 1);
    cMowProductEffect* burst = nullptr;
    g.forEachChild(
        [&](Engine::cView* child)
        {
            auto* effect = dynamic_cast<cMowProductEffect*>(child);
            // The prototype is of the same class, so it is left out by its address. If several
            // others were found, the last one visited would be kept.
            if (effect && effect != g.getAfterMowEffect())
                burst = effect;
        });
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(static_cast<int>(burst->getParticleCount()), burst->getAmount());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !Engine::cView::exists(burst); }, 10.0f));
    // The burst was a copy, so its end must leave the prototype in place for the next delivery.
    EXPECT_TRUE(Engine::cView::exists(g.getAfterMowEffect()));
}

} // namespace
