#include "TaskClaim.h"

#include "base/NameHash.h"

#include "Manifest.h"
#include "TaskResult.h"
#include "TextFiles.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::cli {
namespace {

using json = nlohmann::ordered_json;

// Field 22 of /proc/PID/stat: when the process started, in clock ticks after boot.
long long ProcessStart(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');  // the command name may hold spaces
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return std::atoll(field.c_str());
    return -1;
}

std::string ClaimText(const TClaimHolder& holder)
{
    return json{{"host", holder.Host}, {"pid", holder.Pid}, {"pid_start", holder.PidStart}, {"started", holder.Started}}
               .dump(-1, ' ', false, json::error_handler_t::replace) +
           "\n";
}

std::optional<TClaimHolder> ParseClaim(const std::string& text)
{
    const json object = json::parse(text, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    try {
        return TClaimHolder{object.at("host").get<std::string>(), object.at("pid").get<int>(),
                            object.at("pid_start").get<long long>(), object.at("started").get<std::string>(), 0};
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

struct TClaimFile {
    std::string Text;
    std::optional<TClaimHolder> Holder;  // empty when the text is not a claim
    double Modified = 0;
};

std::optional<TClaimFile> ReadClaim(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    std::optional<std::string> text = ReadTextFile(path);
    if (!text)
        return std::nullopt;
    TClaimFile claim{*text, ParseClaim(*text), info.st_mtim.tv_sec + info.st_mtim.tv_nsec / 1e9};
    if (claim.Holder)
        claim.Holder->HeardOf = claim.Modified;
    return claim;
}

// Why the claim's runner is taken to be gone; empty while it lives.
std::string DeathOf(const TClaimFile& claim)
{
    const double silent = NowUnixSeconds() - claim.Modified;
    if (!claim.Holder)
        return silent > kClaimStaleSeconds ? "an unreadable claim untouched since " + UtcText(claim.Modified)
                                           : std::string();
    const TClaimHolder& holder = *claim.Holder;
    if (holder.Host == HostName()) {
        const bool gone = (::kill(holder.Pid, 0) != 0 && errno == ESRCH) || ProcessStart(holder.Pid) != holder.PidStart;
        return gone ? "process " + std::to_string(holder.Pid) + " on " + holder.Host + " is gone" : std::string();
    }
    if (silent > kClaimStaleSeconds)
        return "no heartbeat from " + holder.Host + " process " + std::to_string(holder.Pid) + " since " +
               UtcText(claim.Modified) + " (more than " + std::to_string(kClaimStaleSeconds) + " s)";
    return {};
}

std::string HolderText(const TClaimFile& claim)
{
    if (!claim.Holder)
        return "already running (its claim cannot be read yet)";
    return "already running on " + claim.Holder->Host + " (process " + std::to_string(claim.Holder->Pid) + ", since " +
           claim.Holder->Started + ")";
}

// A name of this runner's own beside the claim at `path`, short and of fixed length (hidden, ".vc"
// + `kind` + 16 hex digits of the host, process and claim), so that it fits wherever the claim's
// own name does.
std::string RunnerSideName(const std::string& path, char kind)
{
    const std::string key = HostName() + "/" + std::to_string(::getpid()) + "/" + path;
    const std::string name = std::string(".vc") + kind + NameHash(key);
    const size_t folderEnd = path.rfind('/');
    return (folderEnd == std::string::npos ? std::string() : path.substr(0, folderEnd + 1)) + name;
}

enum class LinkOutcome { Made, Exists, Failed };

// The claim appears whole or not at all: written under a name of this runner's own, then linked
// to the claim's name, which fails when the name exists (also on network file systems).
LinkOutcome LinkClaim(const std::string& path, const std::string& text, std::string& error)
{
    const std::string temporary = RunnerSideName(path, 'n');
    if (const std::string problem = WriteTextFile(temporary, text); !problem.empty()) {
        error = problem;
        return LinkOutcome::Failed;
    }
    LinkOutcome outcome = LinkOutcome::Made;
    if (::link(temporary.c_str(), path.c_str()) != 0) {
        const int linkError = errno;
        struct stat info{};
        // A reply lost on a network file system: the link was made when the file has two names.
        if (linkError == EEXIST)
            outcome = LinkOutcome::Exists;
        else if (::stat(temporary.c_str(), &info) != 0 || info.st_nlink != 2) {
            error = "cannot claim " + path + ": " + std::strerror(linkError);
            outcome = LinkOutcome::Failed;
        }
    }
    ::unlink(temporary.c_str());
    return outcome;
}

}  // namespace

class TTaskClaim::THeartbeat {
public:
    explicit THeartbeat(std::string path) : m_path(std::move(path)), m_thread([this] { Beat(); }) {}
    ~THeartbeat()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Beat()
    {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(kClaimHeartbeatSeconds), [this] { return m_stop; }))
            ::utimensat(AT_FDCWD, m_path.c_str(), nullptr, 0);
    }

    const std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

std::string ClaimPathFor(const std::string& output)
{
    // Beside the result and no longer than its name.
    std::string path = ResultPathFor(output);
    const std::string suffix = ".result.json";
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        path.resize(path.size() - suffix.size());
    return path + ".claim";
}

std::optional<TClaimHolder> LiveClaimHolder(const std::string& output)
{
    const std::optional<TClaimFile> claim = ReadClaim(ClaimPathFor(output));
    if (!claim || !claim->Holder || !DeathOf(*claim).empty())
        return std::nullopt;
    return claim->Holder;
}

TClaimAttempt TTaskClaim::Take(const std::string& output)
{
    const std::string path = ClaimPathFor(output);
    const TClaimHolder self{HostName(), static_cast<int>(::getpid()), ProcessStart(::getpid()),
                            UtcText(NowUnixSeconds()), 0};
    const std::string text = ClaimText(self);
    TClaimAttempt attempt;
    // Twice at most: once, and once more after a dead claim was moved out of the way.
    for (int round = 0; round < 2; ++round) {
        std::string error;
        const LinkOutcome outcome = LinkClaim(path, text, error);
        if (outcome == LinkOutcome::Made) {
            attempt.Claim.reset(new TTaskClaim(path, text));
            return attempt;
        }
        if (outcome == LinkOutcome::Failed) {
            attempt.Refusal = error;
            return attempt;
        }
        const std::optional<TClaimFile> claim = ReadClaim(path);
        if (!claim)
            continue;  // its runner has just ended
        const std::string death = DeathOf(*claim);
        if (death.empty() || round == 1) {
            attempt.Refusal = HolderText(*claim);
            return attempt;
        }
        // The dead claim is moved aside under a name of this runner's own; only one runner can
        // move it. When what was moved is not the claim judged dead (another runner took over
        // in between), it is put back.
        const std::string aside = RunnerSideName(path, 'd');
        if (::rename(path.c_str(), aside.c_str()) != 0)
            continue;
        const std::optional<std::string> moved = ReadTextFile(aside);
        if (!moved || *moved != claim->Text) {
            if (::link(aside.c_str(), path.c_str()) == 0 || errno == EEXIST)
                ::unlink(aside.c_str());
            const std::optional<TClaimFile> now = ReadClaim(path);
            attempt.Refusal = now ? HolderText(*now) : "already running (its claim was just taken over)";
            return attempt;
        }
        ::unlink(aside.c_str());
        attempt.TakenOver = "took over the claim of a runner that died: " + death;
    }
    attempt.Refusal = "cannot claim " + path;
    return attempt;
}

TTaskClaim::TTaskClaim(std::string path, std::string text)
    : m_path(std::move(path)), m_text(std::move(text)), m_heartbeat(std::make_unique<THeartbeat>(m_path))
{
}

TTaskClaim::~TTaskClaim()
{
    m_heartbeat.reset();
    // A claim that another runner took over (this one was thought dead) is that runner's.
    const std::optional<std::string> text = ReadTextFile(m_path);
    if (text && *text == m_text)
        ::unlink(m_path.c_str());
}

}  // namespace vantrel::cli
