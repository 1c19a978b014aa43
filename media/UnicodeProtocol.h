// The "unicode" file protocol: file names the libraries cannot take as they are travel as
// "unicode:utf8:" + name and are opened by our own byte-stream code, for inputs and outputs.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>
#include <vector>

namespace vantrel {

// Protocol prefixes that already make a name a URL.
inline constexpr const char* kKnownProtocols = ":unicode:stream:gopher:http:pipe:rtp:tcp:udp:";
inline constexpr const char* kUnicodeURLPrefix = "unicode:utf8:";

// True for a name that is not valid UTF-8 (it cannot pass through the libraries' text
// handling unchanged); false for names that begin with a known protocol.
bool NeedsUnicodeURL(const std::string& name);
// The text to hand to the libraries for a file name.
std::string FileNameToURL(const std::string& name);
// The file name behind a text the libraries hold.
std::string FileNameFromURL(const std::string& url);

// Makes the protocol known (once, however often it is called).
void RegisterUnicodeProtocol();
// The names of the protocols registered by us, for inspection.
std::vector<std::string> RegisteredProtocols();

// Lets a container context open "unicode:utf8:" names itself (and any further files a muxer
// or demuxer opens); other names go to the libraries' own protocols.
void InstallUnicodeIO(AVFormatContext* context);

// avformat_open_input for a URL that may be ours. `context` is allocated (or null); on failure
// it is freed, as the library does.
int OpenInputURL(AVFormatContext** context, const std::string& url, const AVInputFormat* format,
                 AVDictionary** options);
// avformat_close_input that also closes a byte stream the protocol opened.
void CloseInputURL(AVFormatContext** context);

// Opens or closes a byte stream for a URL, through the protocol when the URL is one of ours.
int OpenURL(AVIOContext** stream, const std::string& url, int flags);
void CloseURL(AVIOContext** stream);

}  // namespace vantrel
