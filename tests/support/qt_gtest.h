#pragma once

// Qt's waiting checks for GoogleTest cases. Qt's own QTRY_*, QVERIFY and QCOMPARE report to
// QTest's runner: outside a QTest run a failed one prints a line and returns from the case,
// which GoogleTest then counts as passed. These wait the same way and fail the case.

#include <gtest/gtest.h>
#include <QTest>

#undef QVERIFY
#undef QCOMPARE
#undef QTRY_VERIFY
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT

#define QVERIFY(expr) ASSERT_TRUE(expr) << #expr
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected)

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                 \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(expr); }, timeout)) \
        << #expr << " within " << (timeout) << " ms"
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                              \
    do {                                                                                  \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, timeout); \
        ASSERT_EQ(actual, expected) << "within " << (timeout) << " ms";                   \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
