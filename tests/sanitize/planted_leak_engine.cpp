// An engine test of the sanitizer build that loses a block on purpose.
#include <gtest/gtest.h>

#include "lose_block.h"

TEST(PlantedLeak, BlockLost) { vek::test::LoseBlock(); }
