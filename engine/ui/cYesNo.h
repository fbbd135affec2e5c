#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/cPicture.h"

namespace Engine
{

class cButtonPrototype;
class cMultilineText;
class cTextAnimButton;

// A modal question: a picture with a text, a yes and a no button. While it is enabled it keeps the view
// it belongs to (its owner) disabled and answers the released keys Enter and Space (yes) and Escape (no),
// whatever its buttons' states. Both answers start as closeDialog (hide and delete after the frame);
// callers that set their own answers close the dialog themselves.
//
// PauseYes holds the yes button disabled for that many seconds after the dialog is shown, so that a
// click meant for the screen below does not answer the question.
//
// The dialog does not pause the game by itself: callers that ask during play raise the game's pause
// before they show it and lower it in their answers.
class cYesNo : public cPicture
{
public:
    using Callback = void (*)(cYesNo* dialog);

    // Made without a parent; the owner (or none) is the view held disabled. The layout is the named XML
    // file, or "UI/YesNo.xml" for none. The dialog is not shown.
    explicit cYesNo(cView* owner = nullptr, const char* layout = nullptr);
    // A dialog still active (enabled, not since disabled or hidden) first gives the owner back its input
    // and drops its keys.
    ~cYesNo() override;

    // The child Background into the dialog's own control part, PauseYes, then the children YesButton,
    // NoButton and Text.
    void load(const iXML& node) override;
    // The picture's update; keeps the owner disabled and counts PauseYes down.
    void update() override;
    // Disables the owner and listens to Enter, Space and Escape.
    void onEnable() override;
    // Enables the owner again and stops listening.
    void onDisable() override;
    // Starts PauseYes.
    void onShow() override;

    void setYesCallback(Callback callback) { m_yes_callback = callback; }
    void setNoCallback(Callback callback) { m_no_callback = callback; }
    Callback getYesCallback() const { return m_yes_callback; }
    Callback getNoCallback() const { return m_no_callback; }
    // The question, translated and laid out at once.
    void setText(const std::wstring& text);

    // Hides the dialog at once and deletes it at the end of the frame.
    static void closeDialog(cYesNo* dialog);

    cTextAnimButton* getYesButton() const { return m_yes_button; }
    cTextAnimButton* getNoButton() const { return m_no_button; }
    cMultilineText* getText() const { return m_text; }
    cView* getOwner() const { return m_owner; }
    float getPauseYes() const { return m_pause_yes; }

private:
    // The owner while it is still the view it was at construction, else null.
    cView* liveOwner() const;
    void giveOwnerBack();
    void listenToKeys(bool listen);
    void answer(bool yes);

    static void onYesClicked(cButtonPrototype* button);
    static void onNoClicked(cButtonPrototype* button);
    static void onYesKey(void* owner);
    static void onNoKey(void* owner);

    cTextAnimButton* m_yes_button = nullptr;
    cTextAnimButton* m_no_button = nullptr;
    cMultilineText* m_text = nullptr;
    Callback m_yes_callback = &closeDialog;
    Callback m_no_callback = &closeDialog;
    cView* m_owner = nullptr;
    std::uint64_t m_owner_serial = 0;
    float m_pause_yes = 0.0f;
    float m_pause_left = 0.0f;
    // The enable steps ran and the disable steps did not yet: the dialog holds its owner and its keys.
    bool m_active = false;
};

} // namespace Engine
