/*
 * Builds one line of the rating table from a layout node and then shows, fills and colours it as a
 * unit. The category decides which columns take part: 2 adds the two extra values, 3 the time and
 * length. build must come before fill and setColor, which use the widgets without a check, while
 * setVisible leaves an unbuilt row alone.
 */
#include "game/levels/sRatingRow.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPriceText.h"
#include "engine/ui/cTextLine.h"

namespace
{

// The offset is added after loading, so one layout node serves many rows: a widget at (10, 5) with
// an offset of (0, 40) ends at (10, 45).
template <class Widget> Widget* makeWidget(Engine::cView& window, const Engine::iXML& node, const char* name,
                                           const Vector2& offset)
{
    auto* widget = new Widget(&window);
    Engine::loadChild(node, name, *widget);
    widget->setPosition(widget->getPosition() + offset);
    return widget;
}

} // namespace

void sRatingRow::build(Engine::cView& window, const Engine::iXML& node, const Vector2& offset)
{
    info = makeWidget<Engine::cAnimButton>(window, node, "Info", offset);
    index = makeWidget<Engine::cTextLine>(window, node, "Index", offset);
    name = makeWidget<Engine::cTextLine>(window, node, "Name", offset);
    farm_name = makeWidget<Engine::cTextLine>(window, node, "FarmName", offset);
    value = makeWidget<Engine::cPriceText>(window, node, "Value", offset);
    value1 = makeWidget<Engine::cPriceText>(window, node, "Value1", offset);
    value2 = makeWidget<Engine::cPriceText>(window, node, "Value2", offset);
    time = makeWidget<Engine::cTextLine>(window, node, "Time", offset);
    length = makeWidget<Engine::cTextLine>(window, node, "Length", offset);
}

void sRatingRow::setVisible(bool show, int category)
{
    if (!isBuilt())
        return;
    for (Engine::cView* view : {static_cast<Engine::cView*>(info), static_cast<Engine::cView*>(index),
                                static_cast<Engine::cView*>(name), static_cast<Engine::cView*>(farm_name),
                                static_cast<Engine::cView*>(value)})
        view->setVisible(show);
    value1->setVisible(show && category == 2);
    value2->setVisible(show && category == 2);
    if (!show)
    {
        time->hide();
        length->hide();
    }
    else if (category == 3)
    {
        time->show();
        length->show();
    }
}

void sRatingRow::fill(const sRatingEntry& entry, int category)
{
    name->setText(entry.name);
    farm_name->setText(entry.farm_name);
    index->setText(std::to_wstring(entry.place));
    value->setText(std::to_wstring(entry.value));
    value1->setText(std::to_wstring(entry.value1));
    value2->setText(std::to_wstring(entry.value2));
    // The place itself travels in the pointer-sized user data. Whoever reads it must cast it back
    // to an integer and never follow it as a pointer.
    info->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(entry.place)));
    // In other categories these two texts keep their former content; fill changes no visibility.
    if (category == 3)
    {
        time->setText(entry.time_text);
        length->setText(std::to_wstring(entry.length));
    }
}

void sRatingRow::setColor(const DXColor& color)
{
    // The info button is left out, as it is no text line. The casts give the price texts the
    // common type the list needs.
    for (Engine::cTextLine* text : {index, name, farm_name, static_cast<Engine::cTextLine*>(value),
                                    static_cast<Engine::cTextLine*>(value1), static_cast<Engine::cTextLine*>(value2),
                                    time, length})
        text->setColor(color);
}
