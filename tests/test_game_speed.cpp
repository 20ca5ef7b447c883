// Tests of the game speed.
#include <gtest/gtest.h>
