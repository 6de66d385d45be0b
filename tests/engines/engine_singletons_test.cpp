/*
 * EngineSingletons keeps one object per QQmlEngine for each type. provide registers an object for
 * an engine without taking ownership of it, and get returns that object, or nullptr when none was
 * provided or it has been destroyed. The hand-made singleton registration calls get with the
 * engine that asks, so every engine's QML sees its own instance.
 */
#include "core/qml/engine_singletons.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A QObject with a constant text property that QML can read.
class Greeting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    explicit Greeting(QString text) : text_(std::move(text)) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// Never provided, so get must return nullptr for it.
class Unprovided : public QObject
{
    Q_OBJECT
};

// What a QML_SINGLETON's create() does, registered by hand for this test's own type.
void registerGreeting()
{
    // Static, so the registration happens only once however often tests call this. The factory
    // looks the instance up for the engine that is creating it.
    static const int id = qmlRegisterSingletonType<Greeting>(
        "Test.Singletons", 1, 0, "Greeting", [](QQmlEngine *engine, QJSEngine *) { return EngineSingletons::get<Greeting>(engine); });
    Q_UNUSED(id);
}

QString greetingSeenBy(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    // On failure, the error text is returned instead of a value, so a mismatch shows the reason in
    // the assertion.
    component.setData("import QtQml; import Test.Singletons; QtObject { property string seen: Greeting.text }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        return component.errorString();
    return object->property("seen").toString();
}

} // namespace

TEST(EngineSingletons, EachEngineGetsItsOwnInstanceAndKeepsOwningIt)
{
    registerGreeting();
    // Declared outside the block, so the greetings outlive both engines.
    Greeting mainGreeting(QStringLiteral("main")), panelGreeting(QStringLiteral("panel"));
    {
        QQmlEngine main, panel;
        EngineSingletons::provide(&main, &mainGreeting);
        EngineSingletons::provide(&panel, &panelGreeting);

        EXPECT_EQ(greetingSeenBy(main), "main");
        EXPECT_EQ(greetingSeenBy(panel), "panel");
        EXPECT_EQ(EngineSingletons::get<Greeting>(&main), &mainGreeting);
        EXPECT_EQ(EngineSingletons::get<Unprovided>(&main), nullptr);
    }
    // The engines are gone; the objects they were handed are not theirs to delete.
    EXPECT_EQ(mainGreeting.text(), "main");
    EXPECT_EQ(panelGreeting.text(), "panel");
}

TEST(EngineSingletons, ForgetsAnInstanceOnceItIsDestroyed)
{
    QQmlEngine engine;
    auto greeting = std::make_unique<Greeting>(QStringLiteral("short-lived"));
    EngineSingletons::provide(&engine, greeting.get());
    // Destroying the object must leave no dangling entry: get reports nullptr.
    greeting.reset();
    EXPECT_EQ(EngineSingletons::get<Greeting>(&engine), nullptr);
}

#include "engine_singletons_test.moc"
