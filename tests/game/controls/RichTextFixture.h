#pragma once

// Rich text on the recording device: the buttons' fixture (scripted input, cursor, logic frames) with the
// two test fonts of the text fixture ("fonts/box": 10 x 10 glyphs a-z and 0-9 with an advance of 10;
// "fonts/normal": DejaVu Sans as the build bakes it), font-list entries made from them, and an owner
// control that, like a text page, draws nothing of its own.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/ui/cControl.h"
#include "game/controls/cTextLayout.h"
#include "tests/engine/ui/ButtonFixture.h"
#include "tests/engine/ui/TextFixture.h"

namespace richtext
{

// A control that shows its children but never draws itself.
class Owner : public Engine::cControl
{
public:
    using Engine::cControl::cControl;
    void onShow() override { Engine::cView::onShow(); }
};

// The characters of box-font quads told by their right u (a glyph at the window's left edge loses its first
// column to the clip, so its left u is cut).
inline std::wstring boxTextByRight(const std::vector<uitest::DrawnQuad>& quads)
{
    std::wstring text;
    for (const uitest::DrawnQuad& quad : quads)
    {
        const int index = int(std::lround(quad.corner[1].u * 100.0f)) - 10;
        text += index >= 0 && index < 26    ? wchar_t(L'a' + index)
                : index >= 30 && index < 40 ? wchar_t(L'0' + index - 30)
                                            : L'?';
    }
    return text;
}

class RichTextTest : public uitest::ButtonTest
{
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        uitest::addTestFonts(files, *resources);
    }

    void TearDown() override
    {
        layout.reset();
        ButtonTest::TearDown();
    }

    // A font-list entry of "fonts/<name>" with its resources.
    sTextFont font(const std::wstring& alias, const std::string& name = "box", int interlinear = 12,
                   int edge = 10, float multiplier = 1.0f, int space_width = 10, int space_height = 10)
    {
        sTextFont entry;
        entry.m_alias = alias;
        entry.m_texturePath = "fonts/" + name + ".png";
        entry.m_texture = Engine::cTexture::get(*resources, entry.m_texturePath);
        entry.m_font = Engine::cFont::get(*resources, "fonts/" + name + ".fnt");
        entry.m_interlinear = interlinear;
        entry.m_edge = edge;
        entry.m_multiplier = multiplier;
        entry.m_spaceWidth = space_width;
        entry.m_spaceHeight = space_height;
        return entry;
    }

    // A wrapping layout with markup on, the box font as its default ("box") and a window of the size at
    // (100, 200) on a shown owner.
    cTextLayout& makeLayout(float width, float height, const std::string& default_font = "box")
    {
        owner = adopt(new Owner());
        owner->show();
        owner->enable();
        layout = std::make_unique<cTextLayout>(owner);
        layout->addFont(font(L"box"));
        layout->addFont(font(L"normal", "normal", 22, 18));
        layout->addFont(font(L"big", "box", 30, 20, 2.0f));
        layout->setDefaultFont(std::wstring(default_font.begin(), default_font.end()));
        layout->setMarkup(1);
        layout->setSingleLine(0);
        layout->setKeepSpaces(0);
        layout->setSize(width, height);
        layout->setOrigin(100, 200);
        return *layout;
    }

    // The real characters of the items, paragraphs joined by line feeds.
    static std::wstring printed(const cTextLayout& text)
    {
        std::wstring out;
        for (int p = 0; p < text.getParagraphCount(); ++p)
        {
            if (p > 0)
                out += L'\n';
            for (const sLayoutItem& item : text.getParagraph(p)->m_items)
                out += item.m_char;
        }
        return out;
    }

    // The characters of each line, "|" between lines.
    static std::wstring lines(const cTextLayout& text)
    {
        std::wstring out;
        bool first = true;
        for (const sLayoutLine& line : text.getAllLines())
        {
            if (!first)
                out += L'|';
            first = false;
            const auto& items = text.getParagraph(line.m_paragraph)->m_items;
            for (int i = line.m_first; i <= line.m_last && i < int(items.size()); ++i)
                out += items[std::size_t(i)].m_char;
        }
        return out;
    }

    const sLayoutItem& item(int paragraph, int index) const
    {
        return layout->getParagraph(paragraph)->m_items.at(std::size_t(index));
    }

    Owner* owner = nullptr;
    std::unique_ptr<cTextLayout> layout;
};

} // namespace richtext
