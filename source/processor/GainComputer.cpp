#include "GainComputer.h"

namespace solvar
{

// Evaluated by the library at run time, like every shape (v) numerator, so that shape (±1) is
// exactly 1 (the build keeps the compiler from folding log1pf into a differently rounded constant).
GainComputer::GainComputer() noexcept : logOfSeven (log1pf (6.0f)) {}

} // namespace solvar
