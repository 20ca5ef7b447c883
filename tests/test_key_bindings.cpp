// Tests of the key bindings.
#include <gtest/gtest.h>
