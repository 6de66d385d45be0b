/*
 * Checks the scope that makes and caches provider holders. A provider whose database was never
 * overridden throws. Plain providers are made once per scope and destroyed dependents first when
 * the scope ends. Family members keyed by a value live only while a caller holds them. Settables
 * signal only real changes, each engine has its own scope and database, and an engine's holders go
 * before its other children. Tracked writes its name into a shared list as it dies, which lets the
 * tests check the order of disposal.
 */
#include "storage_fixture.h"

#include "bridge/engine.h"
#include "core/state/scope.h"
#include "data/local/providers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Names of destroyed Tracked objects in the order they died; it is shared by every test, so each
// test that reads it clears it first.
QStringList disposed;

struct Tracked
{
    // The dependency is held strongly, so it is destroyed only after this object's destructor has
    // appended its own name.
    explicit Tracked(QString name, std::shared_ptr<Tracked> dependency = nullptr)
        : name(std::move(name)), dependency(std::move(dependency))
    {
    }
    ~Tracked() { disposed.append(name); }
    QString name;
    std::shared_ptr<Tracked> dependency;
};

const state::Provider<Tracked> baseProvider{"baseProvider", [](state::Scope &) { return std::make_shared<Tracked>("base"); }};
const state::Provider<Tracked> dependentProvider{"dependentProvider", [](state::Scope &scope) {
    // The base is read through the same scope, so it is the cached base holder and not a second
    // instance.
    return std::make_shared<Tracked>("dependent", scope.get(baseProvider));
}};
const state::Family<Tracked, QString> namedProvider{"namedProvider", [](state::Scope &, const QString &key) {
    return std::make_shared<Tracked>(key);
}};

} // namespace

TEST(ScopeTest, DatabaseMustBeOverridden)
{
    state::Scope scope;
    try {
        // Asking for the clip DAO reaches the database provider underneath, and the error names
        // that provider, not the one requested.
        scope.get(clipboardDaoProvider);
        FAIL() << "read without an override";
    } catch (const state::MissingOverride &e) {
        EXPECT_STREQ(e.what(), "appDatabaseProvider must be overridden");
    }
}

TEST(ScopeTest, HoldersAreMadeOnceAndDisposedDependentsFirst)
{
    disposed.clear();
    {
        state::Scope scope;
        auto dependent = scope.get(dependentProvider);
        EXPECT_EQ(scope.get(baseProvider), dependent->dependency);
        EXPECT_EQ(scope.get(dependentProvider), dependent);
        // Dropping the caller's copy disposes nothing, because the scope still holds the plain
        // provider's holder.
        dependent.reset();
        EXPECT_TRUE(disposed.isEmpty());
    }
    // When the scope ends the dependent dies first; its pointer was the last owner of base, so
    // base follows.
    EXPECT_EQ(disposed, QStringList({"dependent", "base"}));
}

TEST(ScopeTest, FamilyMembersLiveWhileUsed)
{
    disposed.clear();
    state::Scope scope;
    auto first = scope.get(namedProvider, QStringLiteral("a"));
    EXPECT_EQ(scope.get(namedProvider, QStringLiteral("a")), first);
    EXPECT_NE(scope.get(namedProvider, QStringLiteral("b")), first);
    // The temporary for "b" was its only strong owner, so the family dropped it at once, while "a"
    // stays alive through first.
    EXPECT_EQ(disposed, QStringList{"b"}); // nobody kept b
    first.reset();
    EXPECT_EQ(disposed, QStringList({"b", "a"}));
}

TEST(ScopeTest, SettablesSignalRealChanges)
{
    state::Scope scope;
    auto limit = scope.get(pageLimitProvider);
    EXPECT_EQ(limit->value(), 500);
    QSignalSpy spy(limit.get(), &state::SettableBase::valueChanged);
    // Setting the current value 500 emits nothing; only the change to 20 emits, giving a count of
    // one.
    limit->set(500);
    limit->set(20);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(scope.get(pageLimitProvider)->value(), 20);
}

TEST(ScopeTest, EachEngineHasItsOwnScopeAndDatabase)
{
    bridge::Engine main(QStringLiteral("main"), nullptr, nullptr), panel(QStringLiteral("panel"), nullptr, nullptr);
    EXPECT_EQ(&state::Scope::of(main), &state::Scope::of(main));
    EXPECT_NE(&state::Scope::of(main), &state::Scope::of(panel));
    auto *database = AppDatabase::getInstance(main);
    EXPECT_EQ(AppDatabase::getInstance(main), database);
    EXPECT_NE(AppDatabase::getInstance(panel), database);
    // The two engines' database objects differ, yet both open the same file.
    EXPECT_EQ(database->path(), AppDatabase::getInstance(panel)->path());
    EXPECT_TRUE(database->path().endsWith(QStringLiteral("/copyloom/snipwell_db/snipwell.sqlite")));
}

class SearchHolderTest : public StorageTest
{
protected:
    // The scope gets the fixture's database without owning it; the fixture's unique_ptr still
    // deletes it. The base constructor runs first, so the database already exists here.
    SearchHolderTest() { scope.overrideUnowned(appDatabaseProvider, database.get()); }
    state::Scope scope;
};

TEST_F(SearchHolderTest, SearchesRunOnceAndQuickSearchSkipsBlankSensitiveAndVault)
{
    clips().insertItem(textClip(QStringLiteral("find me"), std::nullopt, 2));
    clips().insertItem(textClip(QStringLiteral("find my password"), std::nullopt, 1, ClipboardItemType::password));
    auto locked = textClip(QStringLiteral("find the locked note"), std::nullopt, 3);
    locked.isVaultItem = true;
    clips().insertItem(locked);

    // The full search includes the password clip and the vault clip, so it finds all three.
    auto search = scope.get(searchProvider, QStringLiteral("find"));
    EXPECT_EQ(search->count(), 3);
    clips().insertItem(textClip(QStringLiteral("find later")));
    QTest::qWait(30);
    // After the wait, the added row is still not counted: the search result was computed once and
    // is not rerun when the table changes.
    EXPECT_EQ(search->count(), 3); // one run only

    auto quick = scope.get(quickSearchResultsProvider, QStringLiteral("find"));
    // Quick search leaves out the password and vault clips but sees the later insert, which ranks
    // first because its age is zero.
    EXPECT_EQ(quick->count(), 2);
    EXPECT_EQ(quick->items().value(0).textContent, QStringLiteral("find later"));
    auto blank = scope.get(quickSearchResultsProvider, QStringLiteral("   "));
    EXPECT_FALSE(blank->source()->hasValue());
    // A query of only spaces never runs its source, so it has no value and a run count of zero.
    EXPECT_EQ(blank->source()->runCount(), 0);

    auto recent = scope.get(quickSearchRecentCopiedProvider);
    EXPECT_EQ(recent->count(), 2);
    auto counts = scope.get(boardCountsProvider);
    EXPECT_TRUE(counts->value().isEmpty());
    // All four clips were captured within milliseconds of the fixture's now, so all count as
    // today.
    EXPECT_EQ(scope.get(todayCountProvider)->value(), 4);
}

TEST(ScopeTest, AnEnginesHoldersGoBeforeItsOtherChildren)
{
    disposed.clear();
    auto *engine = new bridge::Engine(QStringLiteral("main"), nullptr, nullptr);
    bool databaseAliveAtDisposal = false;
    auto *database = AppDatabase::getInstance(*engine); // made before the scope, so deleted first
    QPointer<AppDatabase> watch(database);
    const state::Provider<Tracked> probe{"probe", [&](state::Scope &) {
        // The custom deleter notes whether the database QObject still exists at the moment the
        // scope releases the holder.
        return std::shared_ptr<Tracked>(new Tracked("probe"), [&](Tracked *t) {
            databaseAliveAtDisposal = !watch.isNull();
            delete t;
        });
    }};
    // The returned holder is discarded; the scope keeps it until the engine is deleted.
    state::Scope::of(*engine).get(probe);
    delete engine;
    EXPECT_EQ(disposed, QStringList{"probe"});
    EXPECT_TRUE(databaseAliveAtDisposal);
}
