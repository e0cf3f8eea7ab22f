#pragma once
// A potential the user writes as a formula in r. The formula is read and
// evaluated outside the core (the expression library's adapter, formula/);
// the solver sees only this function of r.
#include <string>

namespace numerov {

class UserPotential {
public:
    virtual ~UserPotential() = default;
    // V(r) for r > 0 in the evaluator's double: r exact, the formula's
    // intermediates in double; not finite where the formula has no value.
    // Safe to call from several threads at once.
    virtual double value_at(double r) const = 0;
    // The formula as the user wrote it (a preset's name given as its formula).
    virtual const std::string& formula() const = 0;
};

}  // namespace numerov
