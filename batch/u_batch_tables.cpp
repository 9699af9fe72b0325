#include "u_batchcommands.h"

namespace aeris::batch {

std::vector<Command> tableCommands() { return {}; }

} // namespace aeris::batch
