#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cButtonPrototype;
class cMultilineText;
class cPicture;
class cTextAnimButton;
} // namespace Engine

// The question asked before the program is left ("UI/YesNoExit.xml"). Its Yes button shies away from
// the cursor (up to 30 units while the cursor is within 80 units of its centre, gliding at most 120
// units a second, back home when the cursor leaves, still while hovered so that it can be clicked), and
// three bees watch the buttons: bee 2 while Yes is hovered, bee 1 while No is, bee 0 otherwise.
class cYesNoExit : public Engine::cBack
{
public:
    using Callback = void (*)(cYesNoExit* dialog);

    static constexpr const char* kLayout = "UI/YesNoExit.xml";
    static constexpr float kShyRadius = 80.0f;
    static constexpr float kShyDistance = 30.0f;
    static constexpr float kGlideSpeed = 120.0f;

    // The six widgets as children, loaded from the layout; Yes rests at its loaded place. Both answers
    // start as hiding the dialog.
    explicit cYesNoExit(Engine::cView* parent = nullptr);
    ~cYesNoExit() override;

    // The view's keys and decorations, then Bee0, Bee1, Bee2, YesButton, NoButton and Text.
    void load(const Engine::iXML& node) override;
    // The view's update, then the shy Yes button.
    void update() override;

    void setYesCallback(Callback callback) { m_yes_callback = callback; }
    void setNoCallback(Callback callback) { m_no_callback = callback; }

    Engine::cPicture* getBee(int index) const;
    Engine::cTextAnimButton* getYesButton() const { return m_yes_button; }
    Engine::cTextAnimButton* getNoButton() const { return m_no_button; }
    Engine::cMultilineText* getText() const { return m_text; }
    const Vector2& getHome() const { return m_home; }

    // Hides the dialog (the answers' default).
    static void hideDialog(cYesNoExit* dialog);

private:
    // Shows one bee and hides the other two.
    void showOnlyBee(int index);
    // The dialog that owns a button of it.
    static cYesNoExit* dialogOf(Engine::cButtonPrototype* button);
    static void onYes(Engine::cButtonPrototype* button);
    static void onNo(Engine::cButtonPrototype* button);
    static void onYesHover(Engine::cButtonPrototype* button);
    static void onNoHover(Engine::cButtonPrototype* button);
    static void onUnhover(Engine::cButtonPrototype* button);

    Engine::cPicture* m_bees[3] = {};
    Engine::cTextAnimButton* m_yes_button = nullptr;
    Engine::cTextAnimButton* m_no_button = nullptr;
    Engine::cMultilineText* m_text = nullptr;
    Callback m_yes_callback = &hideDialog;
    Callback m_no_callback = &hideDialog;
    Vector2 m_home;
};
