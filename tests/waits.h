// How long a Qt test waits for a condition before it fails: a bound for a
// slow or busy machine, never a pace the test counts on. QTRY_VERIFY's own
// five seconds are too few for a computation on two loaded cores.
#pragma once
#include <QtTest/QTest>

inline constexpr int OrvikaWaitMs = 120000;

#define ORVIKA_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, OrvikaWaitMs)
#define ORVIKA_TRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, OrvikaWaitMs)
