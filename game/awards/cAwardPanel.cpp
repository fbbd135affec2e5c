/*
 * Builds the panel from its layout, puts the award's own words into it and plays a sound when it
 * is shown. The constructor makes the child views first, because load fills them, and sets
 * m_loaded only after load has returned, which is how onShow tells the opener's call from an
 * earlier one. The award is held by reference and must outlive its use here.
 */
#include "game/awards/cAwardPanel.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"
#include "game/awards/AwardsFile.h"
#include "game/awards/cAward.h"

cAwardPanel::cAwardPanel(cAward& award, Engine::cButtonPrototype::Callback ok_callback)
    : Engine::cPicture(nullptr), m_ok_button(new Engine::cTextAnimButton(this)),
      m_text(new Engine::cMultilineText(this)), m_congratulation_text(new Engine::cMultilineText(this)),
      m_award(award)
{
    m_ok_button->setClickCallback(ok_callback);
    m_loaded = loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
}

cAwardPanel::~cAwardPanel() { AwardsFile::releaseSound(m_sound); }

void cAwardPanel::load(const Engine::iXML& root)
{
    parseVector2(m_award_picture_position, root.getAttribute(L"AwardPicPosition"));
    Engine::loadChild(root, "OkButton", *m_ok_button);
    Engine::loadChild(root, "Text", *m_text);
    Engine::loadChild(root, "CongratulationText", *m_congratulation_text);
    // Set after the children have loaded, so the award's words replace any text their layout
    // brought.
    m_text->setText(m_award.getPanelText(), false);
    m_congratulation_text->setText(m_award.getCongratulation(), false);
    AwardsFile::loadSound(root, L"Sound", kFile, m_sound);
    Engine::cPicture::load(root);
}

void cAwardPanel::onShow()
{
    Engine::cPicture::onShow();
    // Not while the file's own keys show it during the construction: only when its opener does.
    if (m_loaded)
        AwardsFile::playSound(m_sound);
}
