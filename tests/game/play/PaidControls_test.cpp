// Every control that spends money shows, in the state that offers it, its price drawn inside its picture
// and uncovered, and a tip, when the cursor rests on it, that names what the money buys: the stall's next
// stage and another counter's place at the market, the well, the warehouse and the plots on the farm, a
// building place in the production area, and the offers of the tool shop, the seed shop and the building
// shop. The check of the drawn price is shown to fire on a blank price, a price drawn away from its
// balloon and a coin drawn over its first digit.
//
// A greyed offer, one the money does not reach, says why in its tip when the cursor comes over it through
// the mouse, and a click on it buys nothing and spends nothing. An offer within reach charges, on a real
// click, the figure it shows: the check is shown to fire on a shown price twice the one charged.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cPriceBaloon.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cBuildingTip.h"
#include "game/economy/cCounter.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cInstrumentTip.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cSeedTip.h"
#include "game/farm/cFarm.h"
#include "game/farm/cUpgradeWidgets.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/scenario/cGameplay.h"
#include "game/state/sGameState.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TextExtent.h"

namespace
{

using test::ProgramRoad;

// Experience enough for every level of every ladder.
constexpr std::int32_t kAllLevels = 1000000;

const platform::gpu::RecordingDevice* recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<const platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

// One quad of the latest frame, in the order it was drawn.
struct sDrawnQuad
{
    RectF rect;
    platform::gpu::TextureId texture = 0;
    // Whether a pixel of its picture shows: a clear picture covers nothing.
    bool ink = true;
};

// Whether any pixel of the texture that the quad's corners span is not clear (a texture the device does
// not hold is taken to show).
bool showsInk(const platform::gpu::RecordingDevice& device, platform::gpu::TextureId id,
              const platform::gpu::SpriteVertex* corners)
{
    const platform::gpu::RecordingDevice::Texture* texture = device.texture(id);
    if (!texture || texture->rgba.empty() || texture->width <= 0 || texture->height <= 0)
        return true;
    float u0 = corners[0].u, u1 = corners[0].u, v0 = corners[0].v, v1 = corners[0].v;
    for (int c = 1; c < 4; ++c)
    {
        u0 = std::min(u0, corners[c].u);
        u1 = std::max(u1, corners[c].u);
        v0 = std::min(v0, corners[c].v);
        v1 = std::max(v1, corners[c].v);
    }
    const int x0 = std::clamp(static_cast<int>(u0 * static_cast<float>(texture->width)), 0, texture->width - 1);
    const int x1 = std::clamp(static_cast<int>(u1 * static_cast<float>(texture->width) + 0.5f), x0 + 1, texture->width);
    const int y0 = std::clamp(static_cast<int>(v0 * static_cast<float>(texture->height)), 0, texture->height - 1);
    const int y1 = std::clamp(static_cast<int>(v1 * static_cast<float>(texture->height) + 0.5f), y0 + 1, texture->height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (texture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->width) +
                               static_cast<std::size_t>(x)) * 4 + 3] != 0)
                return true;
    return false;
}

std::vector<sDrawnQuad> latestFrame()
{
    std::vector<sDrawnQuad> quads;
    const platform::gpu::RecordingDevice* device = recordingDevice();
    if (!device || device->draws().empty())
        return quads;
    const int frame = device->draws().back().frame;
    for (const auto& draw : device->draws())
    {
        if (draw.frame != frame)
            continue;
        for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
        {
            RectF quad;
            if (test::visibleQuadBounds(draw.vertices, first, quad))
                quads.push_back({quad, draw.call.texture, showsInk(*device, draw.call.texture, &draw.vertices[first])});
        }
    }
    return quads;
}

std::string text(const RectF& r)
{
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

bool within(const RectF& inner, const RectF& outer, float slack)
{
    return inner.left >= outer.left - slack && inner.right <= outer.right + slack && inner.top >= outer.top - slack &&
           inner.bottom <= outer.bottom + slack;
}

bool overlapping(const RectF& a, const RectF& b)
{
    // Quads that only share an edge (or a pixel's rounding) do not cover each other.
    constexpr float kTouch = 0.5f;
    return a.left + kTouch < b.right && b.left + kTouch < a.right && a.top + kTouch < b.bottom &&
           b.top + kTouch < a.bottom;
}

RectF unite(const RectF& a, const RectF& b)
{
    return RectF(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// The price balloon as drawn: its body between its caps.
RectF balloonRect(const cPriceBaloon& balloon)
{
    RectF rect = test::screenRectOf(balloon);
    for (const Engine::cPicture* cap : {balloon.getLeftCap(), balloon.getRightCap()})
        if (cap && cap->isVisible())
            rect = unite(rect, test::screenRectOf(*cap));
    return rect;
}

// A frame drawn now: the price's glyphs, one a figure, lie inside the picture, and nothing drawn after
// them covers one.
::testing::AssertionResult priceDrawnIn(Engine::cTextMoney& price, const RectF& picture)
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    const std::wstring figures = price.getText();
    if (!price.isVisible() || figures.empty())
        return ::testing::AssertionFailure() << "no price shows";
    const test::sScreenBox box = test::textBox(price);
    const RectF line(box.left - 1.0f, box.top - 1.0f, box.right + 1.0f, box.bottom + 1.0f);
    const platform::gpu::TextureId font = price.getPicture() ? price.getPicture()->getDeviceTexture() : 0;
    const std::vector<sDrawnQuad> quads = latestFrame();
    std::vector<std::size_t> glyphs;
    for (std::size_t i = 0; i < quads.size(); ++i)
        if (quads[i].texture == font && within(quads[i].rect, line, 0.0f))
            glyphs.push_back(i);
    const auto shown = static_cast<std::size_t>(std::count_if(figures.begin(), figures.end(), [](wchar_t c) { return c != L' '; }));
    if (glyphs.size() != shown)
        return ::testing::AssertionFailure() << "\"" << wideToNarrow(figures) << "\": " << glyphs.size()
                                             << " glyphs drawn at " << text(line) << " for " << shown << " figures";
    for (const std::size_t glyph : glyphs)
    {
        if (!within(quads[glyph].rect, picture, 0.5f))
            return ::testing::AssertionFailure() << "a glyph of \"" << wideToNarrow(figures) << "\" at "
                                                 << text(quads[glyph].rect) << " outside " << text(picture);
        for (std::size_t later = glyph + 1; later < quads.size(); ++later)
            if (quads[later].ink && std::find(glyphs.begin(), glyphs.end(), later) == glyphs.end() &&
                overlapping(quads[later].rect, quads[glyph].rect))
                return ::testing::AssertionFailure() << "a glyph of \"" << wideToNarrow(figures) << "\" at "
                                                     << text(quads[glyph].rect) << " under a quad at "
                                                     << text(quads[later].rect);
    }
    return ::testing::AssertionSuccess();
}

// The lines the tip shows from top to bottom, once the cursor has rested on the control past the tip's
// wait.
template <class Tipped> std::vector<std::wstring> tipAfterRestingOn(ProgramRoad& road, const Tipped& control)
{
    road.moveMouse(Vector2(400.0f, 598.0f));
    ProgramRoad::runSeconds(0.3f);
    road.moveMouse(test::screenRectOf(control).center());
    ProgramRoad::runSeconds(control.getWaitTime() + control.getTipsAlphaChangeTime() + 0.3f);
    std::vector<std::pair<float, std::wstring>> lines;
    for (const Engine::cControl* part : control.getTipParts())
        if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part);
            line && line->isVisible() && line->getAlpha() > 0.9f && !line->getText().empty())
            lines.emplace_back(line->getPosition().y, line->getText());
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::wstring> shown;
    for (const auto& [top, text] : lines)
        shown.push_back(text);
    return shown;
}

std::string joined(const std::vector<std::wstring>& lines)
{
    std::string out;
    for (const std::wstring& line : lines)
        out += "[" + wideToNarrow(line) + "] ";
    return out;
}

// The lines of a shop's tip once the cursor has come over the slot's hover area and the tip has faded in;
// nothing while the tip is not fully on screen.
std::vector<std::wstring> linesOf(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t feed = text.find(L'\n'); feed != std::wstring::npos; feed = text.find(L'\n', start))
    {
        lines.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

template <class Tip, class Board>
std::vector<std::wstring> shopTipOver(ProgramRoad& road, const Engine::cControl& area,
                                      const Engine::cMultilineText* (*text)(const Board&))
{
    road.moveMouse(Vector2(400.0f, 598.0f));
    ProgramRoad::runSeconds(0.3f);
    road.moveMouse(test::screenRectOf(area).center());
    ProgramRoad::runUntil([] { return Tip::getInstance() && Tip::getInstance()->isFullyShown(); }, 2.0f);
    const Tip* tip = Tip::getInstance();
    if (!tip || !tip->isFullyShown() || !text(*tip)->isVisible())
        return {};
    return linesOf(text(*tip)->getText());
}

const Engine::cMultilineText* pointerTipText(const cPointerTip& tip)
{
    return tip.getDesc();
}

const Engine::cMultilineText* buildingTipText(const cBuildingTip& tip)
{
    return tip.getUpReq();
}

// What a paid control shows in the state that offers it: its price, the picture the price must lie in,
// the lines of its tip once the cursor has rested on it, and where a click takes the offer.
struct sShownOffer
{
    Engine::cTextMoney* price = nullptr;
    RectF picture;
    std::function<std::vector<std::wstring>(ProgramRoad&)> tip;
    Vector2 click_at;
};

template <class Tipped> sShownOffer offerOf(Engine::cTextMoney* price, const RectF& picture, const Tipped& control)
{
    return {price, picture, [&control](ProgramRoad& road) { return tipAfterRestingOn(road, control); },
            test::screenRectOf(control).center()};
}

struct sPaidCase
{
    const char* name;
    std::int32_t money;
    std::function<sShownOffer()> reach;
    std::vector<std::wstring> tip;
};

void PrintTo(const sPaidCase& paid, std::ostream* out)
{
    *out << paid.name;
}

cMarket& openMarket()
{
    cGameView::onMarketClick(cGameView::getInstance()->getSceneButton(cGameView::MarketScene));
    cMarket& market = *cMarket::getInstance();
    ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f);
    market.refreshCounters();
    return market;
}

cManufacture& openProduction()
{
    cGameView::onProducingClick(cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene));
    cManufacture& area = *cManufacture::getInstance();
    ProgramRoad::runUntil([&] { return area.isVisible() && !area.isMoving(); }, 10.0f);
    return area;
}

sShownOffer counterOffer(int index)
{
    cCounter& counter = *openMarket().getCounter(index);
    return offerOf(counter.getCostText(), balloonRect(*counter.getBaloon()), *counter.getUpgradeButton());
}

// Another counter's place, once the scenario has put it up for sale at the price.
sShownOffer counterPlaceOffer(std::int32_t price)
{
    sGameState::instance()->getCounterState(1)->price = price;
    return counterOffer(1);
}

// The selected Hay Barn's upgrade in the production area, its goods' points earned; its tip is the
// button's, or the sensor's over the greyed button.
sShownOffer buildingUpgradeOffer()
{
    sGameState::instance()->m_product_experience.assign(sGameState::instance()->m_product_experience.size(), kAllLevels);
    cManufacture& area = openProduction();
    area.buildOnPlace(0, 0, 0);
    area.selectPlace(0);
    const cManufacture* production = &area;
    return {area.getUpgradeText(), test::screenRectOf(*area.getUpgradePlate()),
            [production](ProgramRoad& road)
            {
                if (production->getUpgradeLockSensor()->isShown())
                    return tipAfterRestingOn(road, *production->getUpgradeLockSensor());
                return tipAfterRestingOn(road, *production->getUpgradeButton());
            },
            test::screenRectOf(*area.getUpgradeButton()).center()};
}

sShownOffer upgradeOffer(const cUpgradeWidgets& offer)
{
    return offerOf(offer.getCostText(), balloonRect(*offer.getBaloon()), *offer.getButton());
}

sShownOffer toolOffer(int page)
{
    cInstrumentMarket& shop = *cInstrumentMarket::getInstance();
    shop.open();
    ProgramRoad::runUntil([&] { return !shop.isMoving(); }, 10.0f);
    const cInstrumentMarket::sShopSlot& slot = shop.getPage(page).slots.at(0);
    const Engine::cControl* sensor = slot.sensor;
    return {slot.price_text, test::screenRectOf(*slot.substrate),
            [sensor](ProgramRoad& road) { return shopTipOver<cInstrumentTip>(road, *sensor, &pointerTipText); },
            test::screenRectOf(*slot.substrate).center()};
}

sShownOffer seedOffer()
{
    cSeedMarket& shop = *cSeedMarket::getInstance();
    shop.open();
    ProgramRoad::runUntil([&] { return !shop.isMoving(); }, 10.0f);
    const cSeedMarket::sSeedSlot& slot = shop.getSlot(0);
    const Engine::cControl* sensor = slot.sensor;
    return {slot.price_text, test::screenRectOf(*slot.substrate),
            [sensor](ProgramRoad& road) { return shopTipOver<cSeedTip>(road, *sensor, &pointerTipText); },
            test::screenRectOf(*slot.substrate).center()};
}

sShownOffer buildingCard(int type)
{
    openProduction();
    cManufacture::onBuyBuildingClick(nullptr);
    cBuildingMarket& shop = *cManufacture::getInstance()->getBuildingMarket();
    ProgramRoad::runUntil([&] { return shop.isVisible() && !shop.isMoving(); }, 10.0f);
    const sBuildingShopSlot& slot = shop.getSlot(type);
    const Engine::cControl* sensor = slot.mask_area;
    return {slot.price_text, test::screenRectOf(*slot.substrate),
            [sensor](ProgramRoad& road) { return shopTipOver<cBuildingTip>(road, *sensor, &buildingTipText); },
            test::screenRectOf(*slot.preview).center()};
}

const sPaidCase kPaidCases[] = {
    {"TheStallsNextStage", 685, [] { return counterOffer(0); }, {L"A bigger stall", L"5 shelves of 20 instead of 3 of 10"}},
    {"AnotherCountersPlace", 685, [] { return counterPlaceOffer(300); }, {L"A place of your own", L"Room for one more stall of yours"}},
    {"ABuildingsUpgrade", 700, buildingUpgradeOffer,
     {L"Upgrade to level 2", L"Holds 15, not 10; one in 11 s, not 15 s"}},
    {"TheWell", 700,
     []
     {
         cWaterSource::getInstance()->refreshUpgradeUi();
         return upgradeOffer(cWaterSource::getInstance()->getUpgradeWidgets());
     },
     {L"A pump with a hose", L"Water the plots without trips to the well"}},
    {"TheWarehouse", 700,
     []
     {
         cWareHouse::getInstance()->refreshUpgradeUi();
         return upgradeOffer(cWareHouse::getInstance()->getUpgradeWidgets());
     },
     {L"A bigger warehouse", L"Room for 150 goods instead of 60"}},
    {"ThePlots", 700,
     []
     {
         cFarm::getInstance()->refreshFieldOffer();
         return upgradeOffer(cFarm::getInstance()->getFieldOffer());
     },
     {L"More land", L"8 more plots"}},
    {"ABuildingPlace", 700,
     []
     {
         // The first places come with a new game; the third is for sale.
         cPHouse& place = *openProduction().getHouse(2);
         EXPECT_NE(sGameState::instance()->m_places[2].state, sProductionPlace::kPlayersPlace);
         place.refresh();
         return offerOf(place.getCostText(), test::screenRectOf(place), place);
     },
     {L"A place for a building", L"Costs 400 coins"}},
    {"TheToolShopsScythe", 5000, [] { return toolOffer(cInstrumentMarket::ScythePage); },
     {L"Sharp scythe", L"A keen blade: mows quicker and carries more of the harvest."}},
    {"TheToolShopsHotbed", 5000, [] { return toolOffer(cInstrumentMarket::HotbedPage); },
     {L"Hotbed", L"Covers four plots, which then grow faster."}},
    {"TheSeedShopsWheat", 5000, seedOffer, {L"Wheat seeds", L"A package that sows 4 plots"}},
    {"TheBuildingShopsHayBarn", 5000, [] { return buildingCard(0); }, {L"Hay Barn"}},
};

class PaidControls : public test::PlayedGameTest<::testing::TestWithParam<sPaidCase>>
{
protected:
    static sGameState& state() { return *sGameState::instance(); }

    // A new game without its scenario, every level of every ladder reached and the money given.
    void startGame(std::int32_t money)
    {
        startProgram(road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
        ASSERT_TRUE(road.startGame());
        delete cGameplay::getInstance();
        state().m_market_flag = 0;
        state().m_manufacture_flag = 0;
        state().m_money = money;
        state().m_farm_experience = kAllLevels;
        state().m_market_experience = kAllLevels;
        state().m_manufacture_experience = kAllLevels;
        cGameView::getInstance()->refreshScene();
        cGameView::getInstance()->refreshMoney();
    }

    // The cursor rests below every offer and shop, and a tip it left has faded.
    void restCursor()
    {
        road.moveMouse(Vector2(400.0f, 598.0f));
        ProgramRoad::runSeconds(0.5f);
    }
};

TEST_P(PaidControls, ShowTheirPriceInTheirPictureAndATipNamingWhatItBuys)
{
    const sPaidCase& paid = GetParam();
    startGame(paid.money);
    const sShownOffer offer = paid.reach();
    ASSERT_NE(offer.price, nullptr);
    restCursor();
    EXPECT_TRUE(priceDrawnIn(*offer.price, offer.picture));
    const std::vector<std::wstring> tip = offer.tip(road);
    EXPECT_EQ(tip, paid.tip) << joined(tip);
}

INSTANTIATE_TEST_SUITE_P(Table, PaidControls, ::testing::ValuesIn(kPaidCases),
                         [](const ::testing::TestParamInfo<sPaidCase>& info) { return std::string(info.param.name); });

// What buying anything changes: the money, the stars, the buildings' levels, the plots, the counters,
// the production places and the objects on the farm.
std::vector<std::int64_t> purchases()
{
    const sGameState& state = *sGameState::instance();
    std::vector<std::int64_t> seen{state.m_money, state.m_stars, state.m_owned_field_count,
                                   static_cast<std::int64_t>(state.m_objects.size())};
    for (const sUpgradeLimit& limit : state.m_upgrade_limits)
        seen.insert(seen.end(), {limit.first, limit.second});
    for (const sCounterState& counter : state.m_counters)
        seen.insert(seen.end(), {counter.owner, counter.stage});
    for (const sProductionPlace& place : state.m_places)
        seen.insert(seen.end(), {place.state, place.type});
    return seen;
}

// The offers of the table with too little money: each greyed, its tip says what it would buy and why it
// cannot now.
const sPaidCase kGreyedCases[] = {
    {"TheStallsNextStage", 0, [] { return counterOffer(0); },
     {L"A bigger stall", L"5 shelves of 20 instead of 3 of 10", L"You need 500 coins"}},
    {"AnotherCountersPlace", 0, [] { return counterPlaceOffer(300); },
     {L"A place of your own", L"Room for one more stall of yours", L"You need 300 coins"}},
    {"ABuildingsUpgrade", 0, buildingUpgradeOffer,
     {L"Upgrade to level 2", L"Holds 15, not 10; one in 11 s, not 15 s", L"You need 500 coins"}},
    {"TheWell", 0,
     []
     {
         cWaterSource::getInstance()->refreshUpgradeUi();
         return upgradeOffer(cWaterSource::getInstance()->getUpgradeWidgets());
     },
     {L"A pump with a hose", L"Water the plots without trips to the well", L"You need 600 coins"}},
    {"TheWarehouse", 0,
     []
     {
         cWareHouse::getInstance()->refreshUpgradeUi();
         return upgradeOffer(cWareHouse::getInstance()->getUpgradeWidgets());
     },
     {L"A bigger warehouse", L"Room for 150 goods instead of 60", L"You need 600 coins"}},
    {"ThePlots", 0,
     []
     {
         cFarm::getInstance()->refreshFieldOffer();
         return upgradeOffer(cFarm::getInstance()->getFieldOffer());
     },
     {L"More land", L"8 more plots", L"You need 100 coins"}},
    {"ABuildingPlace", 0,
     []
     {
         cPHouse& place = *openProduction().getHouse(2);
         place.refresh();
         return offerOf(place.getCostText(), test::screenRectOf(place), place);
     },
     {L"A place for a building", L"Costs 400 coins", L"You need 400 coins"}},
    {"TheToolShopsScythe", 0, [] { return toolOffer(cInstrumentMarket::ScythePage); },
     {L"Sharp scythe", L"A keen blade: mows quicker and carries more of the harvest.", L"You need 150 coins"}},
    {"TheSeedShopsWheat", 0, seedOffer, {L"Wheat seeds", L"A package that sows 4 plots", L"You need 20 coins"}},
    {"TheBuildingShopsHayBarn", 0, [] { return buildingCard(0); }, {L"Hay Barn", L"You need 200 coins"}},
};

using GreyedOffers = PaidControls;

TEST_P(GreyedOffers, SayWhyWhenTheCursorComesOverThemAndAClickBuysNothing)
{
    const sPaidCase& greyed = GetParam();
    startGame(greyed.money);
    const sShownOffer offer = greyed.reach();
    ASSERT_NE(offer.price, nullptr);
    restCursor();
    EXPECT_TRUE(priceDrawnIn(*offer.price, offer.picture)) << "a greyed offer still shows its price";
    const std::vector<std::wstring> tip = offer.tip(road);
    EXPECT_EQ(tip, greyed.tip) << joined(tip);

    const std::vector<std::int64_t> before = purchases();
    road.clickAt(offer.click_at);
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(purchases(), before) << "a click on a greyed offer buys nothing and spends nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, GreyedOffers, ::testing::ValuesIn(kGreyedCases),
                         [](const ::testing::TestParamInfo<sPaidCase>& info) { return std::string(info.param.name); });

// A real click on the offer charges the figure it showed, and no other.
::testing::AssertionResult chargesWhatItShows(ProgramRoad& road, const sShownOffer& offer)
{
    const std::wstring shown = offer.price->getText();
    const std::int32_t before = sGameState::instance()->m_money;
    road.clickAt(offer.click_at);
    ProgramRoad::runSeconds(0.5f);
    const std::int32_t charged = before - sGameState::instance()->m_money;
    if (charged == 0)
        return ::testing::AssertionFailure() << "the click bought nothing";
    if (shown != std::to_wstring(charged))
        return ::testing::AssertionFailure() << "showed " << wideToNarrow(shown) << ", charged " << charged;
    return ::testing::AssertionSuccess();
}

// The offers a single click buys, with money enough: the stall's next stage, another counter's place at
// the scenario's price, a building's upgrade, the well, the warehouse and the plots.
const sPaidCase kChargedCases[] = {
    {"TheStallsNextStage", 685, [] { return counterOffer(0); }, {}},
    {"AnotherCountersPlace", 900, [] { return counterPlaceOffer(800); }, {}},
    {"ABuildingsUpgrade", 700, buildingUpgradeOffer, {}},
    {"TheWell", 700,
     []
     {
         cWaterSource::getInstance()->refreshUpgradeUi();
         return upgradeOffer(cWaterSource::getInstance()->getUpgradeWidgets());
     },
     {}},
    {"TheWarehouse", 700,
     []
     {
         cWareHouse::getInstance()->refreshUpgradeUi();
         return upgradeOffer(cWareHouse::getInstance()->getUpgradeWidgets());
     },
     {}},
    {"ThePlots", 700,
     []
     {
         cFarm::getInstance()->refreshFieldOffer();
         return upgradeOffer(cFarm::getInstance()->getFieldOffer());
     },
     {}},
};

using ChargedOffers = PaidControls;

TEST_P(ChargedOffers, ChargeOnAClickTheFigureTheyShow)
{
    const sPaidCase& paid = GetParam();
    startGame(paid.money);
    const sShownOffer offer = paid.reach();
    ASSERT_NE(offer.price, nullptr);
    restCursor();
    ASSERT_TRUE(offer.price->isVisible());
    EXPECT_TRUE(chargesWhatItShows(road, offer));
}

INSTANTIATE_TEST_SUITE_P(Table, ChargedOffers, ::testing::ValuesIn(kChargedCases),
                         [](const ::testing::TestParamInfo<sPaidCase>& info) { return std::string(info.param.name); });

// The check of the charge fires on the stall's offer showing twice the price the click takes.
using ChargeCheck = PaidControls;

TEST_F(ChargeCheck, SeesAStallOfferShowingTwiceWhatItCharges)
{
    startGame(5000);
    const sShownOffer offer = counterOffer(0);
    restCursor();
    const std::int32_t price = std::stoi(offer.price->getText());
    offer.price->setText(std::to_wstring(2 * price));
    EXPECT_FALSE(chargesWhatItShows(road, offer)) << "planted: the price shown doubled";
}

// A place the scenario has not yet put up for sale offers nothing: no price shows that the place would
// not be sold at once it came up.
TEST_F(ChargeCheck, APlaceNotYetForSaleShowsNoPrice)
{
    startGame(5000);
    ASSERT_EQ(sGameState::instance()->getCounterState(1)->price, 0);
    cCounter& place = *openMarket().getCounter(1);
    restCursor();
    EXPECT_FALSE(place.getCostText()->isVisible());
    EXPECT_FALSE(place.getUpgradeButton()->isVisible());
    const std::vector<std::int64_t> before = purchases();
    road.clickAt(test::screenRectOf(place).center());
    ProgramRoad::runSeconds(0.5f);
    EXPECT_EQ(purchases(), before);
}

// The checks of a greyed offer fire: on an offer disabled instead of greyed, which hears no cursor and so
// says nothing, and on a click that buys.
using GreyedCheck = PaidControls;

TEST_F(GreyedCheck, SeesADisabledOfferSayNothingAndAClickThatBuys)
{
    startGame(0);
    cWaterSource::getInstance()->refreshUpgradeUi();
    const cUpgradeWidgets& well = cWaterSource::getInstance()->getUpgradeWidgets();
    const sShownOffer offer = upgradeOffer(well);
    ASSERT_TRUE(well.getButton()->isGreyed());
    well.getButton()->disable();
    EXPECT_TRUE(offer.tip(road).empty()) << "a disabled offer says nothing";
    well.getButton()->enable();
    EXPECT_FALSE(offer.tip(road).empty());

    state().m_money = 1000;
    cWaterSource::getInstance()->refreshUpgradeUi();
    ASSERT_TRUE(well.getButton()->isClickable());
    const std::vector<std::int64_t> before = purchases();
    road.clickAt(offer.click_at);
    ProgramRoad::runSeconds(0.5f);
    EXPECT_NE(purchases(), before) << "the well bought";
}

// The check of a drawn price sees a blank price, a price drawn away from its balloon (where the stall's
// offer drew it) and a coin drawn over its first figure.
using PriceCheck = PaidControls;

TEST_F(PriceCheck, SeesABlankPriceAPriceOffItsBalloonAndACoinOverAFigure)
{
    startGame(685);
    cCounter& stall = *openMarket().getCounter(0);
    Engine::cTextMoney& price = *stall.getCostText();
    const RectF balloon = balloonRect(*stall.getBaloon());
    ASSERT_TRUE(priceDrawnIn(price, balloon));

    const Vector2 place = price.getPosition();
    price.setPosition(place - Vector2(0.0f, 240.0f));
    EXPECT_FALSE(priceDrawnIn(price, balloon)) << "off its balloon";
    price.setPosition(place);

    Engine::cPicture& coin = *price.getCoin();
    const Vector2 coin_place = coin.getPosition();
    coin.setPosition(Vector2(test::textBox(price).left + 4.0f, coin_place.y));
    EXPECT_FALSE(priceDrawnIn(price, balloon)) << "a coin over the first figure";
    coin.setPosition(coin_place);

    price.setText(L"");
    EXPECT_FALSE(priceDrawnIn(price, balloon)) << "blank";
}

// On a shop's card as well: the price drawn on the plate passes, a blank one fails.
TEST_F(PriceCheck, SeesABlankPriceOnAShopsCard)
{
    startGame(5000);
    const sShownOffer card = buildingCard(0);
    restCursor();
    ASSERT_TRUE(priceDrawnIn(*card.price, card.picture));
    card.price->setText(L"");
    EXPECT_FALSE(priceDrawnIn(*card.price, card.picture)) << "blank";
}

// The word a one-time free offer shows in place of its price fits, uncovered, on each plate it stands on:
// the seed shop's card, the building shop's card and the upgrade's plate.
const sPaidCase kFreePlates[] = {
    {"TheSeedShopsCard", 5000, seedOffer, {}},
    {"TheBuildingShopsCard", 5000, [] { return buildingCard(0); }, {}},
    {"TheUpgradesPlate", 5000, buildingUpgradeOffer, {}},
};

using FreePlates = PaidControls;

TEST_P(FreePlates, HoldTheWordFreeUncovered)
{
    startGame(GetParam().money);
    const sShownOffer offer = GetParam().reach();
    ASSERT_NE(offer.price, nullptr);
    restCursor();
    offer.price->setText(L"Free");
    EXPECT_TRUE(priceDrawnIn(*offer.price, offer.picture));
}

INSTANTIATE_TEST_SUITE_P(Table, FreePlates, ::testing::ValuesIn(kFreePlates),
                         [](const ::testing::TestParamInfo<sPaidCase>& info) { return std::string(info.param.name); });

// A place one production level short names that level in words, and no coin is drawn beside it: a coin
// and a figure read as a price.
::testing::AssertionResult readsAsALevel(const cPHouse& place, std::int32_t level)
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Engine::cTextLine& sign = *place.getLevelReqText();
    if (!sign.isVisible())
        return ::testing::AssertionFailure() << "no sign shows";
    if (sign.getText() != L"Level " + std::to_wstring(level))
        return ::testing::AssertionFailure() << "the sign reads \"" << wideToNarrow(sign.getText()) << "\"";
    const Engine::cTexture* coin = place.getCostText()->getCoin()->getPicture();
    const test::sScreenBox box = test::textBox(sign);
    const RectF line(box.left - 24.0f, box.top, box.right + 24.0f, box.bottom);
    for (const sDrawnQuad& quad : latestFrame())
        if (coin && quad.texture == coin->getDeviceTexture() && overlapping(quad.rect, line))
            return ::testing::AssertionFailure() << "a coin drawn at " << text(quad.rect) << " beside the sign";
    return ::testing::AssertionSuccess();
}

TEST_F(ChargeCheck, AClosedPlaceOneLevelShortNamesItsLevelWithoutACoin)
{
    startGame(5000);
    state().m_manufacture_experience = 0;
    cGameView::getInstance()->refreshScene();
    cManufacture& area = openProduction();
    cPHouse& place = *area.getHouse(2);
    place.refresh();
    restCursor();
    EXPECT_TRUE(readsAsALevel(place, 2));

    // Planted: the level as a bare figure, then with the coin of a price beside it.
    Engine::cTextLine& sign = *place.getLevelReqText();
    sign.setText(L"2");
    EXPECT_FALSE(readsAsALevel(place, 2)) << "a bare figure";
    sign.setText(L"Level 2");
    Engine::cTextMoney& price = *place.getCostText();
    price.setText(L"");
    price.show();
    price.getCoin()->show();
    price.getCoin()->setPosition(sign.getPosition() - Vector2(sign.getTextWidth() * 0.5f + 10.0f, 0.0f));
    EXPECT_FALSE(readsAsALevel(place, 2)) << "a coin beside the level";
}

// A built building's level stands written out on a plate wider than tall, its words inside it, and no
// coin beside it: a figure on a round badge reads as a coin.
::testing::AssertionResult builtLevelReadsAsALevel(const cPHouse& house, std::int32_t level)
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    Engine::cTextLine& sign = *house.getLevelText();
    if (!sign.isVisible())
        return ::testing::AssertionFailure() << "no level shows";
    if (sign.getText() != L"Level " + std::to_wstring(level))
        return ::testing::AssertionFailure() << "the level reads \"" << wideToNarrow(sign.getText()) << "\"";
    const RectF plate = test::screenRectOf(*house.getLevelPlate());
    if (!house.getLevelPlate()->isVisible() || plate.width() < 2.0f * plate.height())
        return ::testing::AssertionFailure() << "a round badge at " << text(plate);
    const test::sScreenBox box = test::textBox(sign);
    const RectF words(box.left, box.top, box.right, box.bottom);
    if (!within(words, plate, 0.5f))
        return ::testing::AssertionFailure() << "the words at " << text(words) << " outside the plate " << text(plate);
    const Engine::cTexture* coin = house.getCostText()->getCoin()->getPicture();
    const RectF line(plate.left - 24.0f, plate.top, plate.right + 24.0f, plate.bottom);
    for (const sDrawnQuad& quad : latestFrame())
        if (coin && quad.texture == coin->getDeviceTexture() && overlapping(quad.rect, line))
            return ::testing::AssertionFailure() << "a coin drawn at " << text(quad.rect) << " beside the level";
    return ::testing::AssertionSuccess();
}

TEST_F(ChargeCheck, ABuiltBuildingsLevelReadsAsALevelWithoutACoin)
{
    startGame(5000);
    cManufacture& area = openProduction();
    area.buildOnPlace(0, 0, 1);
    cPHouse& house = *area.getHouse(0);
    house.refresh();
    restCursor();
    EXPECT_TRUE(builtLevelReadsAsALevel(house, 2));

    // Planted: the level as a bare figure, on a round badge, then with the coin of a price beside it.
    Engine::cTextLine& sign = *house.getLevelText();
    sign.setText(L"2");
    EXPECT_FALSE(builtLevelReadsAsALevel(house, 2)) << "a bare figure";
    sign.setText(L"Level 2");
    Engine::cPicture& plate = *house.getLevelPlate();
    const Vector2 size = plate.getSize();
    plate.setSize(Vector2(size.y, size.y));
    EXPECT_FALSE(builtLevelReadsAsALevel(house, 2)) << "a round badge";
    plate.setSize(size);
    ASSERT_TRUE(builtLevelReadsAsALevel(house, 2));
    Engine::cTextMoney& price = *house.getCostText();
    price.setText(L"");
    price.show();
    price.getCoin()->show();
    price.getCoin()->setPosition(plate.getPosition() - Vector2(size.x * 0.5f + 10.0f, 0.0f));
    EXPECT_FALSE(builtLevelReadsAsALevel(house, 2)) << "a coin beside the level";
}

} // namespace
