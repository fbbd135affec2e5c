#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cAnimButton;
class cPriceText;
class cTextLine;
class cView;
class iXML;
}

// One player's line of the rating table as a server would hand it in.
struct sRatingEntry
{
    std::int32_t place = 0;
    std::string nick;
    std::wstring name;
    std::wstring farm_name;
    std::int32_t value = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::wstring time_text;
    std::int32_t length = 0;
};

// One line of the rating table on screen: its widgets are children of the window.
struct sRatingRow
{
    // The widgets from the children of the row's layout node, moved by the offset.
    void build(Engine::cView& window, const Engine::iXML& node, const Vector2& offset);
    // Shows or hides the line with the columns of the category (2: three values; 3: time and length).
    void setVisible(bool show, int category);
    // The entry's texts and numbers; the time and length only in category 3.
    void fill(const sRatingEntry& entry, int category);
    void setColor(const DXColor& color);
    bool isBuilt() const { return info != nullptr; }

    Engine::cAnimButton* info = nullptr;
    Engine::cTextLine* index = nullptr;
    Engine::cTextLine* name = nullptr;
    Engine::cTextLine* farm_name = nullptr;
    Engine::cPriceText* value = nullptr;
    Engine::cPriceText* value1 = nullptr;
    Engine::cPriceText* value2 = nullptr;
    Engine::cTextLine* time = nullptr;
    Engine::cTextLine* length = nullptr;
};
