// The shipped layouts and texts, each at its font, as the screens show them: every line of text lies on
// the screen and inside its box (a button's caption on its button, any other text on its window's
// backdrop), no two lines run into each other, and a name of any length is shortened with an ellipsis to
// fit. Read from the drawn frame, the letters of the shops' cards, a seed package's tip, the stall
// window's shelves, the market square's price tags and name plates and the help's pages keep to the face
// of the picture they stand on, clear of its outline and of the pictures beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cMegaTextMoney.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cViewRegistry.h"
#include "game/controls/cComplexButton.h"
#include "game/play/cGameView.h"
#include "game/screens/cMainMenu.h"
#include "game/state/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cCustomerBaloon.h"
#include "game/economy/cMarket.h"
#include "game/economy/cWareButton.h"
#include "game/farm/cFarm.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/cSeedPackage.h"
#include "game/farm/cWareHouse.h"
#include "game/scenario/cGameplay.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cExchange.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/TradeSlots.h"
#include "game/economy/cShelfButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextMoney.h"
#include "game/screens/cHelp.h"
#include "tests/support/DrawnTextFaces.h"
#include "tests/support/GameWindows.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/SceneLayering.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TextExtent.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

using test::ProgramRoad;
using test::sScreenBox;
using test::TutorialLessons;

// As long as a player's name may be.
const std::wstring kLongName = L"Bartholomew Maximilian Feathers";

// The box a line must stay in: the button it is the caption of, else the screen's backdrop.
sScreenBox boxOf(const Engine::cTextLine& line, const sScreenBox& backdrop)
{
    for (const Engine::cView* at = line.getParent(); at; at = at->getParent())
        if (const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(at);
            button && button->getSize().x > 0.0f && button->getSize().y > 0.0f)
            return test::controlBox(*button);
    return backdrop;
}

// Every shown line of the screen that spills out of its box, one per line of the answer.
std::string textsOutOfTheirBoxes(const Engine::cView& screen)
{
    const std::vector<Engine::cView*> order = Engine::cViewRegistry::get().drawOrder();
    sScreenBox backdrop;
    float largest = 0.0f;
    for (Engine::cView* view : order)
        if (auto* control = dynamic_cast<Engine::cControl*>(view);
            control && control->isVisible() && test::isWithin(view, &screen) && !dynamic_cast<Engine::cTextLine*>(view))
            if (const Vector2 size = control->getSize(); size.x * size.y > largest)
            {
                largest = size.x * size.y;
                backdrop = test::controlBox(*control);
            }
    std::string spilled;
    for (Engine::cView* view : order)
    {
        auto* line = dynamic_cast<Engine::cTextLine*>(view);
        if (!line || !line->isVisible() || !test::isWithin(view, &screen) || line->getText().empty() ||
            line->getAlpha() <= 0.0f)
            continue;
        const sScreenBox text = test::textBox(*line);
        const sScreenBox box = boxOf(*line, backdrop);
        if (!box.holds(text, 2.0f) || !sScreenBox{0, 0, 800, 600}.holds(text, 0.0f))
        {
            std::ostringstream out;
            out << "  \"" << wideToNarrow(line->getText()) << "\" at " << text << " outside " << box << "\n";
            spilled += out.str();
        }
    }
    return spilled;
}

// Every two shown lines of the screen that run into each other, one pair per line of the answer.
std::string textsRunningIntoEachOther(const Engine::cView& screen)
{
    std::vector<Engine::cTextLine*> lines;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* line = dynamic_cast<Engine::cTextLine*>(view);
            line && line->isVisible() && test::isWithin(view, &screen) && !line->getText().empty() &&
            line->getAlpha() > 0.0f)
            lines.push_back(line);
    std::string touching;
    for (std::size_t first = 0; first < lines.size(); ++first)
        for (std::size_t second = first + 1; second < lines.size(); ++second)
            if (test::textBox(*lines[first]).overlaps(test::textBox(*lines[second])))
            {
                std::ostringstream out;
                out << "  \"" << wideToNarrow(lines[first]->getText()) << "\" at " << test::textBox(*lines[first])
                    << " and \"" << wideToNarrow(lines[second]->getText()) << "\" at "
                    << test::textBox(*lines[second]) << "\n";
                touching += out.str();
            }
    return touching;
}

// Every shown line of the screen that a picture drawn after it (over it) covers: its own coin, a product's
// picture, another widget. The pictures it stands on (its button, the backdrop) come before it;
// see-through sensors cover nothing.
std::string textsUnderPictures(const Engine::cView& screen)
{
    const std::vector<Engine::cView*> order = Engine::cViewRegistry::get().drawOrder();
    std::string covered;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        auto* line = dynamic_cast<Engine::cTextLine*>(order[i]);
        if (!line || !line->isVisible() || !test::isWithin(line, &screen) || line->getText().empty() ||
            line->getAlpha() <= 0.0f)
            continue;
        const sScreenBox text = test::textBox(*line);
        for (std::size_t j = i + 1; j < order.size(); ++j)
        {
            const auto* picture = dynamic_cast<const Engine::cControl*>(order[j]);
            if (!picture || dynamic_cast<const Engine::cTextLine*>(picture) || !picture->isVisible() ||
                !test::isWithin(picture, &screen) || test::isWithin(line, picture) ||
                picture->getAlpha() <= 0.0f || picture->getColor().a <= 0.0f ||
                !test::controlBox(*picture).overlaps(text))
                continue;
            std::ostringstream out;
            out << "  \"" << wideToNarrow(line->getText()) << "\" at " << text << " under "
                << test::describe(picture) << "\n";
            covered += out.str();
        }
    }
    return covered;
}

// Every two shown, enabled buttons of the screen of which one partly covers the other, one pair per line
// of the answer: the buttons of a card lie wholly on it, and any other button stands clear of it.
std::string buttonsPartlyOverEachOther(const Engine::cView& screen)
{
    std::vector<const Engine::cButtonPrototype*> buttons;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(view);
            button && button->isVisible() && button->isEnabled() && test::isWithin(view, &screen) &&
            button->getSize().x > 0.0f && button->getSize().y > 0.0f)
            buttons.push_back(button);
    std::string covering;
    for (std::size_t first = 0; first < buttons.size(); ++first)
        for (std::size_t second = first + 1; second < buttons.size(); ++second)
        {
            const Engine::cButtonPrototype* a = buttons[first];
            const Engine::cButtonPrototype* b = buttons[second];
            if (test::isWithin(a, b) || test::isWithin(b, a))
                continue;
            const sScreenBox box_a = test::controlBox(*a);
            const sScreenBox box_b = test::controlBox(*b);
            if (!box_a.overlaps(box_b) || box_a.holds(box_b, 0.5f) || box_b.holds(box_a, 0.5f))
                continue;
            std::ostringstream out;
            out << "  " << test::describe(a) << " " << box_a << " and " << test::describe(b) << " " << box_b << "\n";
            covering += out.str();
        }
    return covering;
}

// The awards earned on the way answered as the player does, until none shows.
void answerAwards(ProgramRoad& road)
{
    ProgramRoad::runSeconds(1.0f);
    ProgramRoad::runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return !cAwards::getInstance();
        },
        20.0f);
}

// The scene shown through its HUD button, once it has slid in.
void showScene(ProgramRoad& road, int scene)
{
    cGameView& hud = *cGameView::getInstance();
    hud.refreshScene();
    road.click(hud.getSceneButton(scene));
    Engine::cView* shown = scene == cGameView::FarmScene ? static_cast<Engine::cView*>(cFarm::getInstance())
                                                         : static_cast<Engine::cView*>(cMarket::getInstance());
    const auto* sliding = dynamic_cast<const Engine::cMovableBack*>(shown);
    ProgramRoad::runUntil([&] { return shown->isVisible() && !(sliding && sliding->isMoving()); }, 10.0f);
    answerAwards(road);
}

class TextsFit : public test::PlayedGameTest<>
{
protected:
    // A new player's game with its scenario stopped, so that nothing comes while the screens are read.
    void startStillGame(const std::wstring& player = L"Anna")
    {
        startProgram(road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(player), nullptr);
        ASSERT_TRUE(road.startGame());
        delete cGameplay::getInstance();
    }
};

TEST_F(TextsFit, TheFarmsShopCaptionsStandApartWhileTheShopsAreLocked)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    const cFarm& farm = *cFarm::getInstance();
    ASSERT_TRUE(farm.isVisible());
    EXPECT_EQ(wideToNarrow(farm.getSeedText()->getText()), "Seeds soon");
    EXPECT_EQ(wideToNarrow(farm.getInstrumentText()->getText()), "Tools soon");
    EXPECT_EQ(textsRunningIntoEachOther(farm), "");
}

TEST_F(TextsFit, ALongPlayerNameIsShortenedOnTheMenuPanel)
{
    startProgram(road.params());
    cMainMenu* menu = ProgramRoad::createFirstPlayer(kLongName);
    ASSERT_NE(menu, nullptr);
    ProgramRoad::frame();
    Engine::cTextLine& name = *menu->getUserName();
    EXPECT_NE(name.getText(), kLongName);
    ASSERT_FALSE(name.getText().empty());
    EXPECT_EQ(name.getText().back(), L'\x2026') << "ends with an ellipsis: " << wideToNarrow(name.getText());
    EXPECT_EQ(kLongName.rfind(name.getText().substr(0, name.getText().size() - 1), 0), 0u) << "keeps the beginning";
    EXPECT_EQ(menu->getShownPlayer(), kLongName);
    EXPECT_EQ(textsOutOfTheirBoxes(*menu), "");
}

// A contract customer at the market's contract place, her view made: the record given, standing there.
cCustomer* placeContractCustomer(cMarket& market, sCustomerState task)
{
    constexpr std::int32_t kContractPlace = 23;
    task.is_task = 1;
    task.state = sCustomerState::kAtContractPlace;
    task.waypoint = task.goal = kContractPlace;
    task.position = market.getWayPoint(kContractPlace).pos;
    sGameState& state = *sGameState::instance();
    state.m_customers.push_back(task);
    market.restoreCustomerView(state.m_customers.back());
    return market.findCustomerView(task.id);
}

// A contract offered and then running: the product's picture leaves the heading "Wanted" in sight and
// each coin the sum beside it; a picture moved onto a heading is seen.
TEST_F(TextsFit, TheContractWindowsPicturesLeaveTheirTextsInSight)
{
    ASSERT_NO_FATAL_FAILURE(startStillGame());
    sGameState& state = *sGameState::instance();
    state.m_market_flag = 0;
    cGameView::getInstance()->refreshScene();
    cGameView::onMarketClick(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
    cMarket& market = *cMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f));

    sCustomerState task;
    task.id = 77;
    task.product = 1;
    task.task_count = 12;
    task.task_price = 150;
    task.offer_time = task.offer_timer = 60.0f;
    task.total_time = task.time_left = 600.0f;
    cCustomer* customer = placeContractCustomer(market, task);
    ASSERT_NE(customer, nullptr);

    for (const bool accepted : {false, true})
    {
        SCOPED_TRACE(accepted ? "delivery" : "offer");
        state.findCustomerOrNull(77)->accepted = accepted ? 1 : 0;
        market.openContractDialog(*customer);
        Engine::cView* window = accepted ? static_cast<Engine::cView*>(market.getDeliveryDialog())
                                         : static_cast<Engine::cView*>(market.getOfferDialog());
        ASSERT_TRUE(window->isVisible());
        test::waitUntilOpen(window);
        EXPECT_EQ(textsUnderPictures(*window), "");
        EXPECT_EQ(textsRunningIntoEachOther(*window), "");
        EXPECT_EQ(textsOutOfTheirBoxes(*window), "");
        test::closeGameWindow(window);
    }

    // The planted fault: the product's picture back over the heading.
    cAddLevelInfo& offer = *market.getOfferDialog();
    state.findCustomerOrNull(77)->accepted = 0;
    market.openContractDialog(*customer);
    ASSERT_TRUE(offer.isVisible());
    test::waitUntilOpen(&offer);
    const std::string clear = textsUnderPictures(offer);
    offer.getIcon()->setPosition(Vector2(362.0f, 212.0f));
    EXPECT_NE(textsUnderPictures(offer).find("Wanted"), std::string::npos) << clear;
    test::closeGameWindow(&offer);
}

// The contract lesson's offer, opened with a click on the customer's sign, says in its own words that the
// farm fills the stock up to what is asked: every letter of that note lies on the dialog's face, and the
// note laid out in one line, as wide as its words, is seen to run out of the dialog.
TEST_F(TextsFit, TheContractLessonsOfferHoldsItsNoteWithinTheDialog)
{
    test::switchTutorialOnIn(road.dataFolder());
    ASSERT_NO_FATAL_FAILURE(startStillGame());
    // The lessons up to the contract's offer are done, and no bubble stands over the square.
    TutorialLessons::markStepsDone(0, kAcceptStep);
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    ASSERT_TRUE(tutorial.isEnabled());
    sGameState& state = *sGameState::instance();
    state.m_market_flag = 0;
    showScene(road, cGameView::MarketScene);
    if (const int showing = tutorial.getCurrentStep(); showing >= 0)
        tutorial.closeStep(showing);
    cMarket& market = *cMarket::getInstance();

    // The lesson's own contract, with none of its grass in the warehouse.
    sCustomerState task;
    task.id = 78;
    task.product = 0;
    task.task_count = 15;
    task.task_price = 10;
    task.total_time = task.time_left = 3540.0f;
    task.offer_time = task.offer_timer = 0.0f;
    cCustomer* customer = placeContractCustomer(market, task);
    ASSERT_NE(customer, nullptr);
    cWareHouse::getInstance()->setStock(0, 0);
    ProgramRoad::frame();
    road.click(customer->getTaskSign());
    cAddLevelInfo& offer = *market.getOfferDialog();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return offer.isVisible(); }, 3.0f));
    test::waitUntilOpen(&offer);
    road.moveMouse(Vector2(400.0f, 590.0f));
    ProgramRoad::runSeconds(0.5f);

    Engine::cMultilineText& note = *offer.getGiftNote();
    ASSERT_TRUE(note.isVisible());
    EXPECT_EQ(wideToNarrow(note.getText()), "Accept: the farm fills your stock of Grass up to 15.");
    EXPECT_EQ(test::textsOffTheirFaces(offer), "");
    EXPECT_EQ(textsOutOfTheirBoxes(offer), "");
    EXPECT_EQ(textsRunningIntoEachOther(offer), "");

    // The planted fault: the note in one line at the size of the dialog's other texts.
    const float size = note.getMultiplier();
    note.setWrapText(false);
    note.setMultiplier(1.0f);
    note.relayout();
    ProgramRoad::frame();
    EXPECT_NE(test::textsOffTheirFaces(offer).find("\"Accept: the farm"), std::string::npos);
    EXPECT_NE(textsOutOfTheirBoxes(offer).find("\"Accept: the farm"), std::string::npos);
    note.setWrapText(true);
    note.setMultiplier(size);
    note.relayout();
    test::closeGameWindow(&offer);
}

TEST_F(TextsFit, EveryWindowOfTheGameHoldsItsTextsAndTheStallPlateItsOwnersName)
{
    ASSERT_NO_FATAL_FAILURE(startStillGame(kLongName));
    sGameState::instance()->m_market_flag = 0;
    cGameView::getInstance()->refreshScene();
    cGameView::onMarketClick(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
    cMarket& market = *cMarket::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f));

    // The player's own stall carries the player's name on its plate.
    cCounter& stall = *market.getCounter(0);
    Engine::cTextLine& plate_name = *stall.getNameLine()->getCaption();
    EXPECT_EQ(stall.getNameText(), kLongName);
    EXPECT_NE(plate_name.getText(), kLongName);
    EXPECT_TRUE(test::controlBox(*stall.getNameLine()).holds(test::textBox(plate_name), 0.5f))
        << test::textBox(plate_name) << " on " << test::controlBox(*stall.getNameLine());

    for (const test::sWindowCase& window_case : test::kGameWindows)
    {
        SCOPED_TRACE(window_case.name);
        // A farm window opens over the farm alone: over the market it would show nothing to read.
        if (window_case.farm_only)
            showScene(road, cGameView::FarmScene);
        Engine::cView* window = window_case.open(road);
        ASSERT_NE(window, nullptr);
        test::waitUntilOpen(window);
        EXPECT_EQ(textsOutOfTheirBoxes(*window), "");
        EXPECT_EQ(textsRunningIntoEachOther(*window), "");
        test::closeGameWindow(window);
    }
}

// The shown customers' balloons that run into each other or leave the screen below the HUD's bar, one per
// line of the answer.
std::string balloonsOutOfPlace(const cMarket& market)
{
    // The HUD's top bar covers the screen's first 56 units.
    const sScreenBox seen{0.0f, 56.0f, 800.0f, 600.0f};
    std::vector<const cCustomer*> shown;
    for (const cCustomer* customer : market.getCustomerViews())
        if (customer->getBaloon()->isVisible())
            shown.push_back(customer);
    std::ostringstream out;
    for (std::size_t a = 0; a < shown.size(); ++a)
    {
        const RectF rect = shown[a]->baloonBox();
        const sScreenBox box{rect.left, rect.top, rect.right, rect.bottom};
        if (!seen.holds(box, 0.0f))
            out << "  the balloon of customer " << shown[a]->getId() << " at " << box << " leaves the screen\n";
        for (std::size_t b = a + 1; b < shown.size(); ++b)
        {
            const RectF other = shown[b]->baloonBox();
            if (box.overlaps(sScreenBox{other.left, other.top, other.right, other.bottom}))
                out << "  the balloons of customers " << shown[a]->getId() << " and " << shown[b]->getId()
                    << " overlap\n";
        }
    }
    return out.str();
}

// A busy square: five customers leaving a stall of the upper row together, each with what he bought or
// not, three more coming in at the square's left edge with the most they pay, and a contract customer
// among them. Their balloons stand apart from each other inside the screen, and every price on them lies
// on its own balloon; put back over their figures, the balloons are seen to pile up and leave the screen.
TEST_F(TextsFit, CustomersBalloonsStandApartInsideTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(startStillGame());
    sGameState& state = *sGameState::instance();
    state.m_market_flag = 0;
    showScene(road, cGameView::MarketScene);
    cMarket& market = *cMarket::getInstance();
    cGame::getInstance()->setPause(true);

    std::int32_t upper = 0;
    for (std::int32_t c = 1; c < static_cast<std::int32_t>(kCounterCount); ++c)
        if (market.getCounter(c)->getPosition().y < market.getCounter(upper)->getPosition().y)
            upper = c;
    const std::int32_t stall = market.findCounterWayPoint(upper);
    std::int32_t edge = 0;
    for (std::int32_t point = 1; point < market.getWayPointCount(); ++point)
        if (market.getWayPoint(point).spawn && market.getWayPoint(point).pos.x < market.getWayPoint(edge).pos.x)
            edge = point;
    const auto add = [&](std::int32_t id, std::int32_t state_now, std::int32_t at, const Vector2& shift)
    {
        sCustomerState customer;
        customer.id = id;
        customer.type = id % sCustomerState::kTypeCount;
        customer.product = id % 4;
        customer.waypoint = customer.goal = at;
        customer.state = state_now;
        customer.served = id % 2;
        customer.total_time = 45.0f;
        customer.time_left = 30.0f;
        customer.position = market.getWayPoint(at).pos + shift;
        state.m_customers.push_back(customer);
        ASSERT_TRUE(market.restoreCustomerView(state.m_customers.back()));
    };
    for (std::int32_t i = 0; i < 5; ++i)
        add(40 + i, sCustomerState::kWalkingOut, stall, Vector2(static_cast<float>(i % 3) * 3.0f, i * 1.0f));
    for (std::int32_t i = 0; i < 3; ++i)
        add(50 + i, sCustomerState::kWalking, edge, Vector2(static_cast<float>(i) * 4.0f, i * 2.0f));
    sCustomerState task;
    task.id = 60;
    task.task_count = 3;
    task.task_price = 20;
    task.total_time = task.time_left = 600.0f;
    task.offer_time = task.offer_timer = 60.0f;
    ASSERT_NE(placeContractCustomer(market, task), nullptr);
    ProgramRoad::runSeconds(0.2f);

    EXPECT_EQ(balloonsOutOfPlace(market), "");
    EXPECT_EQ(test::textsOffTheirFaces(market), "");

    // The planted fault: every balloon back over its figure.
    for (cCustomer* customer : market.getCustomerViews())
        customer->setBaloonOffset(Vector2());
    const std::string piled = balloonsOutOfPlace(market);
    EXPECT_NE(piled.find("the balloons of customers 40 and 41 overlap"), std::string::npos) << piled;
    EXPECT_NE(piled.find("leaves the screen"), std::string::npos) << piled;
    cGame::getInstance()->setPause(false);
}

// The HUD's figures at their largest stay inside their frames: the money on its plate beside its coin,
// the warehouse's "used/capacity" inside the button's outline, the level on its badge.
TEST_F(TextsFit, TheHudsFiguresFitTheirFramesAtTheirLargest)
{
    ASSERT_NO_FATAL_FAILURE(startStillGame());
    cGameView& hud = *cGameView::getInstance();
    sGameState& state = *sGameState::instance();
    cWareHouse& warehouse = *cWareHouse::getInstance();
    // The frames' outlines are drawn 3 units thick inside their pictures.
    constexpr float kOutline = 3.0f;
    const auto inside = [](const sScreenBox& frame, float inset) {
        return sScreenBox{frame.left + inset, frame.top + inset, frame.right - inset, frame.bottom - inset};
    };

    for (const std::int32_t money : {99999, 999999, 999999999, std::numeric_limits<std::int32_t>::max()})
    {
        state.setMoney(money, false);
        hud.refreshMoney();
        Engine::cTextLine& text = *hud.getMoneyText();
        SCOPED_TRACE(wideToNarrow(text.getText()));
        const sScreenBox plate = inside(test::controlBox(*hud.getMoneyHelpButton()), kOutline);
        EXPECT_TRUE(plate.holds(test::textBox(text), 0.5f)) << test::textBox(text) << " in " << plate;
        text.forEachChild(
            [&](Engine::cView* child)
            {
                if (const auto* coin = dynamic_cast<const Engine::cControl*>(child);
                    coin && coin->isVisible())
                {
                    EXPECT_FALSE(test::controlBox(*coin).overlaps(test::textBox(text))) << "the coin";
                }
            });
    }

    // The warehouse full at each of its levels, and 999 of 999.
    Engine::cTextLine& count = *hud.getWareButton()->getCountText();
    const sScreenBox frame = inside(test::controlBox(*hud.getWareButton()), kOutline);
    for (std::int32_t level = 0; level < warehouse.getLevelCount(); ++level)
    {
        for (sProductState& product : state.m_products)
            product.stock = 0;
        warehouse.setLevel(level, false);
        state.m_products[0].stock = warehouse.getCapacity();
        hud.refreshWareButton();
        SCOPED_TRACE(wideToNarrow(count.getText()));
        EXPECT_TRUE(frame.holds(test::textBox(count), 0.5f)) << test::textBox(count) << " in " << frame;
    }
    count.setText(L"999/999");
    EXPECT_TRUE(frame.holds(test::textBox(count), 0.5f)) << test::textBox(count) << " in " << frame;

    // The level on its badge at the last level of the longest ladder.
    const std::size_t levels = std::max({cGame::getInstance()->getFarmLevels().size(),
                                         cGame::getInstance()->getMarketLevels().size(),
                                         cGame::getInstance()->getManufactureLevels().size()});
    Engine::cTextLine& level = *hud.getExperienceLevelText();
    level.setText(std::to_wstring(levels + 1));
    const sScreenBox plate = test::controlBox(*hud.getExperiencePlate());
    EXPECT_TRUE(plate.holds(test::textBox(level), 0.5f)) << test::textBox(level) << " in " << plate;
}

// A screen in the state that shows the texts read, the line a planted fault moves onto the top edge of
// its box, and a picture (its coin) that another planted fault moves over the line's first letter.
struct sFaceShown
{
    Engine::cView* screen = nullptr;
    Engine::cTextLine* planted = nullptr;
    const Engine::cControl* box = nullptr;
    Engine::cControl* cover = nullptr;
};

struct sFaceCase
{
    const char* name;
    sFaceShown (*show)(ProgramRoad& road);
};

Engine::cTextLine* firstLine(const Engine::cMultilineText* text)
{
    return text && !text->getLines().empty() ? text->getLines().front() : nullptr;
}

// The seed shop on the farm, open to the seeds of the farm's level, with money for every one.
cSeedMarket& openSeedShop(ProgramRoad& road)
{
    showScene(road, cGameView::FarmScene);
    sGameState& state = *sGameState::instance();
    state.m_seeds_flag = 0;
    state.setMoney(5000, false);
    cFarm& farm = *cFarm::getInstance();
    farm.refreshAnnouncements();
    answerAwards(road);
    road.click(farm.getSeedBuyButton());
    cSeedMarket& shop = *cSeedMarket::getInstance();
    ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f);
    road.moveMouse(Vector2(400.0f, 590.0f));
    ProgramRoad::runSeconds(1.0f);
    return shop;
}

const sFaceCase kFaceCases[] = {
    {"seed shop, the cards",
     [](ProgramRoad& road)
     {
         cSeedMarket& shop = openSeedShop(road);
         return sFaceShown{&shop, firstLine(shop.getSlot(0).text), shop.getSlot(0).substrate,
                           shop.getSlot(0).price_text->getCoin()};
     }},
    {"seed package held, its tip",
     [](ProgramRoad& road)
     {
         cSeedMarket& shop = openSeedShop(road);
         road.click(shop.getSlot(0).substrate);
         // The package follows the cursor; resting on it brings up its tip.
         for (const float x : {330.0f, 334.0f, 338.0f})
         {
             road.moveMouse(Vector2(x, 470.0f));
             ProgramRoad::runSeconds(0.2f);
         }
         ProgramRoad::runSeconds(1.5f);
         auto* package = dynamic_cast<cSeedPackage*>(getDraggedInstrument());
         if (!package)
             return sFaceShown{};
         Engine::cTextLine* seeds = nullptr;
         for (Engine::cControl* part : package->getTipParts())
             if (auto* line = dynamic_cast<Engine::cTextLine*>(part); line && !seeds)
                 seeds = line;
         return sFaceShown{package, seeds, package->getTipBack()};
     }},
    {"seed package lying, its tip",
     [](ProgramRoad& road)
     {
         auto* package = dynamic_cast<cSeedPackage*>(getDraggedInstrument());
         if (!package)
             return sFaceShown{};
         road.clickAt(Vector2(338.0f, 470.0f));
         ProgramRoad::runSeconds(0.5f);
         road.moveMouse(Vector2(400.0f, 590.0f));
         ProgramRoad::runSeconds(0.5f);
         road.moveMouse(package->getPosition());
         ProgramRoad::runSeconds(package->getWaitTime() + package->getTipsAlphaChangeTime() + 0.5f);
         Engine::cTextLine* name = nullptr;
         for (Engine::cControl* part : package->getTipParts())
             if (auto* line = dynamic_cast<Engine::cTextLine*>(part))
                 name = line;
         return sFaceShown{package, name, package->getTipBack()};
     }},
    {"building shop, every card",
     [](ProgramRoad& road)
     {
         // Every building on show, the ones held back by their chains saying what they wait for.
         sGameState::instance()->m_manufacture_experience = 10000000;
         cBuildingMarket& shop = *cBuildingMarket::getInstance();
         shop.open();
         ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f);
         road.moveMouse(Vector2(400.0f, 590.0f));
         ProgramRoad::runSeconds(1.0f);
         for (int type = 0; type < cBuildingMarket::getListedTypeCount(); ++type)
             if (const sBuildingShopSlot& slot = shop.getSlot(type); slot.note && slot.note->isVisible())
                 return sFaceShown{&shop, firstLine(slot.note), slot.substrate};
         return sFaceShown{&shop, nullptr, nullptr};
     }},
    {"stall window, the shelves",
     [](ProgramRoad& road)
     {
         sGameState& state = *sGameState::instance();
         state.m_market_flag = 0;
         for (std::size_t product : {1u, 2u})
             state.m_products[product].stock = 20;
         showScene(road, cGameView::MarketScene);
         cMarket& market = *cMarket::getInstance();
         road.click(market.getCounter(0));
         cExchange& window = *market.getStallWindow();
         test::waitUntilOpen(&window);
         // Two shelves stocked a unit a click, the first full, at the highest price the arrows reach.
         for (std::size_t ware = 0; ware < 2; ++ware)
             for (int click = 0; click < (ware == 0 ? 10 : 4); ++click)
             {
                 road.click(window.getWareSlot(ware).sensor);
                 ProgramRoad::runSeconds(0.4f);
             }
         for (int click = 0; click < 3 && window.getShelfSlot(0).price_up->isClickable(); ++click)
         {
             road.click(window.getShelfSlot(0).price_up);
             ProgramRoad::runSeconds(0.6f);
         }
         road.moveMouse(Vector2(400.0f, 590.0f));
         ProgramRoad::runSeconds(1.0f);
         return sFaceShown{&window, window.getShelfSlot(0).price, window.getShelfSlot(0).button,
                           window.getShelfSlot(0).price->getCoin()};
     }},
    {"market square, the neighbours' tags",
     [](ProgramRoad& road)
     {
         showScene(road, cGameView::MarketScene);
         cMarket& market = *cMarket::getInstance();
         road.moveMouse(Vector2(400.0f, 590.0f));
         ProgramRoad::runSeconds(0.5f);
         // Every text of the square is read, the neighbours' names on their plates too; the faults are
         // planted on the first priced shelf of a neighbour's stall.
         for (std::size_t i = 0; i < kCounterCount; ++i)
         {
             cCounter& counter = *market.getCounter(static_cast<std::int32_t>(i));
             if (counter.getState().owner != sCounterState::kCompetitor)
                 continue;
             const cCounter::sStageLayout& stage =
                 counter.getStageLayout(static_cast<std::size_t>(std::max(counter.getState().stage, 0)));
             for (const cCounter::sShelfView& shelf : stage.shelves)
                 if (shelf.price_tag && shelf.price_tag->isVisible() && !shelf.price_tag->getText().empty())
                     return sFaceShown{&market, shelf.price_tag, shelf.setka, shelf.price_tag->getCoin()};
         }
         return sFaceShown{&market, nullptr, nullptr};
     }},
    {"help, the market's page",
     [](ProgramRoad& road)
     {
         cHelp* help = dynamic_cast<cHelp*>(test::fromGameMenu<cHelp>(road, cGameMenu::Help));
         if (!help)
             return sFaceShown{};
         road.click(help->getNextButton());
         ProgramRoad::runSeconds(1.0f);
         road.moveMouse(Vector2(400.0f, 590.0f));
         ProgramRoad::runSeconds(0.5f);
         const cHelp::sPage* page = help->getPage(static_cast<std::size_t>(help->getCurrentPage()));
         if (!page || page->texts.size() < 2 || page->pictures.empty())
             return sFaceShown{help, nullptr, nullptr};
         return sFaceShown{help, firstLine(page->texts[1]), page->pictures[0]};
     }},
    {"seed shop, every seed new",
     [](ProgramRoad& road)
     {
         // Every seed on show with its "new" badge: the longest name too, and each badge beside its name.
         sGameState& state = *sGameState::instance();
         state.m_farm_experience = 10000000;
         for (std::size_t seed = 0; seed < cSeedMarket::kListedCount; ++seed)
             state.m_new_marks[sGameState::kMarkSeeds + seed] = 1;
         cSeedMarket& shop = openSeedShop(road);
         std::size_t longest = 0;
         for (std::size_t slot = 0; slot < cSeedMarket::kListedCount; ++slot)
             if (shop.getSlot(slot).text->getText().size() > shop.getSlot(longest).text->getText().size())
                 longest = slot;
         const cSeedMarket::sSeedSlot& card = shop.getSlot(longest);
         if (!card.new_pic->isVisible())
             return sFaceShown{&shop, nullptr, nullptr};
         return sFaceShown{&shop, firstLine(card.text), card.substrate, card.new_pic};
     }},
    {"tool shop, every scythe new",
     [](ProgramRoad& road)
     {
         showScene(road, cGameView::FarmScene);
         sGameState& state = *sGameState::instance();
         state.m_tools_flag = 0;
         state.m_farm_experience = 10000000;
         state.setMoney(100000, false);
         for (std::size_t model = 1; model < 4; ++model)
             state.m_new_marks[sGameState::kMarkScythes + model] = 1;
         cFarm& farm = *cFarm::getInstance();
         farm.refreshAnnouncements();
         answerAwards(road);
         road.click(farm.getInstrumentBuyButton());
         cInstrumentMarket& shop = *cInstrumentMarket::getInstance();
         ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 5.0f);
         road.moveMouse(Vector2(400.0f, 590.0f));
         ProgramRoad::runSeconds(1.0f);
         for (const cInstrumentMarket::sShopSlot& card : shop.getPage(cInstrumentMarket::ScythePage).slots)
             if (card.new_pic && card.new_pic->isVisible())
                 return sFaceShown{&shop, card.text, card.substrate, card.new_pic};
         return sFaceShown{&shop, nullptr, nullptr};
     }},
};

// Read from the drawn frame, every text of these screens keeps to the face of its box, clear of its
// outline; a line moved onto its box's top edge is seen.
TEST_F(TextsFit, EachTextKeepsToTheFaceOfItsBoxWhereTheGameShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(startStillGame());
    for (const sFaceCase& face_case : kFaceCases)
    {
        SCOPED_TRACE(face_case.name);
        const sFaceShown shown = face_case.show(road);
        ASSERT_NE(shown.screen, nullptr);
        ASSERT_TRUE(shown.screen->isVisible());
        EXPECT_EQ(test::textsOffTheirFaces(*shown.screen), "");

        // The planted fault: the line straddles its box's top edge.
        ASSERT_NE(shown.planted, nullptr);
        ASSERT_NE(shown.box, nullptr);
        const Vector2 place = shown.planted->getPosition();
        shown.planted->setPosition(Vector2(place.x, test::controlBox(*shown.box).top + 1.0f));
        EXPECT_NE(test::textsOffTheirFaces(*shown.screen).find("\"" + wideToNarrow(shown.planted->getText()) + "\""),
                  std::string::npos);
        shown.planted->setPosition(place);
        if (shown.cover)
        {
            const test::sScreenBox text = test::textBox(*shown.planted);
            const Vector2 at = shown.cover->getPosition();
            shown.cover->setPosition(Vector2(text.left + 4.0f, (text.top + text.bottom) / 2.0f));
            EXPECT_NE(test::textsOffTheirFaces(*shown.screen).find("under the picture"), std::string::npos);
            shown.cover->setPosition(at);
        }
        // A package lies on the farm and the market square is a scene: neither is a window to close.
        if (dynamic_cast<cSeedPackage*>(shown.screen) == nullptr && dynamic_cast<cMarket*>(shown.screen) == nullptr)
            test::closeGameWindow(shown.screen);
    }
}

// Every window with all it can show (every building, tool and seed of a farm far on, and money for all):
// no button stands partly over another, so a click meant for a card never lands on the window's Close;
// the tool shop's Close moved onto its last scythe is seen.
TEST_F(TextsFit, NoButtonOfAWindowPartlyCoversAnother)
{
    ASSERT_NO_FATAL_FAILURE(startStillGame());
    sGameState& state = *sGameState::instance();
    state.m_market_flag = 0;
    state.m_farm_experience = 10000000;
    state.m_manufacture_experience = 10000000;
    state.setMoney(100000, false);
    for (const test::sWindowCase& window_case : test::kGameWindows)
    {
        SCOPED_TRACE(window_case.name);
        // A farm window opens over the farm alone.
        showScene(road, window_case.farm_only ? cGameView::FarmScene : cGameView::MarketScene);
        Engine::cView* window = window_case.open(road);
        ASSERT_NE(window, nullptr);
        test::waitUntilOpen(window);
        EXPECT_EQ(buttonsPartlyOverEachOther(*window), "");
        test::closeGameWindow(window);
    }

    // The planted fault: the tool shop's Close over a corner of its last scythe's card.
    showScene(road, cGameView::FarmScene);
    cInstrumentMarket& shop = *cInstrumentMarket::getInstance();
    shop.open();
    test::waitUntilOpen(&shop);
    const cInstrumentMarket::sShopSlot& last = shop.getPage(cInstrumentMarket::ScythePage).slots.back();
    ASSERT_TRUE(last.substrate->isVisible());
    Engine::cTextAnimButton& close = *shop.getCancelButton();
    const Vector2 place = close.getPosition();
    close.setPosition(last.substrate->getPosition() + last.substrate->getSize() * 0.5f);
    EXPECT_NE(buttonsPartlyOverEachOther(shop), "");
    close.setPosition(place);
    test::closeGameWindow(&shop);
}

} // namespace
