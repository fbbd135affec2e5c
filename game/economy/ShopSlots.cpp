/*
 * Gives the shops their common parts: reading layout lists and animation values from XML, moving
 * item pictures frame by frame, showing why a card or a press is refused, and testing the cursor
 * against the board. The functions keep no state of their own; the sShopTurn record, the listening
 * flag and the id in a control's user data stay with the caller's objects and are used again on
 * later calls. An absent list, view, input or tutorial object is tolerated.
 */
#include "game/economy/ShopSlots.h"

#include <cmath>
#include <cstdint>

#include "engine/devices/iInput.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cPicture.h"
#include "game/effects/RefusalWords.h"
#include "game/play/cGameView.h"
#include "game/state/Angles.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/simulation/GameRules.h"

namespace
{


// value holds the default on entry. With a default of 1, the text "1" is accepted because it
// contains a digit, while "abc" is reported when parsing leaves the 1 as it was.
void readSetting(const Engine::iXML& node, const wchar_t* key, const std::string& file, float& value)
{
    const float before = value;
    const std::wstring& text = node.getAttribute(key);
    // A number equal to the default cannot be told from an unreadable one; only text that changes
    // nothing is reported.
    if (text.empty() || (parseFloat(value, text) == before && text.find_first_of(L"0123456789") == std::wstring::npos))
        Engine::logErrorLine("\"" + file + "\": " + wideToUtf8(key) + " is missing or not a number; " +
                             std::to_string(value) + " is used.");
}

// A pressed plate counts as well, or the picture would start to shrink while the button is down.
bool isHeld(const Engine::cButtonPrototype& plate)
{
    const int state = plate.getState();
    return state == Engine::cButtonPrototype::StateHover || state == Engine::cButtonPrototype::StatePressed;
}

} // namespace

void readShopTurnSettings(const Engine::iXML& node, const std::string& file, sShopTurnSettings& settings)
{
    readSetting(node, L"MinSelectScale", file, settings.min_scale);
    readSetting(node, L"MaxSelectScale", file, settings.max_scale);
    readSetting(node, L"ScaleSpeed", file, settings.scale_speed);
    readSetting(node, L"YawSpeed", file, settings.yaw_speed);
}

void stepShopPicture(Engine::cControl& picture, const Engine::cButtonPrototype& plate, sShopTurn& turn,
                     const sShopTurnSettings& settings, float dt)
{
    const bool held = isHeld(plate);
    const float scale = picture.getScale().x;
    if (held)
    {
        turn.rotating = true;
        // An exact comparison will do because growth ends by assigning the limit itself, not a
        // value near it.
        turn.growing = scale != settings.max_scale;
        turn.shrinking = false;
    }
    else
    {
        // rotating is left alone here, so a picture that has already shrunk can still finish its
        // turn.
        turn.shrinking = scale != settings.min_scale;
        turn.growing = false;
    }

    if (turn.rotating)
    {
        const float before = picture.getYaw();
        float yaw = before + settings.yaw_speed * dt;
        // One subtraction is enough as long as a single frame turns the picture by less than a
        // full circle.
        if (yaw >= kTwoPi)
            yaw -= kTwoPi;
        // The turn ends in the frame whose step covers the initial yaw: with an initial yaw of
        // 1.0, a step from 0.95 to 1.05 stops at exactly 1.0.
        if (!held && before <= turn.initial_yaw && turn.initial_yaw <= yaw)
        {
            yaw = turn.initial_yaw;
            turn.rotating = false;
        }
        picture.setYaw(yaw);
    }
    float next = scale;
    if (turn.shrinking)
    {
        next = scale - settings.scale_speed * dt;
        if (next <= settings.min_scale)
        {
            next = settings.min_scale;
            turn.shrinking = false;
        }
    }
    else if (turn.growing)
    {
        next = scale + settings.scale_speed * dt;
        if (next >= settings.max_scale)
        {
            next = settings.max_scale;
            turn.growing = false;
        }
    }
    // The three axes are set alike, which is why reading x alone gives the scale.
    if (next != scale)
        picture.setScale(Vector3(next, next, next));
}

void restShopPicture(Engine::cControl& picture, const sShopTurn& turn, float scale)
{
    picture.setYaw(turn.initial_yaw);
    picture.setScale(Vector3(scale, scale, scale));
}

void readShopPlaces(const Engine::iXML* list, std::size_t max_count, const std::string& file,
                    std::vector<Vector2>& places)
{
    // Cleared before the null test, so a missing list leaves no places from an earlier read.
    places.clear();
    if (!list)
        return;
    const std::size_t count = list->getChildCount();
    if (count > max_count)
        Engine::logErrorLine("\"" + file + "\": ItemPlace lists " + std::to_string(count) + " places; the first " +
                             std::to_string(max_count) + " are used.");
    for (std::size_t i = 0; i < count && i < max_count; ++i)
    {
        Engine::iXML* child = nullptr;
        Vector2 place;
        if (list->getChildAt(i, child) && child)
            parseVector2(place, child->getAttribute(L"place"));
        // A child that cannot be read still adds an entry, so each place keeps the index of its
        // child.
        places.push_back(place);
    }
}

void readShopConfigs(const Engine::iXML* list, std::size_t max_count, const std::string& file,
                     std::vector<sShopItemConfig>& configs)
{
    configs.clear();
    if (!list)
        return;
    const std::size_t count = list->getChildCount();
    if (count > max_count)
        Engine::logErrorLine("\"" + file + "\": ItemConfig lists " + std::to_string(count) + " items; the first " +
                             std::to_string(max_count) + " are used.");
    for (std::size_t i = 0; i < count && i < max_count; ++i)
    {
        Engine::iXML* child = nullptr;
        // Added before the child is read: an unreadable one leaves a blank record, and the items
        // after it keep their index.
        sShopItemConfig& config = configs.emplace_back();
        if (!list->getChildAt(i, child) || !child)
            continue;
        config.name = child->getAttribute(L"name");
        Engine::iXML* look = nullptr;
        if (child->getChild("state", look) && look)
            config.look.load(*look);
    }
}

// The number itself is stored in the pointer, which points at nothing and must not be dereferenced
// or freed.
void setItemId(Engine::cControl& control, int id)
{
    control.setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
}

// Null user data reads as id 0, so a control without an id looks like item 0.
int getItemId(const Engine::cControl& control)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(control.getUserData()));
}

void setEnabled(Engine::cView* view, bool enabled)
{
    if (!view)
        return;
    if (enabled)
        view->enable();
    else
        view->disable();
}

void setCardBuyable(Engine::cButtonPrototype& card, bool buyable)
{
    // Greyed before it is enabled, so that a cursor resting on it enters it as a greyed one.
    card.setGreyed(!buyable);
    card.enable();
}

void refuseGreyedCard(Engine::cView& shop, const Engine::cControl& card, const std::wstring& tip)
{
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    // For the tip "Barn\nNeeds level 4" the words are "Needs level 4". A tip without a line break
    // is used whole, and one that ends in a break shows no words.
    const std::size_t line = tip.rfind(L'\n');
    const std::wstring why = line == std::wstring::npos ? tip : tip.substr(line + 1);
    if (!why.empty())
        showRefusalWords(&shop, why, wordsPointOver(card));
}

// Stopping must pass the same handler and shop as starting, since both identify what is removed.
// The input is given a bare pointer to the shop, so listening has to stop before the shop is
// destroyed. Without an input the flag stays as it was, and a later call can still take effect.
void listenToPresses(void (*handler)(void* shop), void* shop, bool listen, bool& listening)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input || listen == listening)
        return;
    if (listen)
        input->addKeyHandler(Engine::InputCode::kMousePressed, handler, shop);
    else
        input->removeKeyHandler(Engine::InputCode::kMousePressed, handler, shop);
    listening = listen;
}

// With no cursor to read, a point far off the screen is returned, so that tests against the board
// miss.
Vector2 shopCursor()
{
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    return cursor ? *cursor : Vector2(-1.0e9f, -1.0e9f);
}


// Does nothing unless a lesson step is showing, since the words come from the tutorial.
void sayTheLessonKeepsTheShop(Engine::cView& shop)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return;
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    showRefusalWords(&shop, tutorial->refusalWords(), shopCursor());
}

bool isCursorOverPanel(Engine::cMovableBack& panel)
{
    if (!panel.isEnabled())
        return false;
    const Vector2 cursor = shopCursor();
    // The visit goes through the children with no early end, so hits are gathered here; once one
    // is found, the point test is skipped for the rest.
    bool over = false;
    // The board's parts ride in the sliding holder.
    panel.getBackPicture()->forEachChild(
        [&](Engine::cView* child)
        {
            const auto* control = dynamic_cast<const Engine::cControl*>(child);
            if (control && control->isVisible())
                over = over || controlContainsPoint(*control, cursor.x, cursor.y);
        });
    return over;
}
