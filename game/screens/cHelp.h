#pragma once

#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cButtonPrototype;
class cMultilineText;
class cPicture;
class cTextAnimButton;
} // namespace Engine

// The paged help of the in-game menu ("UI/Help.xml"): pages of pictures and texts, turned with Next and
// Prev; OK closes the help and brings the in-game menu back. It opens on the first page. A layout with
// one page shows no Next, one without pages only OK.
class cHelp : public Engine::cBack, public Engine::cSingleton<cHelp>
{
public:
    static constexpr const char* kLayout = "UI/Help.xml";

    // One page: the pictures and texts of one child of "Pages", seen only while the page is shown.
    struct sPage : public Engine::cView
    {
        explicit sPage(Engine::cView* parent) : Engine::cView(parent) {}
        ~sPage() override;

        std::vector<Engine::cPicture*> pictures;
        std::vector<Engine::cMultilineText*> texts;
    };

    // Throws "Object already exist." while another help lives.
    explicit cHelp(Engine::cView* parent = nullptr);
    ~cHelp() override;

    // The view's keys and decorations, the three buttons, then one page per child of "Pages" (its
    // "Pictures" and "Texts" lists); page 0 shows.
    void load(const Engine::iXML& node) override;

    void nextPage();
    void previousPage();

    int getCurrentPage() const { return m_current; }
    std::size_t getPageCount() const { return m_pages.size(); }
    sPage* getPage(std::size_t index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }
    Engine::cTextAnimButton* getNextButton() const { return m_next_button; }
    Engine::cTextAnimButton* getPrevButton() const { return m_prev_button; }

private:
    void showPage(int index);
    // Next only where a later page exists, Prev only where an earlier one does.
    void showTurnButtons();

    static void onOk(Engine::cButtonPrototype* button);
    static void onNext(Engine::cButtonPrototype* button);
    static void onPrev(Engine::cButtonPrototype* button);

    Engine::cTextAnimButton* m_ok_button = nullptr;
    Engine::cTextAnimButton* m_next_button = nullptr;
    Engine::cTextAnimButton* m_prev_button = nullptr;
    int m_current = 0;
    std::vector<sPage*> m_pages;
};
