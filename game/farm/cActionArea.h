#pragma once

#include <cstddef>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cAnimButton.h"
#include "game/controls/cTips.h"
#include "game/farm/cFieldObject.h"

namespace Engine
{
class cPicture;
}

// Every object the player can click on the farm: the plots, the warehouse, the water source and each
// placed tool. It stands on the ground, shows a delayed tip while hovered, tints its visible pixels
// with an overlay colour while hovered or pressed, and when pressed queues a farmer task aimed at
// itself, at its next free click offset.
//
// An area is known by its id (a plot's index, the warehouse -2, the water source -3, a placed tool's
// uid): tasks and records name areas by id, and the farm finds the view again (cFarm::findArea).
class cActionArea : public cTips<cFieldObject<Engine::cAnimButton>>
{
public:
    // Type bits.
    static constexpr int kPlot = 1;
    static constexpr int kWarehouse = 2;
    static constexpr int kWaterSource = 4;
    static constexpr int kSeedPackage = 32;
    static constexpr int kSprinkle = 64;
    static constexpr int kSpade = 128;
    static constexpr int kScythe = 256;
    static constexpr int kHotbed = 512;
    // Any tool; any tool or a plot.
    static constexpr int kToolMask = 992;
    static constexpr int kToolOrPlotMask = 993;

    // Builds the area on the parent and registers it with the farm, which gives an id of -1 the next
    // free one. Without a farm the id stays as given.
    cActionArea(int id, Engine::cView* parent, int type);
    // Leaves the farm's list and cuts the links the farmer's tasks hold to it.
    ~cActionArea() override;

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    int getType() const { return m_type; }
    bool isAreaType(int bit) const { return m_type == bit; }
    // The area's type is one of the mask's bits.
    bool matchesTypeMask(int mask) const { return (mask & m_type) == m_type; }

    // Where the farmer works on the area: its position.
    virtual Vector2 getWorkPosition() const;
    // The position plus click offset i; the last offset beyond the list, the position without any.
    Vector2 getClickPoint(std::size_t i) const;
    std::size_t getClickOffsetCount() const { return m_click_offsets.size(); }

    // Queues a task aimed at the area at its next click offset, unless every offset already has one
    // (the task in progress counts); whether it was queued.
    bool queueTask();
    // The task a click orders: queued, or refused in words over the area when the farmer has it already
    // or his queue is full.
    void orderTask();

    // The tip button's keys, then the overlay (its colour and the click offsets from "Info").
    void load(const Engine::iXML& node) override;
    // The state's frame; hovered or pressed also shows the overlay and marks the area's pixels.
    void applyState(int state) override;
    // The press, then a task unless the game's pause holds presses back.
    void onMouseDown() override;
    // A press gives the farmer no task while the game's pause holds presses back.
    bool answersPressAt(const Vector2& point) const override;
    // Whether the game's pause holds presses on the farm back: paused by anything but a shop sliding away
    // (after a purchase, or closed), whose pause ends by itself a moment later. Any other pause is a
    // window over the farm, which takes the presses itself.
    static bool pressesHeldByPause();

    Engine::cPicture* getOverlay() const { return m_overlay; }
    // The area's hit mask, null when it has none.
    const Mask* getHitMask() const { return hasMask() ? &getMask() : nullptr; }

protected:
    // Shows or hides the overlay tint.
    void showOverlay(bool on);
    // The hover mark: the overlay tint over the area's own pixels, which it marks (render flag 4).
    void showHoverMark(bool on);

private:
    int m_type = 0;
    std::vector<Vector2> m_click_offsets;
    Engine::cPicture* m_overlay = nullptr;
    int m_id = -1;
};
