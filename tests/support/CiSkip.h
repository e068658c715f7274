#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

// Skips a test that this machine cannot run, saying why; on a CI machine (CI=true, as
// .ci/run sets it) such a test fails instead, so that a green run means it ran.
#define DAYPAPER_SKIP_OR_FAIL_ON_CI(reason)                                                  \
    do {                                                                                     \
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {                           \
            FAIL() << (reason) << " (CI=true: this machine must be able to run every test)"; \
        }                                                                                    \
        GTEST_SKIP() << (reason);                                                            \
    } while (false)
