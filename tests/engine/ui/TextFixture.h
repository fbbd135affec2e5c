#pragma once

// Text lines and multi-line texts on the recording device: the control fixture with the font loader, a
// translation table of the test's own and two fonts (TextTestOn adds them to another control fixture):
// - "fonts/box": a 100 x 10 texture; the letters a-z and digits 0-9, each glyph 10 x 10 units with an
//   advance of 10, told apart by their left u (a = 0.00, b = 0.01, ..., z = 0.25, 0 = 0.30, ... 9 = 0.39);
// - "fonts/normal": the font the build bakes from DejaVu Sans into the data folder.

#include <cmath>
#include <map>
#include <string>

#include "engine/devices/graphics/cFont.h"
#include "engine/kernel/iStringManager.h"
#include "tests/engine/devices/graphics/FontFileBuilder.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/support/TempDir.h"

namespace uitest
{

// A translation table held in memory; texts without an entry come back unchanged.
class FakeStrings : public Engine::iStringManager
{
public:
    const std::wstring& translate(const std::wstring& text) override
    {
        ++calls;
        const auto found = table.find(text);
        if (found != table.end())
            return found->second;
        m_last = text;
        return m_last;
    }
    bool isDumpEnabled() const override { return false; }
    void setDumpEnabled(bool) override {}

    std::map<std::wstring, std::wstring> table;
    int calls = 0;

private:
    std::wstring m_last;
};

// Registers the font loader and adds the two fonts ("fonts/box" and "fonts/normal") to the files.
inline void addTestFonts(test::FakeFileManager& files, Engine::cResourceManager& resources)
{
    Engine::cFont::registerLoader(resources);
    test::FontFileBuilder box;
    box.range('a', 'z', 0).range('0', '9', 26);
    for (int i = 0; i < 26; ++i)
        box.glyph(float(i) / 100.0f, 1.0f, float(i) / 100.0f + 0.1f, 0.0f, 0.1f);
    for (int i = 0; i < 10; ++i)
        box.glyph(0.3f + float(i) / 100.0f, 1.0f, 0.4f + float(i) / 100.0f, 0.0f, 0.1f);
    files.addShipped("fonts/box.fnt", box.bytes());
    const test::images::Bytes png = test::images::pngOf(test::images::filled(100, 10, 255, 255, 255));
    files.addShipped("fonts/box.png", std::string(png.begin(), png.end()));
    const std::string data = FARM_DATA_DIR;
    files.addShipped("fonts/normal.fnt", test::readFile(data + "/fonts/normal.fnt"));
    files.addShipped("fonts/normal.png", test::readFile(data + "/fonts/normal.png"));
}

// The character a quad of the box font shows, from its left u ('?' for none).
inline wchar_t boxCharacterOf(const DrawnQuad& quad)
{
    const int index = int(std::lround(quad.corner[0].u * 100.0f));
    if (index >= 0 && index < 26)
        return wchar_t(L'a' + index);
    if (index >= 30 && index < 40)
        return wchar_t(L'0' + index - 30);
    return L'?';
}
inline std::wstring boxTextOf(const std::vector<DrawnQuad>& quads)
{
    std::wstring text;
    for (const DrawnQuad& quad : quads)
        text += boxCharacterOf(quad);
    return text;
}

// The text setup over any control fixture (Base: ControlTest or one derived from it).
template <class Base> class TextTestOn : public Base
{
protected:
    static constexpr const char* kBox = R"(Font="fonts/box.fnt" Texture="fonts/box.png")";
    static constexpr const char* kNormal = R"(Font="fonts/normal.fnt" Texture="fonts/normal.png")";

    void SetUp() override
    {
        Base::SetUp();
        addTestFonts(this->files, *this->resources);
    }

    static wchar_t boxCharacter(const DrawnQuad& quad) { return boxCharacterOf(quad); }
    static std::wstring boxText(const std::vector<DrawnQuad>& quads) { return boxTextOf(quads); }

    FakeStrings strings;
};

using TextTest = TextTestOn<ControlTest>;

} // namespace uitest
