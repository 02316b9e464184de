// The packed content itself lives in the Qt resources of this library
// (":/rcdata/BIOABOUT", ":/rcdata/BIOREPORT", ":/rcdata/BIOHELP"); linking
// cyclara_content brings them into a program, where platform/uresources
// opens them by name.
namespace cyclara_content {
// Keeps the library from being empty of code of its own.
const char *const Names[] = {"BIOABOUT", "BIOREPORT", "BIOHELP"};
} // namespace cyclara_content
