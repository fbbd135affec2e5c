// Every control that spends money shows, in the state that offers it, its price drawn inside its picture
// and uncovered, and a tip, when the cursor rests on it, that names what the money buys: the stall's next
// stage and another counter's place at the market, the well, the warehouse and the plots on the farm, a
// building place in the production area. The check of the drawn price is shown to fire on a blank price,
// a price drawn away from its balloon and a coin drawn over its first digit.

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
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cPriceBaloon.h"
#include "game/economy/cCounter.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/economy/cPHouse.h"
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

// The lines the tip shows, once the cursor has rested on the control past the tip's wait.
template <class Tipped> std::vector<std::wstring> tipAfterRestingOn(ProgramRoad& road, const Tipped& control)
{
    road.moveMouse(Vector2(400.0f, 598.0f));
    ProgramRoad::runSeconds(0.3f);
    road.moveMouse(test::screenRectOf(control).center());
    ProgramRoad::runSeconds(control.getWaitTime() + control.getTipsAlphaChangeTime() + 0.3f);
    std::vector<std::wstring> shown;
    for (const Engine::cControl* part : control.getTipParts())
        if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part);
            line && line->isVisible() && line->getAlpha() > 0.9f && !line->getText().empty())
            shown.push_back(line->getText());
    return shown;
}

std::string joined(const std::vector<std::wstring>& lines)
{
    std::string out;
    for (const std::wstring& line : lines)
        out += "[" + wideToNarrow(line) + "] ";
    return out;
}

// What a paid control shows in the state that offers it: its price, the picture the price must lie in,
// and the lines of its tip once the cursor has rested on it.
struct sShownOffer
{
    Engine::cTextMoney* price = nullptr;
    RectF picture;
    std::function<std::vector<std::wstring>(ProgramRoad&)> tip;
};

template <class Tipped> sShownOffer offerOf(Engine::cTextMoney* price, const RectF& picture, const Tipped& control)
{
    return {price, picture, [&control](ProgramRoad& road) { return tipAfterRestingOn(road, control); }};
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

sShownOffer upgradeOffer(const cUpgradeWidgets& offer)
{
    return offerOf(offer.getCostText(), balloonRect(*offer.getBaloon()), *offer.getButton());
}

const sPaidCase kPaidCases[] = {
    {"TheStallsNextStage", 685, [] { return counterOffer(0); }, {L"A bigger stall", L"5 shelves of 20 instead of 3 of 10"}},
    {"AnotherCountersPlace", 685, [] { return counterOffer(1); }, {L"A place of your own", L"Room for one more stall of yours"}},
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
};

TEST_P(PaidControls, ShowTheirPriceInTheirPictureAndATipNamingWhatItBuys)
{
    const sPaidCase& paid = GetParam();
    startGame(paid.money);
    const sShownOffer offer = paid.reach();
    ASSERT_NE(offer.price, nullptr);
    EXPECT_TRUE(priceDrawnIn(*offer.price, offer.picture));
    const std::vector<std::wstring> tip = offer.tip(road);
    EXPECT_EQ(tip, paid.tip) << joined(tip);
}

INSTANTIATE_TEST_SUITE_P(Table, PaidControls, ::testing::ValuesIn(kPaidCases),
                         [](const ::testing::TestParamInfo<sPaidCase>& info) { return std::string(info.param.name); });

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

} // namespace
