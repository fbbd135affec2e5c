#pragma once

// The widget demo screen of the data folder (UI/Demo.xml): a back panel with a fading panel, a sliding
// panel, a tooltip button, a pulsing picture, a composite button and a skinned button, each made from
// the element named after it. Both the headless and the OpenGL tests build it from the shipped files.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cBack.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cScaleEffect.h"
#include "game/controls/cSkinnedButton.h"
#include "game/controls/cTips.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/TempDir.h"

namespace demotest
{

using TipButton = cTips<Engine::cTextAnimButton>;
using PulsingPicture = cScaleEffect<Engine::cPicture>;

struct DemoScreen
{
    Engine::cBack* back = nullptr;
    Engine::cAlphaBack* fading = nullptr;
    Engine::cMovableBack* sliding = nullptr;
    TipButton* tip_button = nullptr;
    PulsingPicture* pulse = nullptr;
    cComplexButton* complex = nullptr;
    cSkinnedButton* skinned = nullptr;
};

// Adds the layout, its pictures and the fonts, as the build made them into the data folder.
inline void addDemoFiles(test::FakeFileManager& files)
{
    const std::filesystem::path data = FARM_DATA_DIR;
    std::vector<std::string> names{"UI/Demo.xml", "fonts/normal.fnt", "fonts/normal.png", "fonts/large.fnt",
                                   "fonts/large.png"};
    for (const auto& entry : std::filesystem::directory_iterator(data / "demo"))
        names.push_back("demo/" + entry.path().filename().string());
    for (const std::string& name : names)
        files.addShipped(name, test::readFile(data / name));
}

// A widget of class T under parent, loaded from the named element (null when the element is missing).
template <class T> T* makeFrom(const Engine::iXML& node, const char* name, Engine::cView* parent)
{
    Engine::iXML* element = nullptr;
    if (!node.getChild(name, element) || !element)
        return nullptr;
    T* view = new T(parent);
    view->load(*element);
    return view;
}

// Builds the screen; the back panel owns every widget (delete it to delete them all).
inline DemoScreen buildDemoScreen(Engine::iResourceManager& resources)
{
    DemoScreen screen;
    Engine::iXML* node = resources.getXML("UI/Demo.xml");
    screen.back = new Engine::cBack();
    screen.back->load(*node);
    screen.fading = makeFrom<Engine::cAlphaBack>(*node, "FadingPanel", screen.back);
    screen.sliding = makeFrom<Engine::cMovableBack>(*node, "SlidingPanel", screen.back);
    screen.tip_button = makeFrom<TipButton>(*node, "TipButton", screen.back);
    screen.pulse = makeFrom<PulsingPicture>(*node, "PulsingPicture", screen.back);
    screen.complex = makeFrom<cComplexButton>(*node, "ComplexButton", screen.back);
    screen.skinned = makeFrom<cSkinnedButton>(*node, "SkinnedButton", screen.back);
    return screen;
}

// Brings every widget to life as the demo shows them: the panels come in, the tip is armed, the
// picture and the overlay pulse, the sign shows and the skinned button takes its second skin.
inline void startDemo(const DemoScreen& screen)
{
    screen.fading->setAlpha(0.0f);
    screen.fading->fadeIn();
    screen.sliding->slide(Engine::cMovableBack::SlideIn, screen.sliding->getHiddenPlace(),
                          screen.sliding->getWorkPlace());
    screen.tip_button->onMouseEnter();
    screen.pulse->setActive(true);
    screen.complex->showNewSign(true);
    screen.complex->setPicPulse(true);
    screen.skinned->setSkin(1);
}

} // namespace demotest
