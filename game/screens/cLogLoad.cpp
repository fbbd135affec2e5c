/*
 * Preloads the resources named in a list while a progress bar and suggestions are on screen, then
 * hands over to the next screen. The constructor shows the suggestions, reads the layout, starts
 * the music and fetches the list; each update() then loads one chunk and moves the bar; finish()
 * runs the continuation and schedules this view's deletion. A list that is absent or fails to load
 * skips straight to the continuation, inside the constructor. The music sits in two file-wide
 * pointers, so it outlives the loading screen.
 */
#include "game/screens/cLogLoad.h"

#include <algorithm>
#include <memory>

#include "engine/devices/cChannel.h"
#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cResourceLog.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cProgressFloat.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/screens/cSuggestionManager.h"

namespace
{

// The music the loading screens started: it plays on through the screens that follow, so it belongs to
// no screen. Plain pointers: the program stops the music before the sound service goes.
Engine::cChannel* g_music_channel = nullptr;
Engine::cSound* g_music_sound = nullptr;

// The bar's value when the list is done and nothing follows.
constexpr float kLoadBarFull = 100.0f;

// An absent element gives an empty path, which load() takes as "keep the path there is".
std::string soundPath(const Engine::iXML& node, const char* child)
{
    Engine::iXML* element = nullptr;
    if (!node.getChild(child, element) || !element)
        return std::string();
    return wideToNarrow(element->getAttribute(L"Sound"));
}

} // namespace

cLogLoad::cLogLoad(const std::string& list_name, Continuation continuation, unsigned chunk, int music,
                   unsigned reserve_percent)
    : Engine::cBack(nullptr), m_list_name(list_name), m_continuation(continuation), m_chunk(chunk),
      m_bar(new Engine::cProgressFloat(this))
{
    // The suggestion screen is shared between loadings: an existing one is restarted, and the
    // destructor only hides it.
    if (cSuggestionManager* advice = cSuggestionManager::getInstance())
        advice->restart(true);
    else
        new cSuggestionManager();
    cSuggestionManager::getInstance()->show();
    cSuggestionManager::getInstance()->enable();

    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });

    // After the layout, because load() sets the music paths.
    if (music != MusicKeep)
        startMusic(music);

    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    // Existence is checked first, so an absent list skips loadNamedOrReport() and only one that
    // fails to load goes through it.
    m_list = files && resources && files->exists(m_list_name)
                 ? Engine::loadNamedOrReport("Resource log", m_list_name,
                                             [&](Engine::iResourceManager& cache)
                                             { return cache.getXML(m_list_name); })
                 : nullptr;
    if (!m_list)
    {
        // Nothing to preload: the next screen comes at once.
        const Continuation next = m_continuation;
        // Cleared before the call, so the continuation cannot run a second time.
        m_continuation = nullptr;
        if (next)
            next();
        // An object cannot delete itself in its own constructor, so the view goes later; until
        // then update() stops at the null list.
        deleteViewLater(this);
        return;
    }
    m_count = Engine::cResourceLog::entryCount(*m_list);
    // The part of the bar kept for the next screen, counted in entries and rounded down: 25
    // percent of 50 entries is 12.5, so 12.
    m_reserve = std::size_t(double(reserve_percent) * double(m_count) / 100.0);
}

cLogLoad::~cLogLoad()
{
    // Gives back the reference taken with getXML().
    if (m_list)
        m_list->release();
    if (cSuggestionManager* advice = cSuggestionManager::getInstance())
    {
        advice->hide();
        advice->disable();
    }
}

void cLogLoad::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "Progress", *m_bar);
    if (std::string path = soundPath(node, "MainMenuMusic"); !path.empty())
        m_menu_music = path;
    if (std::string path = soundPath(node, "GameMusic"); !path.empty())
        m_game_music = path;
}

void cLogLoad::startMusic(int music)
{
    // The old music must go first, or its channel and sound would be lost when the pointers are
    // overwritten.
    stopMusic();
    // Any value but MusicMenu picks the game music; the constructor has already filtered out
    // MusicKeep.
    const std::string& path = music == MusicMenu ? m_menu_music : m_game_music;
    // A music file that cannot be loaded is reported and the screens go on in silence.
    g_music_sound = Engine::loadNamedOrReport("Music", path,
                                              [&](Engine::iResourceManager& resources)
                                              { return Engine::cSound::get(resources, path); });
    Engine::iSoundManager* sound = Engine::iSoundManager::getInstance();
    if (!g_music_sound || !sound)
        return;
    // The channel leaves its smart pointer here, and from now on stopMusic() has to delete it.
    g_music_channel = sound->playMusic(g_music_sound, true, true).release();
}

// The channel goes before the sound it plays. Both pointers end up null, so a second call does
// nothing.
void cLogLoad::stopMusic()
{
    delete g_music_channel;
    g_music_channel = nullptr;
    if (g_music_sound)
        g_music_sound->decRef();
    g_music_sound = nullptr;
}

Engine::cChannel* cLogLoad::getMusicChannel()
{
    return g_music_channel;
}

Engine::cSound* cLogLoad::getMusicSound()
{
    return g_music_sound;
}

void cLogLoad::update()
{
    Engine::cBack::update();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (m_first_frame)
    {
        m_first_frame = false;
        // The screens closed just before have let go of their resources by now.
        if (resources)
            resources->purgeUnreferenced();
    }
    if (!m_list)
        return;

    // The last chunk may be short: with 10 entries and a chunk of 3, position 9 ends at 10. The
    // chunk must be above 0, or the position would never move.
    const std::size_t end = std::min(m_position + m_chunk, m_count);
    loadEntries(m_position, end);
    const std::size_t total = m_count + m_reserve;
    // Shows what was loaded before this update, as m_position moves only afterwards. With 40
    // entries and a reserve of 10, position 39 gives 39 / 50, or 78 percent of the maximum. The
    // test above keeps an empty list from dividing by zero.
    if (total > 0)
        m_bar->setValue(float(double(m_position) * m_bar->getMaxValue() / double(total)));
    m_position = end;
    if (m_position < m_count)
        return;
    finish();
}

// Loads the entries from first up to, but not including, last.
void cLogLoad::loadEntries(std::size_t first, std::size_t last)
{
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources)
        return;
    for (std::size_t index = first; index < last; ++index)
    {
        try
        {
            // One entry per call, so that an exception skips that entry and not the rest of the
            // chunk.
            Engine::cResourceLog::load(*resources, *m_list, index, index + 1, m_list_name);
        }
        catch (...)
        {
            // One bad entry costs its own resource only: the next screen loads it, or does without.
            Engine::iXML* entry = nullptr;
            std::string path;
            if (m_list->getChildAt(index, entry) && entry)
                path = wideToNarrow(entry->getAttribute(L"Path"));
            Engine::logUiError("Resource log \"" + m_list_name + "\", entry " + std::to_string(index) +
                               " (\"" + path + "\") could not be loaded: " + Engine::currentExceptionText());
        }
    }
}

void cLogLoad::finish()
{
    // With a reserve the bar stays short of full, and setProgress() can fill the rest while the
    // next screen is being built.
    if (m_reserve == 0)
        m_bar->setValue(kLoadBarFull);
    const Continuation next = m_continuation;
    m_continuation = nullptr;
    if (next)
        next();
    // Scheduled after the continuation, so this view is still there while the next screen is made.
    deleteViewLater(this);
}

// Moves the bar and draws at once, for use inside a long call during which no ordinary frame
// comes.
void cLogLoad::setProgress(float value)
{
    // The bar never runs backwards: at 80 a call with 70 is ignored, while another 80 still draws.
    if (m_bar->getValue() > value)
        return;
    if (Engine::iTime* clock = Engine::iTime::getInstance())
        clock->update();
    m_bar->setValue(value);
    m_bar->update();
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->draw();
}
