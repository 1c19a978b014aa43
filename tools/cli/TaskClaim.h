// One runner per manifest entry: a claim file made atomically beside the entry's result, kept
// alive by a heartbeat, and taken over once its runner is gone.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vantrel::cli {

// A live runner touches its claim this often; a claim of another host untouched for
// kClaimStaleSeconds is taken to be dead. On the claim's own host, a claim whose process is
// gone is dead at once.
constexpr int kClaimHeartbeatSeconds = 10;
constexpr int kClaimStaleSeconds = 120;

struct TClaimHolder {
    std::string Host;
    int Pid = 0;
    long long PidStart = -1;  // the process's start in clock ticks after boot, against pid reuse
    std::string Started;      // UTC
    double HeardOf = 0;       // the claim file's last modification, seconds since 1970
};

std::string ClaimPathFor(const std::string& output);
// Who holds the entry while its runner is alive; nothing when the claim is absent or dead.
std::optional<TClaimHolder> LiveClaimHolder(const std::string& output);

class TTaskClaim;

struct TClaimAttempt {
    std::unique_ptr<TTaskClaim> Claim;  // empty when the entry is held or the claim failed
    std::string TakenOver;              // what was said about a dead claim taken over
    std::string Refusal;                // "already running on HOST (...)" or why no claim was made
};

// Holds the claim and beats its heartbeat until destroyed, which removes the claim.
class TTaskClaim {
public:
    static TClaimAttempt Take(const std::string& output);
    ~TTaskClaim();
    TTaskClaim(const TTaskClaim&) = delete;
    TTaskClaim& operator=(const TTaskClaim&) = delete;

private:
    class THeartbeat;
    TTaskClaim(std::string path, std::string text);

    const std::string m_path;
    const std::string m_text;  // what this runner wrote, to remove only its own claim
    std::unique_ptr<THeartbeat> m_heartbeat;
};

}  // namespace vantrel::cli
