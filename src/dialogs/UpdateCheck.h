#pragma once
// "Check for Updates" and "View Statistics" of the settings dialog: the newest release named by
// update.ini (ProductLinks().UpdateUrl), and how much the program has been used.

#include <cstdint>
#include <string>
#include <string_view>

struct TUpdateInfo {
  std::string Version;
  std::string Date;
};

// "version" and "date" of the section "Wendelo"; empty when missing or not INI text.
TUpdateInfo ReadUpdateInfo(std::string_view IniText);
// Byte by byte, the first difference deciding and a longer text winning over its own prefix:
// the rule update.ini is published for ("2.00a" is newer than "2.00", "10.0" is not).
bool IsNewerVersion(const std::string& Version, const std::string& Current);

// Fetches update.ini into memory over the network (never a file, never a shell), with the busy
// cursor, ending after a time-out at the latest. Meanwhile the program goes on (timers, painting,
// the tray) but takes no input, so the dialog that asked cannot go away underneath. False on any
// failure, with both outputs empty.
bool DownloadUpdateInfo(std::string& Version, std::string& Date);
// Test seam: the time-out in milliseconds (default 20 s; 0 brings it back). The address is the
// update link of ProductLinks.
void SetUpdateTimeoutForTesting(int TimeoutMs);

// Only a build that knows where update.ini is published offers the check.
bool UpdateCheckOffered();
// The check with its three messages; a newer release offers to open the web site (No default),
// or only names it when there is no web site.
void CheckForUpdates();

struct TUsageStatistics {
  std::string FirstUse; // mm/dd/yyyy
  int64_t ChangeCount = 0;
  double PerDay = 0;
};
// The day of first use counts as day 1; a first-use date after today (a clock set back) counts
// as one day, so the rate is never negative nor a division by zero.
TUsageStatistics UsageStatistics(int FirstUseDate, int Today, int64_t ChangeCount);
// The statistics message of the shared settings.
void ShowUsageStatistics();
