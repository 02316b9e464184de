#pragma once
// cyclara-chart report and compat (tools/chart_report.cpp).
#include <string>
#include <vector>

// The entry Entry of the program's report templates (resource BIOREPORT).
std::string ReportTemplateText(const std::string &Entry);

// cyclara-chart report: the rating of each day from the start date as CSV,
// and with --output the filled 30-day page, with --ics the calendar file.
int Report(const std::vector<std::string> &Args);
// cyclara-chart compat: the compatibility of two birth dates as CSV, and
// with --output the filled compatibility page.
int Compat(const std::vector<std::string> &Args);
