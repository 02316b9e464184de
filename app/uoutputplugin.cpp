// The output module's shared library: TOutputPlugin and what it links.
#include "app/uoutputplugin.h"
