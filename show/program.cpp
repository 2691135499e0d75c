#include "show/program.h"

namespace brelvank {

int run_program(platform::Platform&) { return 0; }

}  // namespace brelvank
