// The resource cache: sharing by path in any case, reference counts and purges, kind checks, XML trees
// through the cache, forgetting and deleting resources, and the device set.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/cResource.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "engine/kernel/cXMLResource.h"
#include "engine/kernel/iXML.h"
#include "tests/support/FakeFileManager.h"

using Engine::cResourceManager;
using Engine::iResource;
using Engine::iResourceManager;
using Engine::iXML;
namespace Kind = Engine::ResourceKind;

namespace
{

// What the test resources did, in order: "load <path>", "unload <path>", "reload <path>",
// "delete <path>".
using Journal = std::vector<std::string>;

// Writes what happens to it into a journal it holds only by reference, so an instance must be
// destroyed before that journal. Objects still cached go with the manager; an object a test has
// made the manager forget must be deleted by that test.
class TestResource : public Engine::cResource
{
public:
    TestResource(int kind, std::string path, Journal& journal)
        : m_kind(kind), m_path(std::move(path)), m_journal(journal)
    {
    }
    // The journal entry is written before onDelete runs, so a holder's "delete" stands ahead of
    // the entries of whatever it releases. The base class destructor runs after this body, which
    // means onDelete acts while the base part still exists.
    ~TestResource() override
    {
        m_journal.push_back("delete " + m_path);
        if (onDelete)
            onDelete();
    }

    int getKind() const override { return m_kind; }
    void unload() override { m_journal.push_back("unload " + m_path); }
    void reload() override { m_journal.push_back("reload " + m_path); }

    // Runs in the destructor, as a resource that holds others releases them.
    std::function<void()> onDelete;

private:
    int m_kind;
    std::string m_path;
    Journal& m_journal;
};

// The text of what the call throws: a plain string, a cString, or "(no error)".
std::string messageThrownBy(const std::function<void()>& call)
{
    // Only the two listed types are turned into text. An exception of another type passes through
    // to the test, where GoogleTest reports it as a failure.
    try
    {
        call();
    }
    catch (const char* text)
    {
        return text;
    }
    catch (const Engine::cString& error)
    {
        return error.narrow();
    }
    // Reached only when the call returned normally. Tests that care that something was thrown, but
    // not about its wording, compare against this text with EXPECT_NE.
    return "(no error)";
}

// Compares whole entries, verb and path together, so the path must be given in lower case, as the
// loader receives it: "load a.png" counts, "load A.png" would not.
int count(const Journal& journal, const std::string& entry)
{
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

class ResourceManager : public ::testing::Test
{
protected:
    // The manager already exists here, because default member initializers run before the
    // constructor body. XML is absent from the list since registerLoader() refuses that kind; the
    // manager handles XML without a registered loader.
    ResourceManager()
    {
        for (int kind :
             {Kind::kTexture, Kind::kFont, Kind::kShader, Kind::kSound, Kind::kMesh, Kind::kAnimation})
            manager->registerLoader(kind, loaderOf(kind));
    }

    // A loader that builds a TestResource, or throws the file manager's not-found text for a path
    // listed in missing.
    iResourceManager::Loader loaderOf(int kind)
    {
        // The kind is fixed when the loader is made, but missing and journal are reached through
        // the fixture at each call. A test can therefore change which paths fail after
        // registration.
        return [this, kind](const std::string& path) -> std::unique_ptr<iResource>
        {
            // Checked before the journal is touched, so a failed load leaves no "load" entry. The
            // names in missing must be lower case, because that is how the path arrives here.
            if (missing.count(path) != 0)
                throw Engine::cString("File \"" + path + "\" not found.");
            journal.push_back("load " + path);
            return std::make_unique<TestResource>(kind, path, journal);
        };
    }

    std::set<std::string> cachedNames() const
    {
        // The set starts with an entry that is never cached. If getCachedNames() added to the set
        // instead of replacing its contents, "(stale)" would remain and the comparisons in the
        // tests would fail.
        std::set<std::string> names{"(stale)"};
        manager->getCachedNames(names);
        return names;
    }

    // Members are destroyed in reverse order. The journal has to be declared before the manager,
    // because the manager deletes its cached resources when it goes and their destructors still
    // write here.
    Journal journal;
    std::set<std::string> missing;
    test::FakeFileManager files;
    std::unique_ptr<cResourceManager> manager = std::make_unique<cResourceManager>();
};

TEST_F(ResourceManager, RequestsInAnyCaseShareOneObjectAndItsCount)
{
    iResource* first = manager->getResource("UI/Btn.png", Kind::kTexture);
    iResource* second = manager->getResource("ui/btn.PNG", Kind::kTexture);

    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getRefCount(), 2);
    // Comparing the whole journal shows two things at once: two requests caused a single load, and
    // the loader was handed the lower-cased path rather than the spelling of the first request.
    EXPECT_EQ(journal, Journal({"load ui/btn.png"}));
    EXPECT_EQ(first->getName(), "ui/btn.png");
    EXPECT_EQ(manager->lookup("UI/BTN.png"), first);
    EXPECT_EQ(first->getRefCount(), 2) << "lookup() must not count";
    EXPECT_EQ(cachedNames(), std::set<std::string>({"ui/btn.png"}));
}

TEST_F(ResourceManager, LookupMatchesOnlyTheSamePathInAnyAsciiCase)
{
    iResource* button = manager->getResource("UI/Btn.png", Kind::kTexture);
    iResource* buttons = manager->getResource("ui/btns.png", Kind::kTexture);
    // The name holds a capital and a small accented letter as two-byte UTF-8 sequences. Folding
    // must change only A to Z and leave bytes above 0x7F alone, otherwise the accented rows below
    // would match wrongly or not at all.
    iResource* accented = manager->getResource("ui/\xC3\x89t\xC3\xA9.png", Kind::kTexture);
    // Enough other paths that the index's buckets hold more than one name.
    for (int i = 0; i < 200; ++i)
        manager->getResource("fill/P" + std::to_string(i) + ".png", Kind::kTexture);

    struct Case
    {
        const char* path;
        iResource* expected;
    };
    const Case cases[] = {
        {"ui/btn.png", button},
        {"UI/BTN.PNG", button},
        {"uI/bTn.PnG", button},
        {"ui/btns.png", buttons},
        {"UI/BTNS.png", buttons},
        {"ui/btn.pn", nullptr},        // a prefix
        {"ui/btn.pngx", nullptr},      // longer
        {"ui/btn_png", nullptr},       // one character off
        {"", nullptr},
        {"missing.png", nullptr},
        {"ui/\xC3\x89t\xC3\xA9.png", accented},
        {"UI/\xC3\x89T\xC3\xA9.PNG", accented},    // only ASCII letters fold
        {"ui/\xC3\xA9t\xC3\xA9.png", nullptr},     // a differently cased accented letter is another name
        {"fill/p7.png", manager->lookup("FILL/P7.PNG")},
        {"fill/p199.png", manager->lookup("fill/P199.png")},
        {"fill/p200.png", nullptr},
    };
    for (const Case& each : cases)
        EXPECT_EQ(manager->lookup(each.path), each.expected) << each.path;
    // The rows for p7 and p199 take their expected value from lookup() itself, so they would also
    // pass if both sides were null. This line and the next rule that out: p7 is really found, and
    // it is not the same object as p199.
    EXPECT_NE(manager->lookup("fill/p7.png"), nullptr);
    EXPECT_NE(manager->lookup("fill/p7.png"), manager->lookup("fill/p199.png"));
    // None of the lookups above may load anything, whether they hit or miss; the only load of this
    // path is the one from getResource().
    EXPECT_EQ(count(journal, "load ui/btn.png"), 1);
}

TEST_F(ResourceManager, ThePathInTwoCasesIsOneEntryUntilForgottenInEither)
{
    iResource* first = manager->getResource("Maps/Farm.png", Kind::kTexture);
    EXPECT_EQ(manager->getResource("MAPS/FARM.png", Kind::kTexture), first);
    EXPECT_EQ(cachedNames(), std::set<std::string>({"maps/farm.png"}));

    // A third spelling, used neither for loading nor for the second request. Forgetting has to
    // fold the path the same way as requesting does, or the entry would stay.
    manager->forget("maps/FARM.PNG");
    EXPECT_EQ(manager->lookup("Maps/Farm.png"), nullptr);
    EXPECT_EQ(manager->lookup("maps/farm.png"), nullptr);

    iResource* fresh = manager->getResource("maps/farm.PNG", Kind::kTexture);
    // The first object is still alive, so the two addresses cannot coincide by reuse of freed
    // memory and the comparison is meaningful.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(manager->lookup("MAPS/farm.png"), fresh);
    // Both objects were loaded under the same folded path. The removal done on deletion must
    // therefore go by the object and not by its path, or this would throw out the fresh entry.
    delete first;
    EXPECT_EQ(manager->lookup("Maps/Farm.png"), fresh) << "deleting the forgotten copy keeps the new one";
    delete fresh;
    EXPECT_EQ(manager->lookup("maps/farm.png"), nullptr);
    EXPECT_TRUE(cachedNames().empty());
}

TEST_F(ResourceManager, AskingForACachedPathAsAnotherKindThrowsAndKeepsTheCount)
{
    files.addShipped("ui/layout.xml", "<Layout/>");
    manager->getResource("ui/btn.png", Kind::kTexture);
    manager->getXML("ui/layout.xml");

    struct Case
    {
        const char* path;
        int askedKind;
    };
    // Each row asks for a cached path under a kind it does not have, in both directions between
    // XML and loaded kinds, and partly in another case so that the check is shown to follow the
    // folded lookup.
    const Case cases[] = {
        {"UI/Btn.png", Kind::kFont},       {"ui/btn.png", Kind::kSound},   {"ui/btn.png", Kind::kXML},
        {"ui/layout.xml", Kind::kTexture}, {"UI/LAYOUT.xml", Kind::kMesh},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::string(each.path) + " as kind " + std::to_string(each.askedKind));
        // Read through lookup(), which leaves the count alone. A count raised before the kind
        // check threw would show up as a difference below, and that extra reference would never be
        // given back.
        const int before = manager->lookup(each.path)->getRefCount();
        EXPECT_EQ(messageThrownBy([&] { manager->getResource(each.path, each.askedKind); }), "Wrong resource type.");
        EXPECT_EQ(manager->lookup(each.path)->getRefCount(), before);
    }
    // getXML() has to make the same check from its side: without it, a texture entry would be
    // treated as an XML entry.
    EXPECT_EQ(messageThrownBy([&] { manager->getXML("UI/Btn.png"); }), "Wrong resource type.");
}

TEST_F(ResourceManager, AResourceAtZeroStaysCachedUntilAPurge)
{
    iResource* texture = manager->getResource("a.png", Kind::kTexture);
    EXPECT_TRUE(texture->decRef());
    EXPECT_FALSE(texture->isReferenced());

    // The count goes from 0 back to 1 on the same object, and the next line but one confirms that
    // no second load took place. Reaching zero only makes a resource a candidate for a purge.
    EXPECT_EQ(manager->getResource("A.png", Kind::kTexture), texture);
    EXPECT_EQ(texture->getRefCount(), 1);
    EXPECT_EQ(count(journal, "load a.png"), 1);

    EXPECT_TRUE(texture->decRef());
    manager->purgeUnreferenced();
    EXPECT_EQ(count(journal, "delete a.png"), 1);
    EXPECT_EQ(manager->lookup("a.png"), nullptr);

    // After the purge the path is unknown again, so this request runs the loader a second time and
    // the new object starts with a count of 1 of its own.
    iResource* again = manager->getResource("a.png", Kind::kTexture);
    EXPECT_EQ(count(journal, "load a.png"), 2);
    EXPECT_EQ(again->getRefCount(), 1);
}

TEST_F(ResourceManager, DecRefAnswersWhetherTheCountReachedZero)
{
    // Two requests give a count of 2. The calls below take it to 1 (false), 0 (true) and -1
    // (true), and the final addRef() brings it back to 0. Nothing stops the count at zero.
    iResource* font = manager->getResource("f.fnt", Kind::kFont);
    manager->getResource("f.fnt", Kind::kFont);
    EXPECT_FALSE(font->decRef());
    EXPECT_TRUE(font->decRef());
    EXPECT_TRUE(font->decRef()) << "below zero still counts as unreferenced";
    EXPECT_EQ(font->getRefCount(), -1);
    EXPECT_EQ(font->addRef(), font);
    EXPECT_EQ(font->getRefCount(), 0);
}

TEST_F(ResourceManager, PurgeDeletesOnlyUnreferencedResourcesAndNeverXMLTrees)
{
    files.addShipped("ui/menu.xml", "<Menu/>");
    manager->getResource("kept.png", Kind::kTexture);
    manager->getResource("dropped.png", Kind::kTexture)->decRef();
    manager->getResource("dropped.ogg", Kind::kSound)->decRef();
    iXML* menu = manager->getXML("ui/menu.xml");
    iResource* menuEntry = manager->lookup("ui/menu.xml");
    // Releasing the tree more often than it was requested must not free it, since the cache goes
    // on handing out the same pointer, as the last check of this test confirms.
    menu->release();
    menu->release();
    EXPECT_TRUE(menuEntry->decRef());
    EXPECT_TRUE(menuEntry->decRef());
    // For an XML entry isReferenced() stays true although decRef() has just reported a count at or
    // below zero. This is how the entry differs from the dropped resources, which the purge
    // removes.
    EXPECT_TRUE(menuEntry->isReferenced());

    manager->purgeUnreferenced();
    manager->purgeUnused();

    EXPECT_EQ(cachedNames(), std::set<std::string>({"kept.png", "ui/menu.xml"}));
    EXPECT_EQ(count(journal, "delete dropped.png"), 1);
    EXPECT_EQ(count(journal, "delete dropped.ogg"), 1);
    EXPECT_EQ(count(journal, "delete kept.png"), 0);
    EXPECT_EQ(manager->getXML("UI/Menu.xml"), menu);
}

TEST_F(ResourceManager, OnePurgeAlsoDeletesWhatTheDeletedResourcesReleased)
{
    // A font holds its texture; deleting the font releases the texture, which must go too.
    iResource* texture = manager->getResource("font.png", Kind::kTexture);
    auto* font = static_cast<TestResource*>(manager->getResource("font.fnt", Kind::kFont));
    // The texture's single reference stands for the one the font holds. It is given up only while
    // the font is being deleted, so a purge that collected its candidates once at the start would
    // leave the texture behind with a count of 0.
    font->onDelete = [texture] { texture->decRef(); };
    font->decRef();

    manager->purgeUnreferenced();

    EXPECT_TRUE(cachedNames().empty());
    EXPECT_EQ(count(journal, "delete font.png"), 1);
}

TEST_F(ResourceManager, PurgeSurvivesAResourceThatDeletesAnotherUnreferencedOne)
{
    // Both are collected in the same pass; whichever is deleted first deletes the other.
    auto* a = static_cast<TestResource*>(manager->getResource("a.anim", Kind::kAnimation));
    auto* b = static_cast<TestResource*>(manager->getResource("b.anim", Kind::kAnimation));
    a->onDelete = [b] { delete b; };
    b->onDelete = [] {};
    a->decRef();
    b->decRef();

    manager->purgeUnreferenced();

    EXPECT_TRUE(cachedNames().empty());
    EXPECT_EQ(count(journal, "delete a.anim"), 1);
    EXPECT_EQ(count(journal, "delete b.anim"), 1);
}

TEST_F(ResourceManager, XMLTreesComeThroughTheCacheOncePerFile)
{
    files.addShipped("ui/menu.xml", "<Menu title=\"Farm\"><Button/></Menu>");

    iXML* first = manager->getXML("UI/Menu.xml");
    iXML* second = manager->getXML("ui/menu.XML");

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getAttribute(L"title"), L"Farm");
    EXPECT_EQ(first->countChildren("Button"), 1u);
    // One read for two requests, so the second was answered from the cache and not by parsing the
    // file again.
    EXPECT_EQ(files.readCount("ui/menu.xml"), 1);

    iResource* entry = manager->get("ui/MENU.xml");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getKind(), Kind::kXML);
    // The cast relies on the kind check just before it: the kind is what tells which class stands
    // behind an iResource pointer.
    EXPECT_EQ(static_cast<Engine::cXMLResource*>(entry)->tree(), first);
    // Two getXML() calls and one get() make 3: all of them count on the same entry, even though
    // getXML() returns the tree and not the entry.
    EXPECT_EQ(entry->getRefCount(), 3);
}

TEST_F(ResourceManager, XMLCopiesOfOtherFilesReadThemOnceIntoTheCache)
{
    files.addShipped("base.xml", "<Base><Style colour=\"red\"/></Base>");
    files.addShipped("a.xml", "<A><Style copy=\"base.xml|Style\"/></A>");
    // Part before the bar names the file, part after it the element to copy. The file is spelled
    // in another case than in a.xml, so one read of base.xml shows that copies go through the same
    // case-insensitive cache.
    files.addShipped("b.xml", "<B><Style copy=\"BASE.xml|Style\"/></B>");

    iXML* a = manager->getXML("a.xml");
    iXML* b = manager->getXML("b.xml");
    iXML* style = nullptr;
    ASSERT_TRUE(a->getChild("Style", style));
    EXPECT_EQ(style->getAttribute(L"colour"), L"red");
    ASSERT_TRUE(b->getChild("Style", style));
    EXPECT_EQ(style->getAttribute(L"colour"), L"red");

    EXPECT_EQ(files.readCount("base.xml"), 1);
    EXPECT_EQ(cachedNames(), std::set<std::string>({"a.xml", "b.xml", "base.xml"}));
}

TEST_F(ResourceManager, AFailedLoadThrowsAndCachesNothing)
{
    // The path in the message is the folded one, although the request used capitals.
    EXPECT_EQ(messageThrownBy([&] { manager->getXML("UI/Missing.xml"); }), "File \"ui/missing.xml\" not found.");
    // The root element is never closed, so this file is found but cannot be parsed. Both ways of
    // failing must leave the cache empty.
    files.addShipped("ui/broken.xml", "<Open>");
    EXPECT_NE(messageThrownBy([&] { manager->getXML("ui/broken.xml"); }), "(no error)");
    missing.insert("gone.png");
    EXPECT_EQ(messageThrownBy([&] { manager->getResource("Gone.png", Kind::kTexture); }),
              "File \"gone.png\" not found.");
    EXPECT_TRUE(cachedNames().empty());

    // The next request tries again.
    missing.clear();
    // A failure must not be remembered. Once the file exists, the same path loads normally, with
    // no need to call forget() first.
    files.addShipped("ui/missing.xml", "<Found/>");
    EXPECT_NE(manager->getXML("ui/missing.xml"), nullptr);
    EXPECT_NE(manager->getResource("gone.png", Kind::kTexture), nullptr);
}

TEST_F(ResourceManager, KindsWithoutALoaderCannotBeRequested)
{
    // Registering an empty loader takes the kind out of service again, which undoes what the
    // fixture's constructor did for sounds.
    manager->registerLoader(Kind::kSound, nullptr);
    EXPECT_FALSE(manager->hasLoader(Kind::kSound));
    EXPECT_TRUE(manager->hasLoader(Kind::kXML));
    EXPECT_NE(messageThrownBy([&] { manager->getResource("click.ogg", Kind::kSound); }), "(no error)");
    // get() recognises the extension as a sound and then finds no loader, which is an error. An
    // unrecognised extension is treated differently: there get() returns null.
    EXPECT_NE(messageThrownBy([&] { manager->get("click.wav"); }), "(no error)");
    EXPECT_NE(messageThrownBy([&] { manager->getResource("x.txt", Kind::kNone); }), "(no error)");
    EXPECT_TRUE(cachedNames().empty());

    // Kinds that never accept a loader, and -1 as a number that is no kind at all. The loader
    // passed is a working one, so the refusal can only be due to the kind.
    for (int kind : {Kind::kXML, Kind::kTextTexture, Kind::kNone, -1})
    {
        SCOPED_TRACE(kind);
        EXPECT_NE(messageThrownBy([&] { manager->registerLoader(kind, loaderOf(Kind::kTexture)); }), "(no error)");
    }
}

TEST_F(ResourceManager, ALoaderThatBuildsTheWrongKindCachesNothing)
{
    // The mesh slot gets a loader that builds textures. The manager has to compare the kind of the
    // result with the kind asked for before it caches the object.
    manager->registerLoader(Kind::kMesh, loaderOf(Kind::kTexture));
    EXPECT_NE(messageThrownBy([&] { manager->getResource("tree.mesh", Kind::kMesh); }), "(no error)");
    // The loader did build an object, so the manager must delete it when refusing it. The journal
    // entry shows that it is not leaked.
    EXPECT_EQ(count(journal, "delete tree.mesh"), 1);
    EXPECT_TRUE(cachedNames().empty());

    // A loader that returns an empty pointer also counts as a failure; a null entry must not end
    // up in the cache.
    manager->registerLoader(Kind::kMesh, [](const std::string&) { return std::unique_ptr<iResource>(); });
    EXPECT_NE(messageThrownBy([&] { manager->getResource("tree.mesh", Kind::kMesh); }), "(no error)");
    EXPECT_TRUE(cachedNames().empty());
}

TEST_F(ResourceManager, TheExtensionSelectsTheKind)
{
    files.addShipped("ui/menu.xml", "<Menu/>");
    struct Case
    {
        const char* path;
        int kind;
    };
    // Only the text after the last dot of the last path part decides, in any case. So
    // "dir.png/file" has no extension, "a.png.bak" has an unknown one, and "trailing." has an
    // empty one.
    const Case cases[] = {
        {"a.dds", Kind::kTexture},
        {"a.jng", Kind::kTexture},
        {"a.png", Kind::kTexture},
        {"a.JPG", Kind::kTexture},
        {"a.tga", Kind::kTexture},
        {"a.bmp", Kind::kTexture},
        {"ui/menu.xml", Kind::kXML},
        {"a.fnt", Kind::kFont},
        {"a.vsh", Kind::kShader},
        {"a.ogg", Kind::kSound},
        {"b.OGG", Kind::kSound},
        {"a.wav", Kind::kSound},
        {"a.mesh", Kind::kMesh},
        {"a.anim", Kind::kAnimation},
        {"a.txt", Kind::kNone},
        {"noextension", Kind::kNone},
        {"dir.png/file", Kind::kNone},
        {"a.png.bak", Kind::kNone},
        {"", Kind::kNone},
        {"trailing.", Kind::kNone},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.path);
        EXPECT_EQ(iResourceManager::kindOfPath(each.path), each.kind);
        iResource* resource = manager->get(each.path);
        if (each.kind == Kind::kNone)
        {
            EXPECT_EQ(resource, nullptr);
            continue;
        }
        // ASSERT and not EXPECT, because the next line dereferences the pointer; a null here ends
        // the test instead of crashing it.
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->getKind(), each.kind);
    }
}

TEST_F(ResourceManager, ForgetDropsThePathButNotTheObject)
{
    iResource* old = manager->getResource("Saves/Slot.png", Kind::kTexture);
    manager->forget("SAVES/slot.png");

    EXPECT_EQ(manager->lookup("saves/slot.png"), nullptr);
    // The object does not know its own name; it is looked up through the manager. Once forgotten,
    // it throws here although it is otherwise still usable.
    EXPECT_EQ(messageThrownBy([&] { old->getName(); }), "Unknown resource.");
    EXPECT_EQ(count(journal, "delete saves/slot.png"), 0);
    EXPECT_EQ(old->getRefCount(), 1) << "its holders go on using it";

    iResource* fresh = manager->getResource("saves/slot.png", Kind::kTexture);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(count(journal, "load saves/slot.png"), 2);

    // Deleting the forgotten object later leaves the new one cached.
    delete old;
    EXPECT_EQ(manager->lookup("saves/slot.png"), fresh);
    EXPECT_EQ(fresh->getName(), "saves/slot.png");

    // Forgetting a path that was never cached must do nothing: no error, and the other entry
    // stays.
    manager->forget("not/cached.png");
    EXPECT_EQ(cachedNames(), std::set<std::string>({"saves/slot.png"}));
}

TEST_F(ResourceManager, DeletingAResourceDirectlyRemovesItFromTheCache)
{
    iResource* texture = manager->getResource("a.png", Kind::kTexture);
    manager->getResource("b.png", Kind::kTexture);
    delete texture;

    EXPECT_EQ(cachedNames(), std::set<std::string>({"b.png"}));
    EXPECT_EQ(manager->lookup("a.png"), nullptr);
    EXPECT_EQ(messageThrownBy([&] { manager->getName(texture); }), "Unknown resource.");

    manager->unloadDeviceResources();
    EXPECT_EQ(count(journal, "unload a.png"), 0) << "it left the device set too";
}

TEST_F(ResourceManager, DeviceResourcesAreUnloadedAndReloadedOnceEach)
{
    files.addShipped("ui/menu.xml", "<Menu/>");
    // Everything is requested twice, so each entry has a count of 2. The device calls below must
    // still reach each resource once, not once per reference.
    for (int i = 0; i < 2; ++i)
    {
        manager->getResource("grass.png", Kind::kTexture);
        manager->getResource("water.vsh", Kind::kShader);
        manager->getResource("barn.mesh", Kind::kMesh);
        manager->getResource("title.fnt", Kind::kFont);
        manager->getResource("moo.ogg", Kind::kSound);
        manager->getResource("cow.anim", Kind::kAnimation);
        manager->getXML("ui/menu.xml");
    }
    iResource* forgotten = manager->getResource("forgotten.png", Kind::kTexture);
    manager->forget("forgotten.png");
    journal.clear();

    manager->unloadDeviceResources();
    // The order of the calls is left open, so the comparison is sorted. A multiset keeps
    // duplicates, which a set would hide. Textures, shaders and meshes take part; fonts, sounds,
    // animations, XML and the forgotten texture do not.
    EXPECT_EQ(std::multiset<std::string>(journal.begin(), journal.end()),
              std::multiset<std::string>({"unload grass.png", "unload water.vsh", "unload barn.mesh"}));

    journal.clear();
    manager->reloadDeviceResources();
    EXPECT_EQ(std::multiset<std::string>(journal.begin(), journal.end()),
              std::multiset<std::string>({"reload grass.png", "reload water.vsh", "reload barn.mesh"}));

    journal.clear();
    manager->reloadTextures();
    // Only textures are affected, and unload comes before reload. With a single cached texture the
    // exact order can be compared.
    EXPECT_EQ(journal, Journal({"unload grass.png", "reload grass.png"}));

    // After forget() the manager no longer deletes this object, so the test has to.
    delete forgotten;
}

TEST_F(ResourceManager, TheManagerDeletesEveryCachedResourceButNotForgottenOnes)
{
    files.addShipped("ui/menu.xml", "<Menu/>");
    manager->getResource("a.png", Kind::kTexture);
    // One resource is left at a count of 0 and another at 1, to show that the count plays no part
    // when the manager itself goes.
    manager->getResource("b.fnt", Kind::kFont)->decRef();
    manager->getXML("ui/menu.xml");
    iResource* forgotten = manager->getResource("c.png", Kind::kTexture);
    manager->forget("c.png");

    manager.reset();

    EXPECT_EQ(count(journal, "delete a.png"), 1);
    EXPECT_EQ(count(journal, "delete b.fnt"), 1);
    EXPECT_EQ(count(journal, "delete c.png"), 0);
    // Without a manager the resource has no name, and deleting it is still safe.
    EXPECT_EQ(messageThrownBy([&] { forgotten->getName(); }), "Unknown resource.");
    // The destructor has to cope with there being no manager to sign off from. The journal is a
    // fixture member and still exists, so the entry can be checked.
    delete forgotten;
    EXPECT_EQ(count(journal, "delete c.png"), 1);
}

TEST_F(ResourceManager, ThereIsOneManagerAtATime)
{
    // The failed construction must leave the registered instance as it was; the next line checks
    // that it is still the fixture's manager.
    EXPECT_EQ(messageThrownBy([] { cResourceManager second; }), "Object already exist.");
    EXPECT_EQ(iResourceManager::getInstance(), manager.get());

    // The old manager must go before the new one is made further down. Assigning a new one
    // directly would construct it while the first still exists, and that throws.
    manager.reset();
    EXPECT_EQ(iResourceManager::getInstance(), nullptr);
    // XML copies of other files read them directly again.
    files.addShipped("base.xml", "<Base><Style/></Base>");
    files.addShipped("a.xml", "<A><Style copy=\"base.xml|Style\"/></A>");
    Engine::cXML tree("a.xml");
    EXPECT_EQ(tree.countChildren("Style"), 1u);

    manager = std::make_unique<cResourceManager>();
    EXPECT_EQ(iResourceManager::getInstance(), manager.get());
}

} // namespace
