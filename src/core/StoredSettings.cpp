#include "StoredSettings.h"

#include <utility>

namespace vp {

std::string SettingsKeyOf(std::string_view exeBaseName) {
    std::string key(kProductKey);
    key += exeBaseName;
    key += '\\';
    return key;
}

bool stored::IsPresetName(std::string_view exeBaseName) {
    for (const Preset& preset : kPresets)
        if (exeBaseName == preset.name) return true;
    return false;
}

std::int32_t stored::FirstRunFollowPointer(std::string_view exeBaseName) {
    for (const Preset& preset : kPresets)
        if (exeBaseName == preset.name) return preset.followPointer;
    return *kFollowPointer.firstRun;
}

StoredKey::StoredKey(ISettingsStore& store, std::string path, Writer writer)
    : store_(store), path_(std::move(path)), writer_(writer) {}

std::int32_t StoredKey::Read(const StoredValue& value) const {
    return store_.ReadInt(path_, NameOf(value));
}

void StoredKey::Write(const StoredValue& value, std::int32_t number) const {
    store_.WriteInt(path_, NameOf(value), number);
}

std::string StoredKey::NameOf(const StoredValue& value) const {
    const bool own = writer_ == Writer::kSettingsWindow && !value.settingsWindowName.empty();
    return std::string(own ? value.settingsWindowName : value.name);
}

}  // namespace vp
