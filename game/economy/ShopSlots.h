#pragma once

#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cState.h"
#include "game/controls/FrameTime.h"

namespace Engine
{
class cButtonPrototype;
class cControl;
class cMovableBack;
class cView;
class iXML;
} // namespace Engine

// What the shops share: the item records of their layouts, the turning and growing picture of the item
// under the cursor, and the panel's own tests.

// One item of a shop's layout (an ItemConfig child): its title and the look of its picture.
struct sShopItemConfig
{
    std::wstring name;
    Engine::cState look;
};

// The animation values of a shop's layout. An absent one is reported and keeps its default: pictures
// that neither grow nor turn.
struct sShopTurnSettings
{
    float min_scale = 1.0f;
    float max_scale = 1.0f;
    float scale_speed = 0.0f;
    float yaw_speed = 0.0f;
};
void readShopTurnSettings(const Engine::iXML& node, const std::string& file, sShopTurnSettings& settings);

// The animation state of one slot's picture.
struct sShopTurn
{
    float initial_yaw = 0.0f;
    bool rotating = false;
    bool shrinking = false;
    bool growing = false;
};

// One frame of a slot's picture: it turns and grows while the plate is hovered or pressed; once the
// cursor has left it shrinks back and turns on until it passes its initial yaw again.
void stepShopPicture(Engine::cControl& picture, const Engine::cButtonPrototype& plate, sShopTurn& turn,
                     const sShopTurnSettings& settings, float dt);
// The picture at rest: its initial yaw and the smallest scale.
void restShopPicture(Engine::cControl& picture, const sShopTurn& turn, float scale);

// The places (attribute "place" of each child) and the item configurations (attribute "name" and the
// look "state" of each child) of a layout's lists, at most max_count of each; more are reported, naming
// the file, and left out.
void readShopPlaces(const Engine::iXML* list, std::size_t max_count, const std::string& file,
                    std::vector<Vector2>& places);
void readShopConfigs(const Engine::iXML* list, std::size_t max_count, const std::string& file,
                     std::vector<sShopItemConfig>& configs);

// Whether the cursor lies on one of the shown parts of the panel's board (false for a disabled panel):
// a press there belongs to the shop.
bool isCursorOverPanel(Engine::cMovableBack& panel);
// A press beside a shop that the lesson keeps open: the bubble's words say, where the press was made,
// what comes first.
void sayTheLessonKeepsTheShop(Engine::cView& shop);
// Shop items carry their identity (a seed index, page x 100 + slot, a building type) in the control's
// user data.
void setItemId(Engine::cControl& control, int id);
int getItemId(const Engine::cControl& control);
// Enables or disables the view; nothing for null.
void setEnabled(Engine::cView* view, bool enabled);
// A card the player may buy takes presses; one greyed (setGreyed) still hears them, to say why it is greyed.
void setCardBuyable(Engine::cButtonPrototype& card, bool buyable);
// A press on a greyed card: the last line of its tip (what the card waits for) rises in words over the
// card, on the shop, with the wrong-action sound.
void refuseGreyedCard(Engine::cView& shop, const Engine::cControl& card, const std::wstring& tip);
// Starts or stops a shop's listening to left-button presses anywhere (they close it when they miss
// the board); listening keeps the state, so that a second start or stop does nothing.
void listenToPresses(void (*handler)(void* shop), void* shop, bool listen, bool& listening);
// The cursor on the 800 x 600 screen.
Vector2 shopCursor();
