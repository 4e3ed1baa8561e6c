#include "TransientDetector.h"

// The detector is stateless and lives in its header; this unit keeps it compiled on its own.
