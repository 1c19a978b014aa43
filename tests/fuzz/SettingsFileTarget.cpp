// Fuzz target: the settings-file reader and writer. The bytes are a system.ini as a user or an
// editor may have left it; every key the program reads is read, then one of them is written
// with a fuzzed value and read back: the value must come back as written and the program's
// other keys must keep theirs.
#include "FuzzSupport.h"

#include "profiles/SettingsFile.h"

#include <array>
#include <cstdlib>
#include <fstream>

using namespace vantrel;

namespace {

struct Key {
    const char* section;
    const char* key;
};
constexpr std::array<Key, 4> kKeys{{{"OutPath", "OutPath"}, {"skin", "SetSkin"}, {"SnapShot", "Dir"},
                                    {"SnapShot", "Picture"}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ByteReader reader(data, size);
    const size_t written = reader.Byte() % kKeys.size();
    const std::string value = reader.Text(48);
    const std::string path = fuzz::ScratchFolder() + "/system.ini";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        const std::string_view contents = reader.Rest();
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
    TSettingsFile settings(path);
    (void)settings.Skin();
    (void)settings.ConfiguredOutputFolder();
    TIniFile& ini = settings.Ini();
    std::array<std::string, kKeys.size()> before;
    for (size_t k = 0; k < kKeys.size(); ++k)
        before[k] = ini.ReadString(kKeys[k].section, kKeys[k].key, "\x01missing");
    try {
        ini.WriteString(kKeys[written].section, kKeys[written].key, value);
    } catch (const TIniWriteError&) {
        return 0;  // a value with a line break, which no line can hold
    }
    if (ini.ReadString(kKeys[written].section, kKeys[written].key, "\x01missing") != value)
        std::abort();
    for (size_t k = 0; k < kKeys.size(); ++k)
        if (k != written && ini.ReadString(kKeys[k].section, kKeys[k].key, "\x01missing") != before[k])
            std::abort();
    return 0;
}
