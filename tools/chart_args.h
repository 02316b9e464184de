#pragma once
// Command-line parsing shared by the cyclara-chart subcommands.
#include "bio/uchartrequest.h"
#include "bio/ucycles.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A problem with the command line: one line for standard error, exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Options as --name value pairs; flags listed in Flags take no value.
std::map<std::string, std::string> ParseOptions(const std::vector<std::string> &Args,
                                                const std::vector<std::string> &Known,
                                                const std::vector<std::string> &Flags = {});
// dd.MM.yyyy with a four-digit year from 0001; raises UsageError naming Option.
TCalendarDate ParseDate(const std::string &Text, const std::string &Option);
int ParseInt(const std::string &Text, const std::string &Option, int Min, int Max);
// The chart request for --born, --start and --period (ChartRequestFor);
// raises UsageError when the window would begin before 01.01.0001.
TChartRequest CheckedChartRequest(const TCalendarDate &Born, const TCalendarDate &Start,
                                  int Period);
// "0,1,2": the cycle indexes 0..6 that take part; an empty list names none.
TCycleSet ParseCycles(const std::string &Text);
