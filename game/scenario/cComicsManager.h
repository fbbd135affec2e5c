#pragma once

#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/cScaleEffect.h"
#include "game/scenario/sComics.h"

// The viewer of the picture stories of "Comics/Comics.xml": a fading panel that plays one comics at a
// time, page by page, with a Continue button that pulses when a page has ended (and skips the rest of
// a page still playing). An action that must be awaited holds the story until a left click. The caller
// starts it with a comics number and a function called once when the viewer closes. The game does
// not open it.
class cComicsManager : public Engine::cAlphaBack, public Engine::cSingleton<cComicsManager>
{
public:
    static constexpr const char* kFile = "Comics/Comics.xml";
    using Callback = void (*)();
    // The engine's code of the pressed left mouse button.
    static constexpr int kLeftButtonDown = 520;

    // Loads the layout (a missing or damaged file is logged and leaves no comics to play).
    explicit cComicsManager(Engine::cView* parent);
    ~cComicsManager() override;

    void update() override;
    // The fade keys, ContinueButton, and one (not yet loaded) comics per child of ComicsList.
    void load(const Engine::iXML& node) override;
    // Listens to the left button.
    void onFadedIn() override;

    // Plays comics n (loaded the first time, replayed from its start afterwards) and calls on_close when
    // the viewer closes. A number outside the list is refused with a log, and on_close is called at once.
    void start(int n, Callback on_close);
    // The current block of the current page ends now; nothing in the game calls it.
    void stepBlock();
    // The story holds until a click.
    void setWaiting() { m_waiting = true; }

    bool isWaiting() const { return m_waiting; }
    int getCurrentComics() const { return m_current; }
    std::size_t getComicsCount() const { return m_comics.size(); }
    const sComics& getComics(std::size_t n) const { return m_comics[n]; }
    cScaleEffect<Engine::cTextAnimButton>* getContinueButton() const { return m_continue_button; }

    static void onContinue(Engine::cButtonPrototype* button);
    static void onMouseDown(void* owner);

private:
    void loadComics(int n);
    // The last page has ended: the Continue button pulses and closes the viewer.
    void finish();
    void close();
    void pulseContinue(bool on);

    std::vector<sComics> m_comics;
    bool m_waiting = false;
    int m_current = -1;
    Callback m_on_close = nullptr;
    cScaleEffect<Engine::cTextAnimButton>* m_continue_button;
    bool m_listening = false;
};
