#include "u_batchcommands.h"

namespace aeris::batch {

std::vector<Command> transferCommands() { return {}; }

} // namespace aeris::batch
