#pragma once
// The program's compiled-in raw-data resources: the Qt resources under
// ":/rcdata/", opened as byte streams by name without regard to case, so that
// "bioabout" opens the resource stored as BIOABOUT. The interface is Qt-free,
// so code that must stay free of Qt (pack/) can be handed OpenRawResource.
#include "platform/tstream.h"

#include <memory>
#include <string>
#include <vector>

// A stream over the resource's bytes, positioned at 0, or nullptr when the
// program holds no raw-data resource of that name.
std::unique_ptr<TStream> OpenRawResource(const std::string &Name);

// The names of all raw-data resources as stored.
std::vector<std::string> RawResourceNames();
