#pragma once
// _numerov.ExploreView, added to the module by its definition.
#include <pybind11/pybind11.h>

namespace numerov::python {

void add_explore(pybind11::module_& m);

}  // namespace numerov::python
