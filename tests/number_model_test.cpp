/*
 * Checks that narrowing 1.0L through store_single gives exactly 1.0f.
 */
#include "services/number_model.h"

#include <gtest/gtest.h>

namespace brelvank {
namespace {

TEST(NumberModel, Placeholder) { EXPECT_EQ(store_single(1.0L), 1.0f); }

}  // namespace
}  // namespace brelvank
