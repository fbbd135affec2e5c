/*
 * Fills and runs the level windows, from layout to OK. A layout is loaded into template widgets,
 * build copies these into six task rows and one bonus row, and every fade-in refills the copies
 * from the current level in sGameState. Build has to come first, because the fill methods write
 * through the row pointers it sets; two flags record which rows exist. The pause is held from the
 * start of the fade-in to the end of the fade-out. OK either accepts the level and its unlocks or
 * pays the pending bonuses, once per opening. Icon sensors carry an id, which selects the text of
 * the shared cLevelTip.
 */
#include "game/levels/cLevelInfoBase.h"

#include <cstdint>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/effects/cNewControlEffect.h"
#include "game/effects/cSinusMoveEffect.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWareHouse.h"
#include "game/play/GameViewLinks.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelTip.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"

namespace
{

// Character looks a layout may list.
constexpr std::size_t kMaxCharacterLooks = 64;

// The first `limit` children of the node, in the tree's order.
template <class Each> void forFirstChildren(const Engine::iXML& node, std::size_t limit, Each&& each)
{
    // The limit may exceed the number of children, as the first failed lookup ends the walk: with
    // limit 6 and 4 children, the callback runs for 0 to 3 and whatever belongs to 4 and 5 keeps
    // its value.
    for (std::size_t i = 0; i < limit; ++i)
    {
        Engine::iXML* child = nullptr;
        if (!node.getChildAt(i, child) || !child)
            return;
        each(i, *child);
    }
}

// A missing child leaves the text as it was.
void readChildText(const Engine::iXML& node, const char* name, std::wstring& text)
{
    Engine::iXML* child = nullptr;
    if (node.getChild(name, child) && child)
        text = child->getText();
}

} // namespace

// The task and bonus widgets made here are templates: build copies them, and the fill methods
// write to the copies. The OK button, character picture and level text are used directly. A sensor
// is a child of its icon, not of the window, and onSensorEnter relies on that nesting to find the
// window.
cLevelInfoBase::cLevelInfoBase(Engine::cView* parent)
    : Engine::cAlphaBack(parent), m_ok_button(new Engine::cTextAnimButton(this)),
      m_level_picture(new Engine::cPicture(this)), m_level_text(new Engine::cMultilineText(this)),
      m_task_caption(new Engine::cTextLine(this)), m_task_icon(new Engine::cPicture(this)),
      m_task_count(new Engine::cTextLine(this)), m_task_sensor(new Engine::cButton(m_task_icon)),
      m_bonus_caption(new Engine::cTextLine(this)), m_time_line(nullptr)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        m_bonus_icons[i] = new Engine::cPicture(this);
        m_bonus_counts[i] = new Engine::cTextLine(this);
        m_bonus_sensors[i] = new Engine::cButton(m_bonus_icons[i]);
    }
    m_time_line = new Engine::cTextLine(this);
}

cLevelInfoBase::~cLevelInfoBase() = default;

// Has to finish before any row is built, since a copy takes over what its template holds at that
// moment. A layout without TaskTemplate or AwardTemplate leaves those widgets as constructed.
void cLevelInfoBase::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "LevelMan", *m_level_picture);
    Engine::loadChild(node, "LevelText", *m_level_text);
    Engine::loadChild(node, "OkButton", *m_ok_button);
    Engine::iXML* element = nullptr;
    if (node.getChild("TaskTemplate", element) && element)
    {
        Engine::loadChild(*element, "Caption", *m_task_caption);
        Engine::loadChild(*element, "Icon", *m_task_icon);
        Engine::loadChild(*element, "Count", *m_task_count);
        Engine::loadChild(*element, "Sensor", *m_task_sensor);
    }
    if (node.getChild("AwardTemplate", element) && element)
    {
        Engine::loadChild(*element, "Caption", *m_bonus_caption);
        Engine::loadChild(*element, "Icon1", *m_bonus_icons[0]);
        Engine::loadChild(*element, "Count1", *m_bonus_counts[0]);
        Engine::loadChild(*element, "Icon2", *m_bonus_icons[1]);
        Engine::loadChild(*element, "Count2", *m_bonus_counts[1]);
        Engine::loadChild(*element, "Sensor1", *m_bonus_sensors[0]);
        Engine::loadChild(*element, "Sensor2", *m_bonus_sensors[1]);
        Engine::loadChild(*element, "Time", *m_time_line);
    }
    loadLooks(node);
    loadPoses(node);
    loadTexts(node);
}

// The order of the ExpIcons children matters: layoutBonus takes the first as farm, the second as
// manufacture and the third as market experience. The order of ManIcons is what a level's
// pic_index counts in.
void cLevelInfoBase::loadLooks(const Engine::iXML& node)
{
    Engine::iXML* element = nullptr;
    if (node.getChild("ExpIcons", element) && element)
        forFirstChildren(*element, m_experience_looks.size(),
                         [this](std::size_t i, const Engine::iXML& child) { m_experience_looks[i].load(child); });
    if (node.getChild("ManIcons", element) && element)
    {
        std::size_t count = element->getChildCount();
        if (count > kMaxCharacterLooks)
        {
            Engine::logErrorLine("A level window lists " + std::to_string(count) + " character looks: the first " +
                                 std::to_string(kMaxCharacterLooks) + " are used.");
            count = kMaxCharacterLooks;
        }
        // The list gets its full size before loading, so the index handed to the callback stays in
        // range. A second load replaces the earlier looks instead of adding to them.
        m_character_looks = std::vector<Engine::cState>(count);
        forFirstChildren(*element, count,
                         [this](std::size_t i, const Engine::iXML& child) { m_character_looks[i].load(child); });
    }
    if (node.getChild("GoldIcon", element) && element)
        m_money_look.load(*element);
}

// Reads how far the rows stand from their templates: AwardPose shifts the whole bonus row,
// TaskPoses gives one shift per task row. Without TaskPoses the list of task offsets is left
// alone, and buildTaskRows puts the rows it lacks at a zero shift.
void cLevelInfoBase::loadPoses(const Engine::iXML& node)
{
    Engine::iXML* poses = nullptr;
    if (!node.getChild("Poses", poses) || !poses)
        return;
    parseVector2(m_bonus_offset, poses->getAttribute(L"AwardPose"));
    Engine::iXML* task_poses = nullptr;
    if (!poses->getChild("TaskPoses", task_poses) || !task_poses)
        return;
    // Extra poses are dropped and missing ones stay missing: 8 children give 6 offsets, while 4
    // children give 4, and rows 4 and 5 then stand on the template.
    const std::size_t count = std::min(task_poses->getChildCount(), kTaskRowCount);
    m_task_offsets.assign(count, Vector2());
    forFirstChildren(*task_poses, count, [this](std::size_t i, const Engine::iXML& child)
                     { parseVector2(m_task_offsets[i], child.getAttribute(L"pos")); });
}

void cLevelInfoBase::loadTexts(const Engine::iXML& node)
{
    // NoText is shown in place of the time when the level's time is zero; the four texts after it
    // are tips for the money and experience icons.
    readChildText(node, "NoText", m_no_time_text);
    readChildText(node, "MoneyText", m_money_text);
    readChildText(node, "ExpMarketText", m_exp_market_text);
    readChildText(node, "ExpFarmText", m_exp_farm_text);
    readChildText(node, "ExpManufactureText", m_exp_manufacture_text);
    parseVector2(m_money_icon_size, node.getAttribute(L"MonetaSize"));
    parseVector2(m_product_icon_size, node.getAttribute(L"ProductSize"));
    parseFloat(m_effect_speed, node.getAttribute(L"EffectSpeed"));
    parseFloat(m_effect_amp, node.getAttribute(L"EffectAmp"));
}

// The copy gets the template's parent and a position relative to the template, so moving a
// template in the layout moves the copies made from it. It starts hidden, and the fill methods
// show it when there is something to put in it.
template <class Widget> Widget* cLevelInfoBase::copyOf(Widget& widget, const Vector2& offset)
{
    auto* copy = new Widget(widget);
    copy->setParent(widget.getParent());
    copy->setPosition(widget.getPosition() + offset);
    copy->hide();
    return copy;
}

// Copies an icon together with its sensor; the sensor comes back through sensor_copy, the icon as
// the result. The hover callbacks are set on the copy, so the template's sensor gets none here.
// Just the icon is hidden: the sensor's own shown state is not touched.
Engine::cPicture* cLevelInfoBase::copyIcon(Engine::cPicture& icon, Engine::cButton& sensor, const Vector2& offset,
                                           Engine::cButton*& sensor_copy)
{
    auto* icon_copy = new Engine::cPicture(icon);
    icon_copy->setParent(icon.getParent());
    sensor_copy = new Engine::cButton(sensor);
    // The new sensor must hang on the new icon, not on the template's: it moves with that icon,
    // and onSensorEnter climbs from sensor to icon to window.
    sensor_copy->setParent(icon_copy);
    sensor_copy->setHoverCallback(&cLevelInfoBase::onSensorEnter);
    sensor_copy->setUnhoverCallback(&cLevelInfoBase::onSensorLeave);
    // The sensor moves with its icon.
    icon_copy->setPosition(icon.getPosition() + offset);
    icon_copy->hide();
    return icon_copy;
}

// Called from the constructors of the concrete windows. Loading comes first because the rows are
// copied from the loaded templates. With with_task_rows false the task rows are never made, and
// fillFromLevel then lays out just the text, picture and bonus row.
void cLevelInfoBase::build(const char* file, bool with_task_rows, bool with_ids,
                           Engine::cButtonPrototype::Callback on_ok)
{
    loadLayoutFile(file, [this](const Engine::iXML& root) { load(root); });
    if (with_task_rows)
        buildTaskRows(with_ids);
    buildBonusRow(with_ids);
    m_ok_button->setClickCallback(on_ok);
}

void cLevelInfoBase::buildTaskRows(bool with_ids)
{
    if (m_task_offsets.size() < kTaskRowCount)
        Engine::logErrorLine("A level window's layout gives " + std::to_string(m_task_offsets.size()) +
                             " of the six TaskPoses: the other rows stand on the template.");
    for (std::size_t i = 0; i < kTaskRowCount; ++i)
    {
        const Vector2 offset = i < m_task_offsets.size() ? m_task_offsets[i] : Vector2();
        sTaskRow& row = m_task_rows[i];
        row.caption = copyOf(*m_task_caption, offset);
        row.count = copyOf(*m_task_count, offset);
        row.icon = copyIcon(*m_task_icon, *m_task_sensor, offset, row.sensor);
        // The row index is a starting value: showTaskRow replaces it with the product or the money
        // id once the row is used.
        if (with_ids)
            setSensorId(row.sensor, static_cast<int>(i));
    }
    // From here on the row pointers may be followed; fillFromLevel and hideTaskRows test this flag
    // first.
    m_task_rows_built = true;
}

// One caption, two pairs of icon and count, and the time line, all shifted by the same offset so
// that they keep the arrangement of the template.
void cLevelInfoBase::buildBonusRow(bool with_ids)
{
    m_bonus_row.caption = copyOf(*m_bonus_caption, m_bonus_offset);
    for (std::size_t i = 0; i < 2; ++i)
    {
        m_bonus_row.counts[i] = copyOf(*m_bonus_counts[i], m_bonus_offset);
        m_bonus_row.icons[i] = copyIcon(*m_bonus_icons[i], *m_bonus_sensors[i], m_bonus_offset, m_bonus_row.sensors[i]);
    }
    m_bonus_row.time = copyOf(*m_time_line, m_bonus_offset);
    if (with_ids)
    {
        // Starting ids again: layoutBonus overwrites them for a bonus that has a look.
        setSensorId(m_bonus_row.sensors[0], kMoneyId);
        setSensorId(m_bonus_row.sensors[1], kMarketExperienceId);
    }
    m_bonus_row_built = true;
}

// The pause is raised before the HUD refresh, and the content is filled before the window starts
// to appear. fillFromLevel is virtual, so a derived window brings its own content here. Clearing
// m_ok_taken arms OK for this opening; without it a window opened a second time would ignore the
// button.
void cLevelInfoBase::fadeIn()
{
    m_pause.raise();
    refreshGameViewScene();
    fillFromLevel();
    m_ok_taken = false;
    Engine::cAlphaBack::fadeIn();
}

// The counterpart of fadeIn: the pause taken there ends here, after the fade, and again the HUD is
// refreshed after the pause has changed. The tip is a separate window, so it is hidden explicitly,
// whichever sensor it was shown for.
void cLevelInfoBase::onFadedOut()
{
    Engine::cAlphaBack::onFadedOut();
    m_pause.release();
    refreshGameViewScene();
    if (cLevelTip* tip = cLevelTip::getInstance())
        tip->hide();
}

// Lets one OK click through per opening. The window is still there while it fades out, so a second
// click could otherwise count the level as completed twice. The first call returns true, later
// ones false until fadeIn clears the flag.
bool cLevelInfoBase::takeOkClick()
{
    if (m_ok_taken)
        return false;
    m_ok_taken = true;
    return true;
}

// The default content, for an announced level; a window that needs other content overrides it.
// Rows are refilled in place, since the same widgets serve level after level.
void cLevelInfoBase::fillFromLevel()
{
    const sLevelAvailableEvent& level = sGameState::instance()->m_level;
    fillTextAndPicture(level, true);
    if (!m_task_rows_built)
    {
        layoutBonusesWithTime();
        return;
    }
    // Hiding all rows first clears what the last level left: after one with five tasks, a level
    // with two would otherwise still show rows 2 to 4.
    hideTaskRows(true);
    const std::size_t shown = leadingTasks(level.tasks);
    for (std::size_t i = 0; i < shown; ++i)
        showTaskRow(i, std::to_wstring(level.tasks[i].count), level.tasks[i].product, true);
    layoutBonusesWithTime();
}

// With with_text false the text from the layout stays and just the character changes.
void cLevelInfoBase::fillTextAndPicture(const sLevelAvailableEvent& level, bool with_text)
{
    if (with_text)
        m_level_text->setText(level.level_text, true);
    showCharacter(level.pic_index);
}

// Without any looks the picture keeps what the layout gave it. Otherwise the index must lie below
// the number of looks: with 5 looks, 4 is the last valid one, and 5 or -1 falls back to 0.
void cLevelInfoBase::showCharacter(int pic_index)
{
    if (m_character_looks.empty())
        return;
    if (pic_index < 0 || static_cast<std::size_t>(pic_index) >= m_character_looks.size())
    {
        Engine::logErrorLine("A level names the character picture " + std::to_string(pic_index) + " of " +
                             std::to_string(m_character_looks.size()) + ": the first one shows.");
        pic_index = 0;
    }
    m_level_picture->assign(m_character_looks[static_cast<std::size_t>(pic_index)]);
    m_level_picture->invalidate(false);
}

// The sensors' own shown state changes just on request. Leaving it alone suits a caller that later
// shows rows with show_sensor false, as a sensor hidden here would then stay hidden.
void cLevelInfoBase::hideTaskRows(bool with_sensors)
{
    if (!m_task_rows_built)
        return;
    for (sTaskRow& row : m_task_rows)
    {
        row.caption->hide();
        row.count->hide();
        row.icon->hide();
        if (with_sensors)
            row.sensor->hide();
    }
}

// The first zero count ends the list, even if tasks follow it: counts 5, 3, 0, 2 give 2. The
// result is at most the array's size, so it can serve as a bound for the row index.
std::size_t cLevelInfoBase::leadingTasks(const std::array<sLevelGoal, kTaskRowCount>& tasks)
{
    std::size_t n = 0;
    while (n < tasks.size() && tasks[n].count != 0)
        ++n;
    return n;
}

// Needs built task rows and an index below kTaskRowCount; neither is checked here. The product
// decides the look, the size and the sensor id together, so the tip matches the icon.
void cLevelInfoBase::showTaskRow(std::size_t i, const std::wstring& count, std::int32_t product, bool show_sensor)
{
    sTaskRow& row = m_task_rows[i];
    row.caption->show();
    row.count->show();
    row.count->setText(count);
    if (product == sLevelGoal::kMoney)
    {
        row.icon->assign(m_money_look);
        row.icon->setSize(m_money_icon_size);
        setSensorId(row.sensor, kMoneyId);
    }
    else
    {
        // The bounds check protects the product lookup. Without a game, or for a product outside
        // the table, the icon keeps its previous look.
        if (const cGame* game = cGame::getInstance(); game && product >= 0 && product < cGameTables::kProductCount)
            row.icon->assign(game->getProductIcon(product));
        // Set after assign, so the layout's ProductSize has the last word on the icon's size.
        row.icon->setSize(m_product_icon_size);
        setSensorId(row.sensor, product);
    }
    row.icon->invalidate(false);
    row.icon->show();
    if (show_sensor)
        row.sensor->show();
}

// Reads the bonuses of the current level, not the pending amounts that payBonusesOnOk pays out.
// The caption is shown even when neither place has a bonus.
void cLevelInfoBase::layoutBonuses(bool with_time)
{
    if (!m_bonus_row_built)
        return;
    const sLevelAvailableEvent& level = sGameState::instance()->m_level;
    m_bonus_row.caption->show();
    for (std::size_t i = 0; i < 2; ++i)
        layoutBonus(i, level.bonuses[i].award_type, level.bonuses[i].count);
    if (!with_time)
    {
        m_bonus_row.time->hide();
        return;
    }
    m_bonus_row.time->show();
    m_bonus_row.time->setText(level.level_time.isZero() ? m_no_time_text : level.level_time.toText(true));
}

// Turns an award type into a look and a sensor id. The look doubles as the sign that there is
// something to show: it stays null for kBonusNone and for unsupported types.
void cLevelInfoBase::layoutBonus(std::size_t i, std::int32_t award_type, std::int32_t count)
{
    Engine::cPicture* icon = m_bonus_row.icons[i];
    Engine::cTextLine* count_text = m_bonus_row.counts[i];
    const Engine::cState* look = nullptr;
    int id = -1;
    switch (award_type)
    {
    case sLevelAvailableEvent::kBonusMoney:
        look = &m_money_look;
        id = kMoneyId;
        break;
    case sLevelAvailableEvent::kBonusFarmExperience:
        look = &m_experience_looks[0];
        id = kFarmExperienceId;
        break;
    case sLevelAvailableEvent::kBonusManufactureExperience:
        look = &m_experience_looks[1];
        id = kManufactureExperienceId;
        break;
    case sLevelAvailableEvent::kBonusMarketExperience:
        look = &m_experience_looks[2];
        id = kMarketExperienceId;
        break;
    case sLevelAvailableEvent::kBonusNone:
        break;
    default:
        Engine::logErrorLine("A level's bonus has the unsupported award type " + std::to_string(award_type) +
                             ": it shows no icon and pays nothing.");
        break;
    }
    // Text and icon are hidden together, because the place may have shown a bonus of an earlier
    // level. The other place does not move up to fill the gap.
    if (!look)
    {
        count_text->hide();
        icon->hide();
        return;
    }
    count_text->show();
    // The type alone decides visibility, so a bonus of a known type with count 0 appears as "0".
    count_text->setText(std::to_wstring(count));
    icon->show();
    icon->assign(*look);
    icon->invalidate(false);
    setSensorId(m_bonus_row.sensors[i], id);
}

// The named ids are tested before the product range, so they must not coincide with product
// numbers. An id that is neither, such as -1, gives an empty text, as does a product while no game
// exists.
std::wstring cLevelInfoBase::tipTextFor(int id) const
{
    switch (id)
    {
    case kMoneyId: return m_money_text;
    case kMarketExperienceId: return m_exp_market_text;
    case kFarmExperienceId: return m_exp_farm_text;
    case kManufactureExperienceId: return m_exp_manufacture_text;
    default: break;
    }
    const cGame* game = cGame::getInstance();
    if (game && id >= 0 && id < cGameTables::kProductCount)
        return game->getName(id);
    return std::wstring();
}

// The user data is the number itself dressed as a pointer, not the address of anything: it must
// not be dereferenced or freed. Sensors that pass through here must have been given their id by
// setSensorId.
int cLevelInfoBase::getSensorId(const Engine::cButtonPrototype* sensor)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(sensor->getUserData()));
}

void cLevelInfoBase::setSensorId(Engine::cButtonPrototype* sensor, int id)
{
    // Widening to intptr_t first keeps the sign where pointers are wider than int, so -1 comes
    // back from getSensorId as -1.
    sensor->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
}

// A static callback has no window at hand, so it climbs two parents: sensor to icon, icon to
// window. If that chain is broken or ends in another type, the cast gives null and the tip is
// shown with an empty text.
void cLevelInfoBase::onSensorEnter(Engine::cButtonPrototype* sensor)
{
    cLevelTip* tip = cLevelTip::getInstance();
    if (!tip)
        return;
    const int id = getSensorId(sensor);
    Engine::cView* icon = sensor->getParent();
    const auto* window = dynamic_cast<const cLevelInfoBase*>(icon ? icon->getParent() : nullptr);
    tip->showFor(id, sensor->getPosition(), window ? window->tipTextFor(id) : std::wstring());
}

void cLevelInfoBase::onSensorLeave(Engine::cButtonPrototype* sensor)
{
    if (cLevelTip* tip = cLevelTip::getInstance())
        tip->hideFor(getSensorId(sensor));
}

// Accepting happens once per level: if m_level_accepted is already set, OK just closes the window
// and refreshes the tasks, without restarting the level clock or repeating the unlocks.
void cLevelInfoBase::acceptLevelOnOk()
{
    if (!takeOkClick())
        return;
    sGameState& state = *sGameState::instance();
    if (!state.m_level_accepted)
    {
        state.m_level_accepted = 1;
        state.m_level_clock = 0.0f;
        unlockForLevel(state.m_level.level_number);
    }
    fadeOut();
    if (cAim* aim = cAim::getInstance())
        aim->refreshTasks();
}

// Levels that open nothing fall through to default. The market, manufacture and tools flags change
// just while they are locked, so a value they took on later is not set back to newly available.
void cLevelInfoBase::unlockForLevel(std::int32_t level_number)
{
    sGameState& state = *sGameState::instance();
    constexpr std::int32_t kLocked = 1;
    constexpr std::int32_t kNewlyAvailable = 2;
    switch (level_number)
    {
    case 1:
        // The starter scythe comes out, sparkling over the HUD, when the level that teaches mowing starts.
        if (cFarm* farm = cFarm::getInstance())
            if (cActionArea* scythe = farm->getStarterScythe(); scythe && !scythe->isShown())
            {
                playGameViewNewAvailSound();
                scythe->show();
                sparkleOverControl(getParent(), *scythe);
            }
        break;
    case 2:
        state.m_seeds_flag = kNewlyAvailable;
        playGameViewNewAvailSound();
        break;
    case 3:
    {
        // The market lesson wants grass to sell. Without the tutorial the market opens anyway: this is
        // the only level that opens it, and a player with no grass stored yet would be locked out for good.
        const cWareHouse* warehouse = cWareHouse::getInstance();
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        const bool lesson_runs = tutorial && tutorial->isEnabled();
        // With the lesson running, an empty stock of product 0 or a missing warehouse keeps the
        // market locked, and a stock of 1 opens it. With no tutorial, or a disabled one, the stock
        // is not asked.
        if (state.m_market_flag == kLocked && (!lesson_runs || (warehouse && warehouse->getStock(0) != 0)))
        {
            state.m_market_flag = kNewlyAvailable;
            refreshGameViewScene();
        }
        break;
    }
    case 9:
        // The manufacture flag decides for both: the building shop's flag is set along with it and
        // not tested on its own.
        if (state.m_manufacture_flag == kLocked)
        {
            state.m_manufacture_flag = kNewlyAvailable;
            state.m_building_shop_flag = kNewlyAvailable;
            refreshGameViewScene();
        }
        break;
    case 12:
        if (state.m_tools_flag == kLocked)
        {
            state.m_tools_flag = kNewlyAvailable;
            refreshGameViewScene();
        }
        break;
    default:
        break;
    }
}

// Pays what is pending in the game state; the level's own bonus list serves only to find the icon
// that flies. The click is taken before anything is counted, because the increment below has no
// other guard against a repeat.
void cLevelInfoBase::payBonusesOnOk()
{
    if (!takeOkClick())
        return;
    sGameState& state = *sGameState::instance();
    ++state.m_completed_levels;
    if (cAim* aim = cAim::getInstance())
        aim->refreshTasks();
    cGame* game = cGame::getInstance();
    if (state.m_bonus_money != 0)
    {
        state.setMoney(state.getMoney() + state.m_bonus_money, false);
        // Clearing the pending sum is what keeps it from being paid again at the next completed
        // level.
        state.m_bonus_money = 0;
        flyBonus(sLevelAvailableEvent::kBonusMoney, getGameViewMoneyText());
    }
    // Ties a pending amount to its award type and to the cGame method that credits it, so the
    // three kinds of experience share one loop. The pointer leads into the game state, which lets
    // the loop clear the amount.
    struct sExperienceBonus
    {
        std::int32_t* pending;
        std::int32_t award_type;
        void (cGame::*add)(int, bool);
    };
    const sExperienceBonus experience[] = {
        {&state.m_bonus_farm_experience, sLevelAvailableEvent::kBonusFarmExperience, &cGame::addFarmExperience},
        {&state.m_bonus_manufacture_experience, sLevelAvailableEvent::kBonusManufactureExperience,
         &cGame::addManufactureExperience},
        {&state.m_bonus_market_experience, sLevelAvailableEvent::kBonusMarketExperience,
         &cGame::addMarketExperience},
    };
    for (const sExperienceBonus& bonus : experience)
    {
        if (*bonus.pending == 0)
            continue;
        // The points are copied and the pending amount cleared before the credit call, so whatever
        // that call sets off already finds zero.
        const std::int32_t points = *bonus.pending;
        *bonus.pending = 0;
        if (game)
            (game->*bonus.add)(points, false);
        flyBonus(bonus.award_type, getGameViewExperienceBar());
    }
    // The level is closed: its count and its bonuses are the player's now, and saved at once.
    if (game)
        game->requestSave();
    // Closing starts after the payout, and the game stays paused until onFadedOut.
    fadeOut();
}

// Decoration alone: the amount has been dealt with before the call, so a missing bonus row or HUD
// target merely means that no icon flies.
void cLevelInfoBase::flyBonus(std::int32_t award_type, Engine::cControl* target)
{
    if (!m_bonus_row_built || !target)
        return;
    // Picks the icon by comparing with the first bonus: if the level gives farm experience and
    // then money, money flies from the second icon. If both bonuses have the same type, the first
    // icon is used.
    const bool second = sGameState::instance()->m_level.bonuses[0].award_type != award_type;
    Engine::cPicture* icon = getBonusIcon(second);
    // The effect is given the window's parent rather than the window, which is about to fade out.
    auto* flight = new cSinusMoveEffect(getParent(), *icon, icon->getPosition(), target->getPosition(),
                                        m_effect_speed, m_effect_amp, 0.0f, 20.0f, nullptr, nullptr, 0.0f, false);
    flight->show();
}
