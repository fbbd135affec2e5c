#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cAlphaBack.h"
#include "game/controls/sPauseHold.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cState.h"
#include "game/state/sLevelGoal.h"

namespace Engine
{
class cButton;
class cMultilineText;
class cPicture;
class cTextAnimButton;
class cTextLine;
}
struct sLevelAvailableEvent;

// The common base of the five level windows: a fading panel that shows the current level of the game
// state: its text, its character's picture, up to six task rows (a caption, a count and a money or
// product icon) and a bonus row (two bonuses and a time line). The rows are copies of template
// widgets of the layout, made by the windows' constructors (buildTaskRows, buildBonusRow) and placed by
// the offsets the layout lists; the templates themselves are never shown or hidden.
//
// Every icon carries a sensor button; hovering it shows the level tip (cLevelTip) with the name of
// what the icon stands for, kept as an id in the sensor's user data: a product 0 to 68, money 100, market
// experience 101, farm experience 102, manufacture experience 103.
//
// A window pauses the game from its opening (fadeIn) until its fade-out has ended, once per opening.
class cLevelInfoBase : public Engine::cAlphaBack
{
public:
    // Tip ids of money and of the three kinds of experience.
    static constexpr int kMoneyId = 100;
    static constexpr int kMarketExperienceId = 101;
    static constexpr int kFarmExperienceId = 102;
    static constexpr int kManufactureExperienceId = 103;
    static constexpr std::size_t kTaskRowCount = 6;

    struct sTaskRow
    {
        Engine::cTextLine* caption = nullptr;
        Engine::cPicture* icon = nullptr;
        Engine::cTextLine* count = nullptr;
        // A child of the icon.
        Engine::cButton* sensor = nullptr;
    };
    struct sBonusRow
    {
        Engine::cTextLine* caption = nullptr;
        std::array<Engine::cPicture*, 2> icons{};
        std::array<Engine::cTextLine*, 2> counts{};
        std::array<Engine::cButton*, 2> sensors{};
        Engine::cTextLine* time = nullptr;
    };

    // Creates the OK button, the level picture, the level text and the templates; nothing is loaded.
    explicit cLevelInfoBase(Engine::cView* parent);
    ~cLevelInfoBase() override;

    // The fade keys, then the widgets and the values of the layout (absent ones keep theirs).
    void load(const Engine::iXML& node) override;
    // Opens the window: pauses the game, lays the HUD out again, fills the window from the current
    // level, fades in.
    void fadeIn() override;
    // Hides the window, ends its pause, lays the HUD out again and hides the level tip.
    void onFadedOut() override;

    // Fills the window from the current level of the game state.
    virtual void fillFromLevel();

    // Lays the bonus row out for the current level, with or without the time line. A bonus of an
    // unknown kind shows no icon and is logged.
    void layoutBonuses(bool with_time);
    void layoutBonusesWithTime() { layoutBonuses(true); }

    Engine::cPicture* getBonusIcon(bool second) const { return m_bonus_row.icons[second ? 1 : 0]; }
    float getEffectSpeed() const { return m_effect_speed; }
    float getEffectAmp() const { return m_effect_amp; }
    const std::wstring& getMoneyText() const { return m_money_text; }
    const std::wstring& getExpMarketText() const { return m_exp_market_text; }
    const std::wstring& getExpFarmText() const { return m_exp_farm_text; }
    const std::wstring& getExpManufactureText() const { return m_exp_manufacture_text; }
    // The text the tip shows for an id.
    std::wstring tipTextFor(int id) const;

    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }
    Engine::cPicture* getLevelPicture() const { return m_level_picture; }
    Engine::cMultilineText* getLevelText() const { return m_level_text; }
    const sTaskRow& getTaskRow(std::size_t i) const { return m_task_rows[i]; }
    bool hasTaskRows() const { return m_task_rows_built; }
    const sBonusRow& getBonusRow() const { return m_bonus_row; }
    const std::vector<Vector2>& getTaskOffsets() const { return m_task_offsets; }
    std::size_t getCharacterLookCount() const { return m_character_looks.size(); }
    // Whether the window holds the game paused (from its opening to the end of its fade-out).
    bool holdsPause() const { return m_pause.isHeld(); }

    // The id a sensor stands for (its user data).
    static int getSensorId(const Engine::cButtonPrototype* sensor);
    static void setSensorId(Engine::cButtonPrototype* sensor, int id);

    // The hover callbacks of every task and bonus sensor: show and hide the level tip.
    static void onSensorEnter(Engine::cButtonPrototype* sensor);
    static void onSensorLeave(Engine::cButtonPrototype* sensor);

protected:
    // The constructors' common part: loads the window's layout file (a missing or damaged one is
    // logged and leaves the window empty), builds the rows and sets the OK button's callback.
    void build(const char* file, bool with_task_rows, bool with_ids, Engine::cButtonPrototype::Callback on_ok);
    // The six task rows, copies of the task template at the task offsets (a missing offset is logged
    // once and counts as none); with_ids gives row i's sensor the id i.
    void buildTaskRows(bool with_ids);
    // The bonus row, a copy of the bonus template at the bonus offset; with_ids gives the sensors the
    // ids 100 and 101.
    void buildBonusRow(bool with_ids);

    // Level text and picture of the current level.
    void fillTextAndPicture(const sLevelAvailableEvent& level, bool with_text);
    // The character look PicIndex names (an index outside the list is logged and shows look 0).
    void showCharacter(int pic_index);
    // Every task row hidden: its caption, count and icon, and with_sensors its sensor too.
    void hideTaskRows(bool with_sensors);
    // Row i shows a task: its count text, and its icon with the money or the product's look and size.
    void showTaskRow(std::size_t i, const std::wstring& count, std::int32_t product, bool show_sensor);
    // How many leading tasks have a count (the rows stop at the first zero count).
    static std::size_t leadingTasks(const std::array<sLevelGoal, kTaskRowCount>& tasks);

    // The OK of the announcement windows, once per opening: accepts the announced level (level clock
    // 0), makes available what its level number unlocks, fades out and refreshes the goal panel. A
    // level that is already accepted (the lesson window opened as a status window) is only closed.
    void acceptLevelOnOk();
    // The OK of the completion windows, once per opening: counts the level as completed, refreshes the
    // goal panel, pays each pending bonus with a flight from its bonus icon to the HUD, fades out.
    void payBonusesOnOk();

    // Once per opening: the first call after fadeIn answers true, later ones false. The OK buttons use
    // it so that a click during the fade-out does nothing.
    bool takeOkClick();

    Engine::cTextAnimButton* m_ok_button;
    Engine::cPicture* m_level_picture;
    Engine::cMultilineText* m_level_text;

private:
    void loadLooks(const Engine::iXML& node);
    void loadPoses(const Engine::iXML& node);
    void loadTexts(const Engine::iXML& node);
    // A copy of a template widget under the template's parent, moved by the offset and hidden.
    template <class Widget> Widget* copyOf(Widget& widget, const Vector2& offset);
    // A copy of an icon template with a copy of its sensor template as its child.
    Engine::cPicture* copyIcon(Engine::cPicture& icon, Engine::cButton& sensor, const Vector2& offset,
                               Engine::cButton*& sensor_copy);
    void layoutBonus(std::size_t i, std::int32_t award_type, std::int32_t count);
    // What the level number of the accepted level makes available; new things sparkle over the HUD that
    // holds the window.
    void unlockForLevel(std::int32_t level_number);
    // A flight from the icon of the bonus of that kind (the second icon unless the first bonus is of
    // that kind) to the target.
    void flyBonus(std::int32_t award_type, Engine::cControl* target);

    Engine::cState m_money_look;
    std::array<Engine::cState, 3> m_experience_looks;
    std::vector<Engine::cState> m_character_looks;

    // The templates.
    Engine::cTextLine* m_task_caption;
    Engine::cPicture* m_task_icon;
    Engine::cTextLine* m_task_count;
    Engine::cButton* m_task_sensor;
    Engine::cTextLine* m_bonus_caption;
    std::array<Engine::cPicture*, 2> m_bonus_icons{};
    std::array<Engine::cTextLine*, 2> m_bonus_counts{};
    std::array<Engine::cButton*, 2> m_bonus_sensors{};
    Engine::cTextLine* m_time_line;

    std::vector<Vector2> m_task_offsets;
    Vector2 m_bonus_offset;
    std::array<sTaskRow, kTaskRowCount> m_task_rows{};
    bool m_task_rows_built = false;
    sBonusRow m_bonus_row;
    bool m_bonus_row_built = false;

    std::wstring m_no_time_text;
    Vector2 m_money_icon_size;
    Vector2 m_product_icon_size;
    float m_effect_speed = 200.0f;
    float m_effect_amp = 20.0f;
    std::wstring m_money_text;
    std::wstring m_exp_market_text;
    std::wstring m_exp_farm_text;
    std::wstring m_exp_manufacture_text;

    sPauseHold m_pause;
    bool m_ok_taken = true;
};
