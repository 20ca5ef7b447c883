// Tests of the options and help screens.
#include <gtest/gtest.h>
