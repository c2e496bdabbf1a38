// The precompiled header of the tests: the shared one and the test framework.
#pragma once

#include "cmake/pch.h"

#include <gtest/gtest.h>
