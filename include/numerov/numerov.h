#pragma once
// numerov's computing layers as a library: #include <numerov/numerov.h>,
// link numerov::numerov (CMake) or `pkg-config --libs numerov`.
#include "numerov/calculation.h"
#include "numerov/levels.h"
#include "numerov/pictures.h"
#include "numerov/results_text.h"
#include "numerov/version.h"
