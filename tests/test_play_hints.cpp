// Tests of the hints and prompts that help a player read the game.
#include <gtest/gtest.h>
