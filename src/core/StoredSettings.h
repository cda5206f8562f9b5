#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "SettingsStore.h"

namespace vp {

// The product's own key, above the keys of the copies. What counts once per user is kept here.
inline constexpr std::string_view kProductKey = "software\\VeltranePro 1.0\\";

// The key of the copy running under this executable base name: the product key, the name, "\".
// A copy of the program under another file name thus keeps settings of its own.
std::string SettingsKeyOf(std::string_view exeBaseName);

// The numbers a reader takes as they are.
struct Range {
    std::int32_t min;
    std::int32_t max;
    constexpr bool Contains(std::int32_t value) const { return value >= min && value <= max; }
};

// A range, and what the Set button stores in place of a typed number outside it.
struct RangeWithFallback {
    Range range;
    std::int32_t fallback;
};

// One stored value and how each reader and writer treats it. A reader with no rule here takes the
// number as it is. The click display keeps an opacity's low 8 bits, and on a failed read
// (ISettingsStore::kFailure) keeps the opacity it has. The size refresh takes a picture size only
// inside the Set button's range and otherwise, a failed read included, keeps the size it has.
struct StoredValue {
    // The name as every reader and nearly every writer spells it.
    std::string_view name;
    // The Settings window's own spelling, when it has one. Names ignore case, so both reach the
    // same value, and the store keeps the spelling first written: each writer keeps its own to
    // leave that as it is.
    std::string_view settingsWindowName = {};
    // What a new copy's first run writes; none for a picture size, which takes the default
    // picture's size then.
    std::optional<std::int32_t> firstRun = std::nullopt;
    // The picture size check at start-up; outside the range the default picture's size is taken
    // and written back.
    std::optional<Range> atStartup = std::nullopt;
    // The Settings window's Set button; the window's scroll bar for the value has the same range,
    // and the size refresh takes a picture size only inside it.
    std::optional<RangeWithFallback> setButton = std::nullopt;
};

namespace stored {

// The flags read 1 as on; the Settings window's fill also tells 0 (off) from anything else.
inline constexpr std::int32_t kOn = 1;
inline constexpr std::int32_t kOff = 0;

// In a copy's key.
inline constexpr StoredValue kIdleOpacity{
    .name = "noclick", .firstRun = 255, .setButton = RangeWithFallback{{0, 255}, 100}};
inline constexpr StoredValue kPressedOpacity{
    .name = "onclick", .firstRun = 255, .setButton = RangeWithFallback{{0, 255}, 100}};
// The size refresh follows only on 1 (a value missing from settings that read is off), and where
// the settings cannot be read at all keeps following as it is; the Settings window's fill ticks
// its box on all but 0.
inline constexpr StoredValue kFollowPointer{.name = "followpointer", .firstRun = kOn};
inline constexpr StoredValue kPictureWidth{
    .name = "width", .atStartup = Range{10, 700}, .setButton = RangeWithFallback{{10, 700}, 32}};
// Heights from 10 can be set in the window; start-up takes them from 20 only.
inline constexpr StoredValue kPictureHeight{.name = "height",
                                            .settingsWindowName = "Height",
                                            .atStartup = Range{20, 700},
                                            .setButton = RangeWithFallback{{10, 700}, 64}};
inline constexpr StoredValue kHideUntilClick{.name = "hideuntilclick", .firstRun = kOff};
// 1 once the copy's first run is done.
inline constexpr StoredValue kFirstRunDone{.name = "firstime"};

// In the product key: 1 once the preset copies got their settings.
inline constexpr StoredValue kPresetsWritten{.name = "presetswritten"};

// Copies that come with settings of their own, written once per user. Their picture size is the
// default picture's. The names match in their exact letter case only.
struct Preset {
    std::string_view name;
    std::int32_t idleOpacity;
    std::int32_t pressedOpacity;
    std::int32_t followPointer;
    std::int32_t hideUntilClick;
};

inline constexpr std::array<Preset, 3> kPresets{{
    {"VeltranePro 1", 100, 255, kOn, kOff},
    {"VeltranePro 2", 100, 255, kOn, kOn},
    {"VeltranePro 3", 255, 255, kOff, kOff},
}};

bool IsPresetName(std::string_view exeBaseName);

// The "followpointer" a copy's first run stores: its preset's, or the default.
std::int32_t FirstRunFollowPointer(std::string_view exeBaseName);

}  // namespace stored

// One key of the store, read and written by table entry in the spelling of one writer.
class StoredKey {
public:
    enum class Writer { kProgram, kSettingsWindow };

    StoredKey(ISettingsStore& store, std::string path, Writer writer = Writer::kProgram);

    // ISettingsStore::kFailure when the value is missing or no number; never raises.
    std::int32_t Read(const StoredValue& value) const;
    // Raises std::runtime_error when the value cannot be stored.
    void Write(const StoredValue& value, std::int32_t number) const;

private:
    std::string NameOf(const StoredValue& value) const;

    ISettingsStore& store_;
    std::string path_;
    Writer writer_;
};

}  // namespace vp
