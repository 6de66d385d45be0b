/*
 * state::Scope::of gives each bridge::Engine a scope of its own and returns the same one on every
 * later call. A value set through a provider in one scope leaves the other scope's value at its
 * default.
 */
#include "bridge/engine.h"
#include "core/state/scope.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {
// One provider, defaulting to false, is used in both scopes; each scope holds its own value for
// it.
const auto pausedProvider = state::settable<bool>("pausedProvider", false);
}

TEST(EngineScope, EachEngineHasStateOfItsOwn)
{
    QQmlEngine mainQml, panelQml;
    QQuickWindow mainWindow, panelWindow;
    bridge::Engine main("main", &mainQml, &mainWindow);
    bridge::Engine panel("panel", &panelQml, &panelWindow);

    state::Scope &mainScope = state::Scope::of(main);
    state::Scope &panelScope = state::Scope::of(panel);
    EXPECT_NE(&mainScope, &panelScope);
    EXPECT_EQ(&state::Scope::of(main), &mainScope) << "one scope per engine";

    // Only the main scope is set; the panel scope must still read the default.
    mainScope.get(pausedProvider)->set(true);
    EXPECT_TRUE(mainScope.get(pausedProvider)->value());
    EXPECT_FALSE(panelScope.get(pausedProvider)->value());
    EXPECT_NE(main.messenger(), panel.messenger());
}
