// Linked whole into whatever links cyclara_app (the tests): the output
// module's code is in the process, and OutputModule() loads no file.
#include "app/uoutputmodule.h"
#include "app/uoutputs.h"

namespace {

TOutputs gOutputs;

[[maybe_unused]] const bool gLinked = (SetLinkedOutputModule(&gOutputs), true);

} // namespace
