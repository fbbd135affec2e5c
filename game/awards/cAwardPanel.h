#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cPicture.h"

namespace Engine
{
class cMultilineText;
class cSound;
class cTextAnimButton;
}
class cAward;

// The congratulation panel of a presented award ("Awards/AwardPanel.xml"): the award's title and its
// congratulation with an OK button, and a sound when it shows.
class cAwardPanel : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Awards/AwardPanel.xml";

    // No parent. The OK button calls ok_callback. A missing or damaged file is logged, naming it, and
    // leaves the panel unloaded (isLoaded).
    cAwardPanel(cAward& award, Engine::cButtonPrototype::Callback ok_callback);
    ~cAwardPanel() override;

    // "AwardPicPosition"; the children "OkButton", "Text" and "CongratulationText"; the award's texts;
    // "Sound"; last the panel's own picture and view keys.
    void load(const Engine::iXML& root) override;
    // Plays the sound once.
    void onShow() override;

    bool isLoaded() const { return m_loaded; }
    cAward& getAward() const { return m_award; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }
    Engine::cMultilineText* getText() const { return m_text; }
    Engine::cMultilineText* getCongratulationText() const { return m_congratulation_text; }

private:
    Engine::cTextAnimButton* m_ok_button = nullptr;
    Engine::cMultilineText* m_text = nullptr;
    Engine::cMultilineText* m_congratulation_text = nullptr;
    // Read and kept; the panel's layout places everything itself.
    Vector2 m_award_picture_position;
    cAward& m_award;
    Engine::cSound* m_sound = nullptr;
    bool m_loaded = false;
};
