#pragma once

// Included first into every test file. QTest's checks only return from the function they fail
// in, and GoogleTest never hears of the failure: such a test passes whatever happens. Using one
// stops the build; GoogleTest's assertions (with QTest::qWaitFor for waiting) take their place.
#include <QTest>

#undef QVERIFY
#undef QVERIFY2
#undef QCOMPARE
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QFAIL

#define COPYLOOM_NO_QTEST_CHECK static_assert(false, "QTest checks fail silently under GoogleTest: use EXPECT_/ASSERT_")
#define QVERIFY(...) COPYLOOM_NO_QTEST_CHECK
#define QVERIFY2(...) COPYLOOM_NO_QTEST_CHECK
#define QCOMPARE(...) COPYLOOM_NO_QTEST_CHECK
#define QTRY_VERIFY(...) COPYLOOM_NO_QTEST_CHECK
#define QTRY_VERIFY2(...) COPYLOOM_NO_QTEST_CHECK
#define QTRY_COMPARE(...) COPYLOOM_NO_QTEST_CHECK
#define QTRY_VERIFY_WITH_TIMEOUT(...) COPYLOOM_NO_QTEST_CHECK
#define QTRY_VERIFY2_WITH_TIMEOUT(...) COPYLOOM_NO_QTEST_CHECK
#define QTRY_COMPARE_WITH_TIMEOUT(...) COPYLOOM_NO_QTEST_CHECK
#define QFAIL(...) COPYLOOM_NO_QTEST_CHECK
