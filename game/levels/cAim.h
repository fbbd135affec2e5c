#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cBack.h"
#include "engine/ui/cState.h"
#include "game/controls/cTips.h"

namespace Engine
{
class cButton;
class cPicture;
class cTextLine;
}

// One entry of the goal panel: an icon (a product, or a coin for money) and "x" with the count still
// to deliver, and the flight of an icon toward it while a delivery is being counted.
struct sAimTask
{
    Engine::cTextLine* count_text = nullptr;
    Engine::cPicture* icon = nullptr;
    // A child of the icon; it has no callback of its own.
    Engine::cButton* sensor = nullptr;
    std::int32_t reserved = 0;
    // Where the icon stands by the layout's pose; a long count before it moves it to the right.
    Vector2 icon_place;
    std::uint8_t flying = 0;
    float flight_time_left = 0.0f;
    Engine::cView* flying_effect = nullptr;

    // 0 hides the count and the icon; any other count shows both with the text "x" and the count.
    void setCount(std::int32_t count);
};

// The HUD panel of the running level's goals ("gameUI/Aim.xml"): the level's short text and its
// remaining tasks packed into the first entries in task order. It shows only while a level is
// announced and accepted. A task that has just been delivered keeps its (hidden) entry while the
// icon flies to it, so the entries close up only when the flight has landed. Its task button opens
// the level's status window.
class cAim : public Engine::cBack, public Engine::cSingleton<cAim>
{
public:
    static constexpr const char* kFile = "gameUI/Aim.xml";
    static constexpr std::size_t kTaskCount = 6;

    // Loads the layout (a missing or damaged file is logged and leaves the panel empty).
    explicit cAim(Engine::cView* parent);
    ~cAim() override;

    void update() override;
    // Coming on screen while the tutorial has yet to teach the task button, the button sparkles.
    void onShow() override;
    void onHide() override;
    // The back's keys, then TaskButton, TutorialText, MonetaSize, ProductSize, TaskTemplate, TaskPoses,
    // TimeTexts and GoldIcon; then the panel is refreshed.
    void load(const Engine::iXML& node) override;

    // Rebuilds the entries from the current level, or hides the panel when no level runs.
    void refreshTasks();
    sAimTask& getTask(std::size_t i) { return m_tasks[i]; }
    // Entry j keeps its place while an icon flies to it for duration seconds.
    void startTaskFlight(std::size_t j, float duration, Engine::cView* effect);

    // Opens the level's status window (the lesson window for a tutorial lesson), not while paused.
    static void onTaskButtonClick(Engine::cButtonPrototype* button);

    cTips<Engine::cAnimButton>* getTaskButton() const { return m_task_button; }
    Engine::cTextLine* getTutorialText() const { return m_tutorial_text; }
    const std::array<std::wstring, 3>& getTimeTexts() const { return m_time_texts; }

private:
    // Each shown entry at its pose, moved right where the count before it would run under its icon.
    void spaceEntries();

    cTips<Engine::cAnimButton>* m_task_button;
    std::array<sAimTask, kTaskCount> m_tasks{};
    std::array<std::wstring, 3> m_time_texts;
    Engine::cState m_gold_icon;
    Engine::cTextLine* m_tutorial_text;
    Vector2 m_money_icon_size;
    // Width the goal's text is shortened to with an ellipsis; 0: never.
    float m_text_width = 0.0f;
    Vector2 m_product_icon_size;
    // Set while the panel is on screen once its showing has been greeted: a notification may reach
    // the panel more than once, and it sparkles only once per showing.
    bool m_showing_greeted = false;
};
