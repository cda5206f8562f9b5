#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/StoredSettings.h"

namespace vp::test {

// A key of the running test's own beside the product's key, so that test programs may run side by
// side and leave the program's own settings alone. The caller removes it.
inline std::string TestRegistryKey() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string key(kProductKey.substr(0, kProductKey.size() - 1));
    return key + " tests\\" + std::to_string(::GetCurrentProcessId()) + " " + info->name();
}

}  // namespace vp::test
