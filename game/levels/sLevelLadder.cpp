/*
 * Lays out and updates one column of level rows, in which levels rise toward smaller y. The calls
 * go in a fixed order: create makes the widgets, load fills them from the layout and adds the
 * experience lines, build copies the prototype into the rows once, and setProgress then moves
 * everything to the player's position. firstShown ties the last two together, since both number
 * the rows from its result. Row height is levels_height divided by kRowCount throughout, so rows,
 * bar and markers line up.
 */
#include "game/levels/sLevelLadder.h"

#include <cmath>
#include <string>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"

namespace
{

// The copy starts with what the loaded prototype holds and goes under the same parent, so a
// position taken from the prototype keeps its meaning.
template <class Widget> Widget* copyUnderParent(const Widget& proto)
{
    auto* copy = new Widget(proto);
    copy->setParent(proto.getParent());
    return copy;
}

} // namespace

void sLevelLadder::create(Engine::cView& window)
{
    // The window is kept because load creates further pictures under it, one for each readable
    // entry of LinePosList.
    m_window = &window;
    for (Engine::cPicture** picture : {&level_substrate, &level_substrate2, &level_text_substrate, &substrate,
                                       &line_proto, &pct_substrate, &veget, &icon, &small_icon, &small_icon_subst})
        *picture = new Engine::cPicture(&window);
    progress = new Engine::cProgressFloat(&window);
    pct_text = new Engine::cTextLine(&window);
    proto.level_text = new Engine::cTextLine(&window);
    proto.button_overlay = new Engine::cAnimButton(&window);
    proto.sensor = new Engine::cButton(&window);
    proto.line_small = new Engine::cPicture(&window);
    proto.line_large = new Engine::cPicture(&window);
}

void sLevelLadder::load(const Engine::iXML& node)
{
    parseVector2(levels_org, node.getAttribute(L"LevelsOrg"));
    parseFloat(levels_height, node.getAttribute(L"LevelsHeight"));
    Engine::loadChild(node, "Substrate", *substrate);
    Engine::loadChild(node, "LevelSubstrate", *level_substrate);
    Engine::loadChild(node, "LevelSubstrate2", *level_substrate2);
    Engine::loadChild(node, "LevelTextSubstrate", *level_text_substrate);
    Engine::loadChild(node, "Progress", *progress);
    Engine::loadChild(node, "PctSubstrate", *pct_substrate);
    Engine::loadChild(node, "PctText", *pct_text);
    Engine::loadChild(node, "Veget", *veget);
    Engine::loadChild(node, "Icon", *icon);
    Engine::loadChild(node, "SmallIcon", *small_icon);
    Engine::loadChild(node, "SmallIconSubst", *small_icon_subst);
    Engine::iXML* element = nullptr;
    if (node.getChild("LevelProto", element) && element)
    {
        Engine::loadChild(*element, "LevelText", *proto.level_text);
        Engine::loadChild(*element, "ButtonOverlay", *proto.button_overlay);
        Engine::loadChild(*element, "Sensor", *proto.sensor);
        Engine::loadChild(*element, "LineSmall", *proto.line_small);
        Engine::loadChild(*element, "LineLarge", *proto.line_large);
        parseDXColor(proto.executed_color, element->getAttribute(L"executed_color"));
        parseDXColor(proto.current_color, element->getAttribute(L"current_color"));
        parseDXColor(proto.unavail_color, element->getAttribute(L"unavail_color"));
    }
    Engine::iXML* line_node = nullptr;
    const bool has_line_proto = node.getChild("ExpLineProto", line_node) && line_node;
    // Each experience line is loaded from this same node again rather than copied from line_proto,
    // which stays hidden. Without the node no lines are made, even if LinePosList is there.
    if (has_line_proto)
        line_proto->load(*line_node);
    line_proto->hide();
    if (node.getChild("LinePosList", element) && element && has_line_proto)
        for (std::size_t i = 0; i < element->getChildCount(); ++i)
        {
            Engine::iXML* entry = nullptr;
            // An entry that can't be read is passed over, so there may be fewer lines than
            // entries; setProgress scales by the lines that exist.
            if (!element->getChildAt(i, entry) || !entry)
                continue;
            auto* line = new Engine::cPicture(m_window);
            line->load(*line_node);
            Vector2 position;
            parseVector2(position, entry->getAttribute(L"Pos"));
            line->setPosition(position);
            // The order of the entries is the order in which setProgress lights the lines. They
            // are added to those already there, so a second load would add a second set.
            lines.push_back(line);
        }
}

int sLevelLadder::firstShown(int level, int count)
{
    // Blocks step by five while six rows show, so the level after the player's is in view even at
    // the end of a block: level 5 of 20 gives 0 and rows 1 to 6, level 6 gives 5 and rows 6 to 11.
    // Near the end the rows are moved back: level 18 of 20 gives 15, only five levels remain, and
    // the start becomes 14 for rows 15 to 20.
    int start = ((level - 1) / 5) * 5;
    if (count - start < kRowCount)
        start = count - kRowCount;
    // A ladder of fewer than six levels starts at level 1.
    return start < 0 ? 0 : start;
}

void sLevelLadder::build(int count, int level, int area, Engine::cButtonPrototype::Callback hover,
                         Engine::cButtonPrototype::Callback unhover, Engine::cButtonPrototype::Callback press)
{
    // Rows are built once. A later call changes nothing, not even the callbacks; setProgress is
    // what follows the player's level.
    if (rows_built)
        return;
    const int start = firstShown(level, count);
    const float h = levels_height / kRowCount;
    float y = levels_org.y;
    for (int i = 0; i < kRowCount; ++i)
    {
        // Half a row is taken off before placing and half after, so origin is the middle of the
        // row. With levels_org.y 400 and levels_height 300, h is 50 and the first rows lie at 375
        // and 325.
        y -= h / 2.0f;
        const Vector2 origin(levels_org.x, y);
        sLadderRow& row = rows[static_cast<std::size_t>(i)];
        // This brings over the colours, but also the pointers to the prototype's own widgets. Each
        // pointer is replaced by a copy below; one left out would have all rows sharing and moving
        // a single widget.
        row = proto;
        row.button_overlay = copyUnderParent(*proto.button_overlay);
        row.button_overlay->setPosition(row.button_overlay->getPosition() + origin);
        row.button_overlay->setSize(Vector2(row.button_overlay->getSize().x, h - 2.0f));
        row.level_text = copyUnderParent(*proto.level_text);
        row.level_text->setPosition(row.level_text->getPosition() + origin);
        row.label = start + i + 1;
        row.level_text->setText(std::to_wstring(row.label));
        row.sensor = copyUnderParent(*proto.sensor);
        row.sensor->setPosition(row.sensor->getPosition() + origin);
        row.sensor->setSize(Vector2(row.sensor->getSize().x, h - 4.0f));
        // The callbacks get the address of an element of rows, so the ladder must stay where it is
        // in memory once it is built.
        row.sensor->setUserData(&row);
        row.sensor->setHoverCallback(hover);
        row.sensor->setUnhoverCallback(unhover);
        row.sensor->setPressCallback(press);
        // The offset comes to half a row, rounded down: with h at 50 it is 25, which puts the
        // lines of the row at 375 on its lower edge at 400. Truncating y afterwards keeps them on
        // whole pixels.
        const Vector2 line_offset(2.0f, std::floor((h - 4.0f) / 2.0f + 2.0f));
        for (Engine::cPicture** line : {&row.line_small, &row.line_large})
        {
            *line = copyUnderParent(**line);
            Vector2 position = (*line)->getPosition() + origin + line_offset;
            position.y = std::trunc(position.y);
            (*line)->setPosition(position);
        }
        // The prototype row stays hidden; its copies show, but for the overlay, which shows while hovered.
        row.button_overlay->hide();
        row.level_text->show();
        row.sensor->show();
        // The lowest row has no row beneath it to be separated from.
        row.line_small->setVisible(i != 0);
        row.line_large->setVisible(i != 0);
        row.area = area;
        y -= h / 2.0f;
    }
    rows_built = true;
}

void sLevelLadder::setProgress(int level, int count, float percent)
{
    const int start = firstShown(level, count);
    const int line_count = static_cast<int>(lines.size());
    // The share of lines is cut down to a whole number: 45 percent of 20 lines shows 9. The clamp
    // below keeps a percent outside 0 to 100 from running past the list.
    int shown = static_cast<int>(static_cast<float>(line_count) * percent / 100.0f);
    shown = shown < 0 ? 0 : (shown > line_count ? line_count : shown);
    for (int i = 0; i < line_count; ++i)
        lines[static_cast<std::size_t>(i)]->setVisible(i < shown);
    pct_text->setText(std::to_wstring(static_cast<int>(percent)) + L"%");
    // Without experience lines the percent has no line to stand on and stays where it is.
    if (line_count > 0)
    {
        // The percent stands on the first line not yet lit, or on the last one when all are lit.
        // With 9 of 20 shown that is index 9, with 20 shown index 19.
        const int k = shown == line_count ? line_count - 1 : shown;
        const Vector2 at = lines[static_cast<std::size_t>(k)]->getPosition();
        pct_substrate->setPosition(at);
        pct_text->setPosition(at);
    }
    progress->setValue(static_cast<float>(level - start) * 100.0f / kRowCount);

    const float h = levels_height / kRowCount;
    // The middle of the row labelled level + 1, by the same sums as in build: with y 400, h 50 and
    // the player two levels past start, it is 275, the third row. At the last level there is no
    // such row, so the markers are hidden.
    const float y = levels_org.y - (static_cast<float>(level - start) * h + h / 2.0f);
    level_substrate->setPosition(Vector2(level_substrate->getPosition().x, y));
    level_substrate2->setPosition(Vector2(level_substrate2->getPosition().x, y));
    level_text_substrate->setPosition(Vector2(levels_org.x, y));
    const bool at_top = level == count;
    for (Engine::cPicture* marker : {level_substrate, level_substrate2, level_text_substrate})
        marker->setVisible(!at_top);

    // Bar, markers and lines can be set before build has run; only the labels need the rows.
    if (!rows_built)
        return;
    for (int j = 0; j < kRowCount; ++j)
    {
        sLadderRow& row = rows[static_cast<std::size_t>(j)];
        const int label = start + j + 1;
        if (label != row.label)
        {
            row.label = label;
            row.level_text->setText(std::to_wstring(label));
        }
        // At level 7, labels from 9 up take executed_color, 8 takes current_color, and 7 and below
        // take unavail_color.
        if (label > level + 1)
            row.level_text->setColor(row.executed_color);
        else if (label == level + 1)
            row.level_text->setColor(row.current_color);
        else
            row.level_text->setColor(row.unavail_color);
    }
}
