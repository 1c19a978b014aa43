// The exit statuses of vantrel-cli.
#pragma once

namespace vantrel::cli {

constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;
constexpr int kInterruptedStatus = 130;

}  // namespace vantrel::cli
