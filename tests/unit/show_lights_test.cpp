// SPDX-License-Identifier: GPL-2.0-or-later
// What the companions and the icon maker know of the lights is what the show
// builds at start-up from its built-in list: the entries in lighting order
// and each row's colour at each light's brightness.
#include "companions/shared/show_lights.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "display/palette_rule.h"
#include "show/program.h"
#include "tests/show_test_platform.h"

namespace brelvank {
namespace {

TEST(ShowLights, TheToolsKnowTheTablesTheShowBuildsFromItsList) {
  testing::ShowTestPlatform platform;
  Program program(platform.parts);
  program.run([](ShowControl& show) { show.build_flash_tables(); });
  const ShowState& state = program.show_state();
  for (int position = 0; position < flash_positions; ++position) {
    const auto p = static_cast<std::size_t>(position);
    EXPECT_EQ(round_to_int16(state.flash_entries[p]), tools::light_entries[p]) << "position " << position;
    for (std::size_t row = 0; row < tools::light_rows.size(); ++row) {
      const auto shown = palette_register_for(round_to_int32(state.flash_colours[p][row]));
      ASSERT_TRUE(shown.has_value()) << "position " << position << ", row " << row;
      EXPECT_EQ(*shown, tools::light_colour(tools::light_rows[row], position))
          << "position " << position << ", row " << row;
    }
  }
  EXPECT_EQ(tools::light_brightness(tools::middle_light), 42);
}

}  // namespace
}  // namespace brelvank
