// Tests of the clarity options.
#include <gtest/gtest.h>
