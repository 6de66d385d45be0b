#pragma once

#include "core/controls/theme.h"
#include "core/highlight/code_highlighter.h"
#include "core/qml/engine_singletons.h"
#include "main/engine_ui.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Loads QML of the app's modules into a fresh engine, shown in a window on the test display.
// Finds items by object name or accessible name, clicks and types like a user, and fails the test
// on any warning the QML reports.
class QmlFixture : public ::testing::Test
{
protected:
    QmlFixture()
    {
        prepareQmlEngine(engine);
        EngineSingletons::provide(&engine, &theme_);
        EngineSingletons::provide(&engine, &highlighter_);
        engine.setOutputWarningsToStandardError(false);
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const auto &warning : list)
                warnings.append(warning.toString());
        });
        window.resize(900, 700);
    }

    ~QmlFixture() override
    {
        delete root;
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }

    // The engine's theme: light, following no desktop.
    Theme *theme() { return &theme_; }

    // Creates a file of a module (qrc:/qt/qml/Copyloom/<Area>/<File>.qml) with the given
    // properties; a visual item fills the window, which is shown.
    QObject *load(const QString &areaAndFile, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Copyloom/") + areaAndFile));
        // Qt 6.4 crashes when asked to create a component in error.
        QObject *made = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
        if (!made) {
            ADD_FAILURE() << areaAndFile.toStdString() << ": " << component.errorString().toStdString();
            return nullptr;
        }
        delete root;
        root = made;
        if (auto *item = qobject_cast<QQuickItem *>(made)) {
            item->setParentItem(window.contentItem());
            if (item->width() <= 0 || item->height() <= 0)
                item->setSize(window.size());
        } else if (made->metaObject()->indexOfProperty("parent") >= 0) {
            made->setProperty("parent", QVariant::fromValue(window.contentItem())); // a popup
        }
        if (!window.isVisible()) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // Typed keys reach the focused item only while the window is the active one.
        window.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "the window never became active: typed keys would be lost";
        return made;
    }

    QQuickItem *findItem(const std::function<bool(QQuickItem *)> &test, QQuickItem *from = nullptr)
    {
        QQuickItem *start = from ? from : window.contentItem();
        for (QQuickItem *child : start->childItems()) {
            if (child->isVisible() && test(child))
                return child;
            if (QQuickItem *found = findItem(test, child))
                return found;
        }
        return nullptr;
    }

    QQuickItem *byObjectName(const QString &name)
    {
        return findItem([&](QQuickItem *item) { return item->objectName() == name; });
    }

    static QString accessibleName(QQuickItem *item)
    {
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item))
            return face->text(QAccessible::Name);
        return QQmlProperty(item, QStringLiteral("Accessible.name"), qmlContext(item)).read().toString();
    }

    QQuickItem *byAccessibleName(const QString &name)
    {
        return findItem([&](QQuickItem *item) { return accessibleName(item) == name; });
    }

    void click(QQuickItem *item)
    {
        ASSERT_TRUE(item);
        // A user clicks what is drawn: layout still pending for the next frame (a row just shown,
        // still at its old place) lands first.
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&window));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
    }

    Theme theme_{nullptr};
    CodeHighlighter highlighter_;
    QQmlEngine engine;
    QQuickWindow window;
    QObject *root = nullptr;
    QStringList warnings;
};
