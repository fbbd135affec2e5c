/*
 * Takes one award at a time from its test to its button and holds the game still meanwhile. Each
 * frame update either steps the picture in m_flying_award or, with none flying, looks for the next
 * award and presents it. The earned and shown flags in sGameState carry the progress: earned is
 * set when a test passes, shown when the award is sent to its button, and an award left between
 * the two is presented again. What present stops, onAwardsClosed starts again, so the two must
 * stay matched.
 */
#include "game/awards/cAwardManager.h"

#include "engine/kernel/iXML.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/play/cGame.h"
#include "game/play/cWindowOpenings.h"
#include "game/state/sGameState.h"
#include "game/effects/cAwardEffect.h"
#include "game/farm/iFarm.h"
#include "game/awards/AwardRules.h"
#include "game/awards/AwardsFile.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwards.h"

cAwardManager::cAwardManager() : Engine::cView(nullptr)
{
    for (std::size_t n = 0; n < kAwardCount; ++n)
    {
        m_entries[n].award_index = static_cast<int>(n);
        m_entries[n].test = AwardRules::testOf(n);
    }
    loadLayoutFile(AwardsFile::kName, [this](const Engine::iXML& root) { load(root); });
}

cAwardManager::~cAwardManager() { delete m_flying_award; }

void cAwardManager::load(const Engine::iXML& root)
{
    Engine::cView::load(root);
    const int rows = AwardsFile::rowCount(root);
    for (int n = 0; n < rows; ++n)
    {
        Engine::iXML* row = nullptr;
        if (!AwardsFile::findRow(root, n, row))
            continue;
        // Row n fills entry n, which the constructor gave test n, so the order of the rows in the
        // file matters. The index is not checked here: rowCount must not exceed kAwardCount. A
        // skipped row leaves both numbers at 0.
        sAwardEntry& entry = m_entries[static_cast<std::size_t>(n)];
        AwardsFile::readInt(*row, L"data00", entry.threshold, AwardsFile::kName);
        AwardsFile::readInt(*row, L"data01", entry.second_value, AwardsFile::kName);
    }
}

void cAwardManager::update()
{
    // Comes before the pause check, so a presentation under way goes on whatever isGamePaused
    // answers.
    if (m_flying_award)
    {
        stepPresentation();
        return;
    }
    if (isGamePaused())
        return;
    // The click the player is making is carried out before the game stands still under an award.
    if (const cWindowOpenings* openings = cWindowOpenings::getInstance();
        openings && openings->isClickUnderWay())
        return;
    const std::size_t award = nextAwardToPresent();
    if (award < kAwardCount)
        present(award);
}

std::size_t cAwardManager::nextAwardToPresent()
{
    auto& stats = sGameState::instance()->m_award_stats;
    // An award earned in a game that ended before its panel's OK is presented first, as it was.
    for (std::size_t n = 0; n < kAwardCount; ++n)
        if (stats[n].earned && !stats[n].shown)
            return n;
    for (std::size_t n = 0; n < kAwardCount; ++n)
    {
        if (stats[n].earned)
            continue;
        const sAwardEntry& entry = m_entries[n];
        stats[n].earned = entry.test && entry.test(entry) ? 1 : 0;
        if (!stats[n].earned)
            continue;
        int earned = 0;
        for (std::size_t other = 0; other < AwardRules::kChampionAward; ++other)
            earned += stats[other].earned;
        // A call earns at most one award, so the count climbs in single steps and meets this
        // equality on the way. Only the progress is set here; the champion award still has to pass
        // its own test.
        if (earned == AwardRules::kAwardsForChampion)
            stats[AwardRules::kChampionAward].progress = 1;
        return n;
    }
    return kAwardCount;
}

cAwards& cAwardManager::awardsScreen()
{
    if (cAwards* screen = cAwards::getInstance())
        return *screen;
    auto* screen = new cAwards(nullptr);
    screen->hide();
    screen->setReturnCallback(&onAwardsClosed);
    return *screen;
}

void cAwardManager::present(std::size_t award)
{
    cAwards& screen = awardsScreen();
    // Its buttons take no clicks while the picture flies.
    screen.disable();

    m_flying_award = new cAward(nullptr, static_cast<int>(award));
    m_flying_award->show();
    m_flying_award->enable();
    // The target is read from the screen's button, so the screen has to exist, though hidden,
    // before the picture can be aimed.
    m_flying_award->setTarget(screen.getButtonPosition(static_cast<int>(award)));
    // The burst belongs to no view and ends by itself.
    new cAwardEffect(nullptr, m_flying_award->getPosition());

    if (cGame* game = cGame::getInstance())
    {
        game->disable();
        game->absoluteDisable();
    }
    if (iFarm* farm = iFarm::getInstance())
        farm->pauseWorkSound();
}

void cAwardManager::stepPresentation()
{
    switch (m_flying_award->getState())
    {
    // Reached on several frames: the first starts the fade of a hidden screen, the following ones
    // wait for it to end, and the last opens the panel.
    case cAward::LoopsDone:
    {
        cAwards& screen = awardsScreen();
        if (!screen.isVisible())
            screen.fadeIn();
        else if (!screen.isFading())
        {
            // Must precede showAwardPanel, which sets Flying at once when the panel did not load;
            // the other order would overwrite that state and the picture would never leave for its
            // button.
            m_flying_award->setState(cAward::PanelOpen);
            screen.showAwardPanel(*m_flying_award);
        }
        break;
    }
    case cAward::AtRest:
    {
        const int award = m_flying_award->getAwardId();
        sGameState::instance()->m_award_stats[static_cast<std::size_t>(award)].shown = 1;
        deleteViewLater(m_flying_award);
        // The picture is already handed over for deletion. Clearing the pointer keeps the
        // destructor from deleting it again and lets update look for the next award.
        m_flying_award = nullptr;
        cAwards* screen = cAwards::getInstance();
        if (!screen)
        {
            // The screen went while the picture flew: nothing is left to return from.
            onAwardsClosed();
            break;
        }
        screen->setButtonEarned(award);
        screen->enable();
        break;
    }
    default: break;
    }
}

void cAwardManager::onAwardsClosed()
{
    if (cGame* game = cGame::getInstance())
    {
        game->enable();
        game->absoluteEnable();
    }
    if (iFarm* farm = iFarm::getInstance())
        farm->resumeWorkSound();
}
